// What the rename dialog, the bank list and the usage displays decide, without a window.
#include <set>

#include <gtest/gtest.h>

#include "orsk/viewlogic/bankrows.h"
#include "orsk/viewlogic/renamerules.h"
#include "orsk/viewlogic/usagegeometry.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

// The partition's names, each at its location; another file's name counts as used.
class CNames final : public IDlgRename {
public:
    EResult Rename(const SFileLocation&, const wxString&) override { return RESULT_OK; }
    bool IsNameUsed(const SFileLocation& location, const wxString& name) const override
    {
        // The name is taken for every location but its owner's, so a file may keep its own name.
        return name == "Grand" && !(location == SFileLocation(2, 0, 1));
    }
};

// Labels the banks "Bank A", "Bank B" and so on. The caller must keep the count within the
// partition's bank records.
SPartitionInfo Partition(const wxString& name, uint32_t banks)
{
    SPartitionInfo partition;
    partition.name = name;
    partition.bankCount = banks;
    for (uint32_t bank = 0; bank < banks; ++bank)
        partition.banks[bank].SetLabel(wxString::Format("Bank %c", 'A' + bank));
    return partition;
}

void AddFile(CFileMap& files, int bank, int location)
{
    // The bank may lie outside the partition, which a test below relies on.
    files.Insert(std::make_unique<CFile>(SFileLocation(2, bank, location)));
}

} // namespace

