// The rows of the bank list: banks or categories, then "All", with their counts.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "orsk/filemanager/view/banklist/bankrows.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

// Builds a partition whose banks are labelled "Bank A", "Bank B" and so on. The loop indexes
// partition.banks directly, so a caller must keep the count within that array; the table test
// below caps it at 32 before calling.
SPartitionInfo Partition(const wxString& name, uint32_t banks)
{
    SPartitionInfo partition;
    partition.name = name;
    partition.bankCount = banks;
    for (uint32_t bank = 0; bank < banks; ++bank)
        partition.banks[bank].SetLabel(wxString::Format("Bank %c", 'A' + bank));
    return partition;
}

// Adds a file to partition index 2. The bank is not checked here, which lets a test place files in
// banks such as 7 or -1 that the partition does not have.
void AddFile(CFileMap& files, int bank, int location)
{
    files.Insert(std::make_unique<CFile>(SFileLocation(2, bank, location)));
}

} // namespace

// Banks and "All", or for one bank with library categories the categories and "All".
TEST(BankRows, BanksOrCategoriesThenAll)
{
    // The codes come back through GetCategoryCodes in the order of this list, followed by -1 for
    // "All". With more than one bank, or with no library, that vector stays empty.
    const std::vector<CBankRows::SLibraryBank> library{{"Pianos", 0x10002}, {"Strings", 0x30001}};
    const struct {
        const char* what;
        uint32_t banks;
        bool withLibrary;
        const char* title;
        std::vector<wxString> texts;
        std::vector<int32_t> codes;
    } rows[] = {
        {"four banks", 4, true, "Bank", {"Bank A", "Bank B", "Bank C", "Bank D", "All"}, {}},
        {"two banks of a library kind", 2, true, "Bank", {"Bank A", "Bank B", "All"}, {}},
        {"one bank of a library kind", 1, true, "Category", {"Pianos", "Strings", "All"}, {0x10002, 0x30001, -1}},
        {"one bank, no library", 1, false, "Bank", {"Bank A", "All"}, {}},
        {"no bank, library", 0, true, "Bank", {}, {}},
        {"more banks than records", 40, false, "Bank", {}, {}},
    };
    for (const auto& row : rows) {
        // A new object for each row, because Fill compares with what it held before. The first
        // Fill returns true even for the partition without banks, whose list of texts is empty.
        CBankRows bankRows;
        CFileMap files;
        EXPECT_TRUE(bankRows.Fill(Partition("Samp Lib", std::min(row.banks, 32u)), files,
                                  row.withLibrary ? library : std::vector<CBankRows::SLibraryBank>{}))
            << row.what;
        EXPECT_EQ(bankRows.GetTitle(), row.title) << row.what;
        // The row with 40 banks is filled with 32, so it checks only the return value and the
        // title.
        if (row.banks <= 32) {
            EXPECT_EQ(std::vector<wxString>(bankRows.GetTexts().begin(), bankRows.GetTexts().end()), row.texts)
                << row.what;
            EXPECT_EQ(bankRows.GetCategoryCodes(), row.codes) << row.what;
        }
    }
}

// A refill with the same files per bank keeps the rows; one more file rebuilds them. A file
// of a bank the partition does not have is not counted.
TEST(BankRows, OnlyChangedCountsRebuild)
{
    CBankRows rows;
    SPartitionInfo partition = Partition("Program", 2);
    CFileMap files;
    AddFile(files, 0, 1);
    EXPECT_TRUE(rows.Fill(partition, files, {}));
    EXPECT_FALSE(rows.Fill(partition, files, {}));
    AddFile(files, 7, 1);
    AddFile(files, -1, 3);
    EXPECT_FALSE(rows.Fill(partition, files, {})) << "files outside the banks";
    // Bank 1 goes from no file to one, a count that is shown, so this Fill has to report a change.
    AddFile(files, 1, 1);
    EXPECT_TRUE(rows.Fill(partition, files, {}));
    // The files stay the same here; only the number of banks grows from 2 to 3, and that alone
    // must rebuild the rows.
    partition.bankCount = 3;
    EXPECT_TRUE(rows.Fill(partition, files, {})) << "another bank";

    // The library's categories may arrive after the partition's files.
    CBankRows single;
    const SPartitionInfo one = Partition("Samp Lib", 1);
    EXPECT_TRUE(single.Fill(one, files, {}));
    EXPECT_FALSE(single.IsCategoryMode());
    EXPECT_TRUE(single.Fill(one, files, {{"Strings", 0x10000}})) << "categories arrived";
    EXPECT_TRUE(single.IsCategoryMode());
    EXPECT_FALSE(single.Fill(one, files, {{"Strings", 0x10000}}));
    // The name is still "Strings" and only the code differs, so comparing the visible texts would
    // miss this change.
    EXPECT_TRUE(single.Fill(one, files, {{"Strings", 0x20000}})) << "another category";
}

TEST(BankRows, TheCurrentBanksRowAndTheLibraryName)
{
    CBankRows rows;
    rows.Fill(Partition("Program", 4), CFileMap(), {});
    // Four banks take rows 0 to 3 and "All" takes row 4. A bank equal to the bank count therefore
    // finds the "All" row, while 5 and -1 have no row and give -1.
    const struct {
        int bank, row;
    } cases[] = {{0, 0}, {3, 3}, {4, 4}, {5, -1}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(rows.RowOfBank(c.bank), c.row) << c.bank;
    // Two partition names are translated to a library name; another name, such as "Program", comes
    // back unchanged.
    EXPECT_EQ(CBankRows::LibraryName("Samp Lib"), "sample");
    EXPECT_EQ(CBankRows::LibraryName("Piano"), "piano");
    EXPECT_EQ(CBankRows::LibraryName("Program"), "Program");
}