TEST(RenameRules, TheInitialTextStopsAtABracketWithinTheLimit)
{
    // The text ends before the bracket, without the space in front of it, or at max characters,
    // whichever comes first. The third row has 19 letters before its bracket, so it is cut to the
    // 16 from A to P.
    const struct {
        const char* name;
        int max;
        const char* text;
    } rows[] = {
        {"Strings (copy)", 16, "Strings"},
        {"Grand (2)", 16, "Grand"},
        {"ABCDEFGHIJKLMNOPQRS (x)", 16, "ABCDEFGHIJKLMNOP"},
        {"Pad", 16, "Pad"},
        {"(x) Lead", 16, ""},
        {"Whatever", 0, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RenameInitialText(row.name, row.max), row.text) << row.name;
}

TEST(RenameRules, OkNeedsAStorableNameOfTheLengthNobodyElseHas)
{
    const CNames names;
    const SFileLocation own(2, 0, 1), other(2, 0, 5);
    // An empty name disables OK without a warning. Whether a name is in use counts only with
    // RENAME_UNIQUE_NAME: "Grand" for the other file is refused with it and accepted with flags 1.
    // "Sixteen letters!" has exactly 16 characters and passes, while "Grand Hall Renamed" has 18.
    // The tab and the euro sign are refused even without the unique flag.
    const struct {
        const char* text;  // UTF-8
        int flags;
        SFileLocation location;
        bool ok;
        ERenameWarning warning;
    } rows[] = {
        {"", RENAME_UNIQUE_NAME, other, false, RENAME_WARNING_NONE},
        {"Grand", RENAME_UNIQUE_NAME, other, false, RENAME_WARNING_IN_USE},
        {"Grand", RENAME_UNIQUE_NAME, own, true, RENAME_WARNING_NONE},
        {"Grand", 1, other, true, RENAME_WARNING_NONE},
        {"Upright", RENAME_UNIQUE_NAME | RENAME_CATEGORY, other, true, RENAME_WARNING_NONE},
        // Every name the instrument stores, up to its longest.
        {"Pad_01", RENAME_UNIQUE_NAME, other, true, RENAME_WARNING_NONE},
        {"Cr\xC3\xA8me", RENAME_UNIQUE_NAME, other, true, RENAME_WARNING_NONE},
        {"Str/Pad: C#m .", RENAME_UNIQUE_NAME, other, true, RENAME_WARNING_NONE},
        {"Sixteen letters!", RENAME_UNIQUE_NAME, other, true, RENAME_WARNING_NONE},
        {"Grand Hall Renamed", RENAME_UNIQUE_NAME, other, false, RENAME_WARNING_TOO_LONG},
        {"Tab\tName", 1, other, false, RENAME_WARNING_LETTER},
        {"\xE2\x82\xAC Pad", 1, other, false, RENAME_WARNING_LETTER},
    };
    for (const auto& row : rows) {
        const SRenameVerdict verdict = CheckRename(wxString::FromUTF8(row.text), row.flags, 16, names, row.location);
        EXPECT_EQ(verdict.okEnabled, row.ok) << row.text << " " << row.flags;
        EXPECT_EQ(verdict.warning, row.warning) << row.text << " " << row.flags;
    }
    EXPECT_EQ(RenameWarningText(RENAME_WARNING_TOO_LONG, 16), "The name is too long, please use at most 16 characters.");
}

// Banks and "All", or for one bank with library categories the categories and "All".
TEST(BankRows, BanksOrCategoriesThenAll)
{
    // These categories take the place of the banks only when the partition has exactly one bank.
    const std::vector<CBankRows::SLibraryBank> library{{"Pianos", 0x10002}, {"Strings", 0x30001}};
    const struct {
        const char* what;
        uint32_t banks;
        bool withLibrary;
        const char* title;
        std::vector<wxString> texts;
        // One code per row in category mode, with -1 for "All"; empty in bank mode.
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
        CBankRows bankRows;
        CFileMap files;
        // Each case has a CBankRows of its own, whose first Fill() reports a change even when,
        // with no bank, there are no rows to show.
        EXPECT_TRUE(bankRows.Fill(Partition("Samp Lib", std::min(row.banks, 32u)), files,
                                  row.withLibrary ? library : std::vector<CBankRows::SLibraryBank>{}))
            << row.what;
        EXPECT_EQ(bankRows.GetTitle(), row.title) << row.what;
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
    // The same object takes all the fills, because each result says whether the content differs
    // from the fill before.
    CBankRows rows;
    SPartitionInfo partition = Partition("Program", 2);
    CFileMap files;
    AddFile(files, 0, 1);
    EXPECT_TRUE(rows.Fill(partition, files, {}));
    EXPECT_FALSE(rows.Fill(partition, files, {}));
    AddFile(files, 7, 1);
    AddFile(files, -1, 3);
    EXPECT_FALSE(rows.Fill(partition, files, {})) << "files outside the banks";
    AddFile(files, 1, 1);
    EXPECT_TRUE(rows.Fill(partition, files, {}));
    partition.bankCount = 3;
    EXPECT_TRUE(rows.Fill(partition, files, {})) << "another bank";

    // The library's categories may arrive after the partition's files.
    CBankRows single;
    const SPartitionInfo one = Partition("Samp Lib", 1);
    // Without categories even a one-bank partition shows its bank, so this is not category mode
    // yet.
    EXPECT_TRUE(single.Fill(one, files, {}));
    EXPECT_FALSE(single.IsCategoryMode());
    EXPECT_TRUE(single.Fill(one, files, {{"Strings", 0x10000}})) << "categories arrived";
    EXPECT_TRUE(single.IsCategoryMode());
    EXPECT_FALSE(single.Fill(one, files, {{"Strings", 0x10000}}));
    // The name is the same and only the code differs, which counts as a change as well.
    EXPECT_TRUE(single.Fill(one, files, {{"Strings", 0x20000}})) << "another category";
}

TEST(BankRows, TheCurrentBanksRowAndTheLibraryName)
{
    CBankRows rows;
    rows.Fill(Partition("Program", 4), CFileMap(), {});
    // With four banks, rows 0 to 3 are the banks and row 4 is "All", so a bank number equal to the
    // bank count selects "All". Numbers outside that range have no row and give -1.
    const struct {
        int bank, row;
    } cases[] = {{0, 0}, {3, 3}, {4, 4}, {5, -1}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(rows.RowOfBank(c.bank), c.row) << c.bank;
    // The first two names are translated; "Program" comes back unchanged.
    EXPECT_EQ(CBankRows::LibraryName("Samp Lib"), "sample");
    EXPECT_EQ(CBankRows::LibraryName("Piano"), "piano");
    EXPECT_EQ(CBankRows::LibraryName("Program"), "Program");
}

TEST(UsageGeometry, TheBarsSplit)
{
    // The third share is the used one: 10 of 100 at 350 pixels makes 35. Very small shares are not
    // simply rounded: 0.2 percent of 350 is 0.7 and gives 0, while 0.3 percent of 400 is 1.2 and
    // gives 2. There is no free part when the bar is full or when all shares are zero.
    const struct {
        SUsageShares shares;
        int width;
        int used;
        bool free;
    } rows[] = {
        {{90, 0, 10}, 350, 35, true},  {{0, 0, 100}, 350, 350, false}, {{0, 0, 0}, 350, 0, false},
        {{99.8, 0, 0.2}, 350, 0, true}, {{99.7, 0, 0.3}, 400, 2, true},
        {{50, 20, 30}, 100, 30, true},
    };
    for (const auto& row : rows) {
        const SUsageShares::SBar bar = row.shares.GetBar(row.width);
        EXPECT_EQ(bar.usedWidth, row.used) << row.shares.used << " of " << row.width;
        EXPECT_EQ(bar.freePart, row.free) << row.shares.used << " of " << row.width;
        // The divider stands on the first pixel after the used part: 35 used pixels, 0 to 34, put
        // it at 35.
        EXPECT_EQ(bar.dividerX, row.used);
    }
}

// The circle's free sector; nothing but the outline when there is nothing to divide.
TEST(UsageGeometry, TheCirclesFreeAngle)
{
    // The angle covers all but the used share, the middle one included: 40 and 20 of 100 make 60
    // percent of 360, which is 216. An angle of 0 means a full circle, whereas no value means
    // nothing to divide, as with shares that add up to only 0.8 or with a size of 4.
    const struct {
        SUsageShares shares;
        int size;
        std::optional<double> angle;
    } rows[] = {
        {{75, 0, 25}, 20, 270.0}, {{0, 0, 100}, 20, 0.0},      {{100, 0, 0}, 20, 360.0},
        {{0, 0, 0}, 20, std::nullopt}, {{50, 0, 50}, 4, std::nullopt}, {{0.5, 0.2, 0.1}, 20, std::nullopt},
        {{40, 20, 40}, 20, 216.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.shares.GetFreeAngle(row.size, row.size), row.angle) << row.shares.used << " at " << row.size;
}
