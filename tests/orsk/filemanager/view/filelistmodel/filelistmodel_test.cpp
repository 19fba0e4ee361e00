/*
 * Drives a file list model through its calls and compares the rows, cell texts, row looks and sort
 * state it reports. The usual path is to put files in a map, hand the map to Rebuild and read the
 * rows back; a file changed in the map is expected to show after the next Rebuild. Features and
 * setup are passed in by calls, while the fake owner is changed directly and consulted later. Row
 * numbers hold only for the current order, so some tests find a row by its location.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/filelistmodel/rowlookup.h"
#include "orsk/product/webaddress.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "tests/orsk/filemanager/view/filelistmodel/fakelistowner.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// Google Test builds a new instance for each test, so no files, settings or sort order carry over.
// Tests write partition 1 as a literal in SFileLocation while AddFile uses m_owner.partition; the
// two must agree, because results of m_files.Find are dereferenced at once.
class FileListModel : public testing::Test {
protected:
    FileListModel()
    {
        m_features.formatter = &m_formatter;
        m_model.SetFeatures(m_features);
    }

    // The fixed values come back in the cell text test: version 510 as "v510", 0x00010002 as
    // "C10002", and a size of 5000 as "5120 B". Changing one here means changing the expected
    // texts there. A locationCount above 1 makes a file that can spread over several rows.
    CFile& AddFile(int32_t bank, int32_t location, const wxString& name, int32_t locationCount = 1)
    {
        auto file = std::make_unique<CFile>(SFileLocation(m_owner.partition, bank, location), name, -1, 5000,
                                            Orsk::FileStream::STypeCode("usmp"), wxDateTime(static_cast<time_t>(86400)),
                                            510, 0x00010002, locationCount, CFile::FILE_OK);
        // The reference is taken before the move, since the unique_ptr is empty afterwards. Moving
        // the pointer does not move the file, so the reference stays good for as long as m_files
        // keeps that file, and tests use it to set a status or transfer flag.
        CFile& kept = *file;
        m_files.Insert(std::move(file));
        return kept;
    }

    // The change is applied to the features kept in the fixture and the whole set is passed on
    // again. Calls therefore add up: a flag set earlier in a test stays set until a later call
    // clears it, and the formatter is kept.
    void SetFeatures(const std::function<void(SPartitionFeatures&)>& change)
    {
        change(m_features);
        m_model.SetFeatures(m_features);
    }

    // "bank:location" of each row, with "-" for an empty location and "+" for a
    // continuation row.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (size_t i = 0; i < m_model.GetRowCount(); ++i) {
            const CItem& row = m_model.Row(i);
            rows.push_back(std::to_string(row.GetBank()) + ":" + std::to_string(row.GetLocation()) +
                           (row.IsPlaceholder() ? "-" : row.IsContinuation() ? "+" : ""));
        }
        return rows;
    }

    Sorvel::Test::CFakeListOwner m_owner;
    Sorvel::Test::CTagFormatter m_formatter;
    SPartitionFeatures m_features;
    CFileMap m_files;
    // Declared last because members are built in order and destroyed in reverse: the model is
    // constructed with m_owner, and goes away before the owner, the formatter and the files.
    CFileListModel m_model{m_owner};
};

} // namespace

TEST_F(FileListModel, FilesOfFourLocationsGetContinuationRows)
{
    AddFile(0, 0, "Pad");
    AddFile(0, 3, "Grand", 4);
    m_model.Rebuild(m_files, false, false);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:0", "0:3"})) << "without the model's switch, one row";

    // With this flag on, the same two files give five rows: one for "Pad", and for "Grand" its
    // head at 0:3 plus followers at 0:4, 0:5 and 0:6, since 3 + 4 - 1 = 6.
    SetFeatures([](SPartitionFeatures& f) { f.modelFlag6 = true; });
    m_model.Rebuild(m_files, false, false);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:0", "0:3", "0:4+", "0:5+", "0:6+"}));
    // Row 3 is location 0:5. A follower points back to its head at 0:3 and counts 0 locations
    // itself, so only the head carries the 4.
    const CItem& follower = m_model.Row(3);
    EXPECT_EQ(follower.GetOwnerBank(), 0);
    EXPECT_EQ(follower.GetOwnerLocation(), 3);
    EXPECT_EQ(follower.GetLocationCount(), 0);
    EXPECT_TRUE(IsMultiLocationHeadAt(m_model, SFileLocation(1, 0, 3)));
    EXPECT_TRUE(IsContinuationAt(m_model, SFileLocation(7, 0, 5))) << "the partition is not compared";
    EXPECT_FALSE(IsMultiLocationHeadAt(m_model, SFileLocation(1, 0, 0)));
    EXPECT_FALSE(IsContinuationAt(m_model, SFileLocation(1, 0, 9)));
}

TEST_F(FileListModel, OrganizeModeFillsTheEmptyLocationsOfTheShownBanks)
{
    SetFeatures([](SPartitionFeatures& f) { f.modelFlag6 = true; });
    SFileListSetup setup;
    // Pairs of bank and number of locations, given out of order on purpose of the check: the rows
    // still come out by bank. Bank 2 has no locations and adds no row, while bank 5 is not listed
    // and so shows its file but no empty rows.
    setup.banks = {{1, 3}, {0, 8}, {2, 0}};
    m_model.SetSetup(setup);
    AddFile(0, 1, "Pad");
    AddFile(0, 3, "Grand", 4);
    AddFile(1, 1, "Bass");
    AddFile(5, 0, "Elsewhere");

    // Sorting by name first makes the switch visible: the rebuild in organize mode must replace
    // this order, as empty rows only make sense in location order.
    m_model.SortByColumn(COLUMN_NAME);
    m_model.Rebuild(m_files, true, false);
    // Twelve rows: eight for bank 0, three for bank 1 and the one file of bank 5. Followers take
    // up locations 4 to 6, so those are not filled with empty rows.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:0-", "0:1", "0:2-", "0:3", "0:4+", "0:5+", "0:6+", "0:7-", "1:0-",
                                                "1:1", "1:2-", "5:0"}))
        << "switching organize mode on sorts by location";
    EXPECT_EQ(m_model.GetSortColumn(), COLUMN_LOCATION);
    EXPECT_TRUE(m_model.ShowsEmpty());
    EXPECT_EQ(m_model.Row(0).GetPartition(), m_owner.partition);

    m_model.Rebuild(m_files, true, true);
    // Four files plus the three followers of "Grand" make 7. The filter wins over organize mode,
    // so the five empty rows are gone.
    EXPECT_EQ(Rows().size(), 7u) << "a filter shows files only";
    EXPECT_FALSE(m_model.ShowsEmpty());
}

TEST_F(FileListModel, CellTextsOfFileEmptyAndContinuationRows)
{
    SetFeatures([](SPartitionFeatures& f) {
        f.modelFlag6 = true;
        f.modelFlag1 = true;
        f.searchCategories = true;
    });
    SFileListSetup setup;
    setup.banks = {{0, 5}};
    setup.hasDates = true;
    m_model.SetSetup(setup);
    AddFile(0, 0, "Grand_Bright", 4);
    m_model.Rebuild(m_files, true, false);
    // An ASSERT, because the row numbers in the table below mean nothing if the rows differ: 0 is
    // the head, 2 a follower and 4 the empty location.
    ASSERT_EQ(Rows(), (std::vector<std::string>{"0:0", "0:1+", "0:2+", "0:3+", "0:4-"}));

    // Formatted at run time in the same way as expected of the cell, since "%c" depends on the
    // locale and the local time zone.
    const wxString date = wxDateTime(static_cast<time_t>(86400)).Format("%c");
    struct SCase {
        long row;
        std::vector<wxString> texts; // columns 0 to 9
    };
    // Locations are shown counting from one, so row 2 at location 2 reads "L3". A follower repeats
    // the head's name and the column after it but leaves version, size and date empty; an empty
    // location has only its bank and location.
    const std::vector<SCase> cases = {
        {0, {"Bank 0", "L1", "Grand_Bright", "i:Grand_Bright", "v510", "C10002", "5120 B", date, "", ""}},
        {2, {"Bank 0", "L3", "Grand_Bright", "i:Grand_Bright", "", "", "", "", "", ""}},
        {4, {"Bank 0", "L5", "", "", "", "", "", "", "", ""}},
    };
    for (const SCase& c : cases)
        for (long column = 0; column < COLUMN_COUNT; ++column)
            EXPECT_EQ(m_model.GetCellText(c.row, column), c.texts[static_cast<size_t>(column)])
                << "row " << c.row << " column " << column;

    // The list has rows 0 to 4, so 5 is the first number past the end. Bad rows and bad columns
    // give a marker text instead of reading out of range.
    EXPECT_EQ(m_model.GetCellText(5, 0), "err item");
    EXPECT_EQ(m_model.GetCellText(-1, 0), "err item");
    EXPECT_EQ(m_model.GetCellText(0, 10), "err col");

    // Switched off, the columns are empty (and hidden).
    m_owner.allBanks = false;
    setup.hideSize = true;
    m_model.SetSetup(setup);
    SetFeatures([](SPartitionFeatures& f) {
        f.searchCategories = false;
        f.modelFlag4 = false;
        f.modelFlag1 = false;
    });
    // The texts of row 0 were already read under the old settings, and allBanks was changed on the
    // owner without telling the model. Dropping the texts makes the reads below build them from
    // the current settings.
    m_model.InvalidateTexts();
    for (const long column : {COLUMN_BANK, COLUMN_VERSION, COLUMN_CATEGORY, COLUMN_SIZE, COLUMN_DATE}) {
        EXPECT_EQ(m_model.GetCellText(0, column), "") << column;
        // The version column loses its text but keeps its width of 70; the other four shrink to 0.
        EXPECT_EQ(m_model.GetColumns().GetColumnWidth(static_cast<int>(column)), column == COLUMN_VERSION ? 70 : 0)
            << column;
    }
    EXPECT_FALSE(m_model.GetColumns().IsColumnResizable(COLUMN_BANK));
    EXPECT_FALSE(m_model.GetColumns().IsColumnResizable(COLUMN_SIZE));
    EXPECT_TRUE(m_model.GetColumns().IsColumnResizable(COLUMN_NAME));
}

// A new listing takes up the rows of the last one: each row must read as a new one would,
// none of the last rows' kind, place or texts left in it.
TEST_F(FileListModel, ANewListingsRowsReadAsNewOnes)
{
    SetFeatures([](SPartitionFeatures& f) { f.modelFlag6 = true; });
    SFileListSetup setup;
    setup.banks = {{0, 8}};
    m_model.SetSetup(setup);
    AddFile(0, 1, "Grand", 4);
    AddFile(0, 6, "Pad");
    m_model.Rebuild(m_files, true, false);
    // Reading the texts for their side effect: rows that have already produced texts are what
    // could leak old ones into the next listing.
    for (size_t row = 0; row < m_model.GetRowCount(); ++row)
        for (long column = 0; column < COLUMN_COUNT; ++column)
            m_model.GetCellText(static_cast<long>(row), column);

    // A file in every place the last listing had a row of any kind.
    m_files.Clear();
    // The earlier rows were empty at 0, 5 and 7, heads at 1 and 6, and followers at 2 to 4. With
    // one plain file in each of the eight places, every earlier kind of row is replaced.
    for (int32_t location = 0; location < 8; ++location)
        AddFile(0, location, wxString::Format("Bass %d", location));
    // Location 2 held a follower before. A broken file there gives that row a status text and a
    // look that differ from its neighbours', so the comparison covers more than default values.
    m_files.Find(SFileLocation(m_owner.partition, 0, 2))->SetFileStatus(CFile::FILE_BROKEN);
    m_model.Rebuild(m_files, false, false);

    // The yardstick: a model with the same settings that has not held another listing, so a
    // difference from it must come from the rows used before.
    CFileListModel fresh(m_owner);
    fresh.SetFeatures(m_features);
    fresh.SetSetup(setup);
    fresh.Rebuild(m_files, false, false);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"0:0", "0:1", "0:2", "0:3", "0:4", "0:5", "0:6", "0:7"}));
    for (size_t row = 0; row < fresh.GetRowCount(); ++row) {
        const CItem& reused = m_model.Row(row);
        const CItem& made = fresh.Row(row);
        EXPECT_EQ(reused.IsGroupStart(), made.IsGroupStart()) << row;
        EXPECT_EQ(reused.GetOwnerBank(), made.GetOwnerBank()) << row;
        EXPECT_EQ(reused.GetOwnerLocation(), made.GetOwnerLocation()) << row;
        EXPECT_EQ(m_model.GetRowLook(static_cast<long>(row)), fresh.GetRowLook(static_cast<long>(row))) << row;
        for (long column = 0; column < COLUMN_COUNT; ++column)
            EXPECT_EQ(m_model.GetCellText(static_cast<long>(row), column), fresh.GetCellText(static_cast<long>(row), column))
                << "row " << row << " column " << column;
    }
}

// Status and transfer are written as numbers so that the table can include 8, one past the last
// status with a text of its own. Disabling the list drops the transfer text but keeps the file
// state, as the last case shows with status 2 and transfer 1.
TEST_F(FileListModel, StatusTexts)
{
    struct SCase {
        const char* what;
        int32_t status;
        int32_t transfer;
        bool enabled;
        std::function<void(SPartitionFeatures&, Sorvel::Test::CFakeListOwner&)> setUp;
        const char* name;
        wxString text;
    };
    const auto none = [](SPartitionFeatures&, Sorvel::Test::CFakeListOwner&) {};
    const auto sampleLibrary = [](SPartitionFeatures& f, Sorvel::Test::CFakeListOwner&) { f.isSampleLibrary = true; };
    const wxString substitute =
        "Please Substitute this file with a new one from " + Orsk::Product::GetMakerWebAddress() + ".";
    const std::vector<SCase> cases = {
        {"nothing to say", 0, 0, true, none, "Pad", ""},
        {"unknown", 1, 0, true, none, "Pad", "Unknown file status"},
        {"broken", 2, 0, true, none, "Pad", "Broken - Invalid checksum"},
        {"version", 3, 0, true, none, "Pad", "Unsupported version"},
        {"type", 4, 0, true, none, "Pad", "Unsupported type"},
        {"format", 5, 0, true, none, "Pad", "Unsupported format"},
        {"name", 6, 0, true, none, "Pad", "Name error"},
        {"pool", 7, 0, true, none, "Pad", "Memory pool is exhausted"},
        {"beyond the texts", 8, 0, true, none, "Pad", "Unknown state"},
        {"missing dependencies", 0, 0, true,
         [](SPartitionFeatures& f, Sorvel::Test::CFakeListOwner& o) {
             f.hasDependencies = true;
             o.missing["Pad"] = 2;
         },
         "Pad", "2 missing"},
        {"users", 0, 0, true,
         [](SPartitionFeatures& f, Sorvel::Test::CFakeListOwner&) { f.localDependencies = true; }, "Pad", "Unused"},
        {"in the selection, nothing else", 0, 0, true,
         [](SPartitionFeatures&, Sorvel::Test::CFakeListOwner& o) { o.selected["Pad"] = true; }, "Pad",
         "Included in current Program/Preset selection "},
        {"in the selection, with users", 0, 0, true,
         [](SPartitionFeatures& f, Sorvel::Test::CFakeListOwner& o) {
             // The selection text ends in a space, and the user count is appended straight after
             // it. The case before this one shows that the space stays when nothing follows.
             f.localDependencies = true;
             o.users["Pad"] = 3;
             o.selected["Pad"] = true;
         },
         "Pad", "Included in current Program/Preset selection Used by 3"},
        {"garbled sample name", 0, 0, true, sampleLibrary, "Pi\xC2\x84no", substitute},
        {"garbled sample name after a state", 2, 0, true, sampleLibrary, "Pi\xC2\x84no",
         "Broken - Invalid checksum, " + substitute},
        {"accented sample name the instrument shows", 0, 0, true, sampleLibrary, "Pi\xC3\xA4no", ""},
        {"garbled name of the user's own program", 0, 0, true, none, "Pi\xC2\x84no", ""},
        {"queued", 0, 1, true, none, "Pad", "Queued"},
        {"cleaning", 0, 2, true, none, "Pad", "Cleaning..."},
        {"queued while disabled", 0, 1, false, none, "Pad", ""},
        {"broken and queued while disabled", 2, 1, false, none, "Pad", "Broken - Invalid checksum"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Owner, features and model are made anew for each case, because setUp changes them and a
        // selection or user count would otherwise reach the cases after it.
        Sorvel::Test::CFakeListOwner owner;
        SPartitionFeatures features;
        c.setUp(features, owner);
        CFileListModel model(owner);
        model.SetFeatures(features);
        CFileMap files;
        auto file = std::make_unique<CFile>(SFileLocation(1, 0, 0));
        // FromUTF8 fixes how the bytes are read whatever the locale. C2 84 becomes the control
        // character U+0084, which counts as garbled in a sample library, while C3 A4 becomes an
        // ordinary "ä", which does not.
        file->SetName(wxString::FromUTF8(c.name));
        file->SetFileStatus(c.status);
        file->SetTransferFlag(c.transfer);
        files.Insert(std::move(file));
        model.Rebuild(files, false, false);
        model.SetEnabled(c.enabled);
        EXPECT_EQ(model.GetCellText(0, COLUMN_STATUS), c.text);
    }
}

TEST_F(FileListModel, DisabledListShowsFileStatesAndKeepsNoStatusText)
{
    CFile& file = AddFile(0, 0, "Pad");
    file.SetTransferFlag(CFile::TRANSFER_QUEUED);
    m_model.Rebuild(m_files, false, false);
    EXPECT_EQ(m_model.GetCellText(0, COLUMN_STATUS), "Queued");
    m_model.SetEnabled(false);
    EXPECT_EQ(m_model.GetCellText(0, COLUMN_STATUS), "");
    // Asking for the text while disabled must not store the empty answer in the row, or "Queued"
    // would not come back after enabling.
    EXPECT_FALSE(m_model.Row(0).HasStatusText());
    EXPECT_EQ(m_model.GetRowLook(0), CFileListModel::LOOK_DISABLED);
    m_model.SetEnabled(true);
    EXPECT_EQ(m_model.GetCellText(0, COLUMN_STATUS), "Queued");
    EXPECT_TRUE(m_model.Row(0).HasStatusText());
}

TEST_F(FileListModel, RowLooks)
{
    SetFeatures([](SPartitionFeatures& f) { f.hasDependencies = true; });
    SFileListSetup setup;
    setup.banks = {{0, 6}};
    m_model.SetSetup(setup);
    AddFile(0, 0, "Plain");
    AddFile(0, 1, "Broken").SetFileStatus(CFile::FILE_BROKEN);
    AddFile(0, 2, "Chosen");
    AddFile(0, 3, "Lacking");
    AddFile(0, 4, "Moving").SetTransferFlag(CFile::TRANSFER_DOWNLOADING);
    m_owner.selected["Chosen"] = true;
    m_owner.missing["Lacking"] = 1;
    // "Broken" also lacks a dependency, which shows the precedence: its row is expected to have
    // the error look, not the missing dependency one.
    m_owner.missing["Broken"] = 1;
    m_model.Rebuild(m_files, true, false);

    using L = CFileListModel;
    const std::vector<L::ERowLook> normalView = {L::LOOK_NORMAL, L::LOOK_ERROR, L::LOOK_HIGHLIGHT,
                                                 L::LOOK_MISSING_DEPENDENCY, L::LOOK_NORMAL, L::LOOK_NORMAL};
    for (long row = 0; row < 6; ++row)
        EXPECT_EQ(m_model.GetRowLook(row), normalView[static_cast<size_t>(row)]) << row;

    // The row numbers below rely on the rows staying in location order here, with "Moving" at row
    // 4 and the empty location at row 5.
    m_model.SetQueueMode(true);
    EXPECT_EQ(m_model.GetRowLook(0), L::LOOK_QUEUE);
    EXPECT_EQ(m_model.GetRowLook(4 - 0), L::LOOK_TRANSFER);
    EXPECT_EQ(m_model.GetRowLook(5), L::LOOK_NORMAL) << "an empty location";

    // Row 1 is the telling one, as it goes from error to highlight; row 2 was highlighted already
    // for its selection. Rows 0 and 3 lie just outside the range and keep their looks.
    m_model.GetDropHighlight().Set(1, 2);
    EXPECT_EQ(m_model.GetRowLook(0), L::LOOK_QUEUE);
    EXPECT_EQ(m_model.GetRowLook(1), L::LOOK_HIGHLIGHT) << "the drop target before the error";
    EXPECT_EQ(m_model.GetRowLook(2), L::LOOK_HIGHLIGHT);
    EXPECT_EQ(m_model.GetRowLook(3), L::LOOK_MISSING_DEPENDENCY);
}

TEST_F(FileListModel, TheQueueViewRemembersFinishedDownloadsUntilItEnds)
{
    AddFile(0, 0, "Idle");
    AddFile(0, 1, "Done").SetTransferFlag(CFile::TRANSFER_COMPLETED);
    AddFile(0, 2, "Waiting").SetTransferFlag(CFile::TRANSFER_QUEUED);
    m_model.Rebuild(m_files, false, false);
    EXPECT_TRUE(m_model.SetQueueMode(true));
    EXPECT_EQ(m_model.GetSortColumn(), COLUMN_TRANSFER);
    EXPECT_EQ(m_model.Row(0).GetName(), "Done") << "transfers first";
    EXPECT_EQ(m_model.GetCellText(0, COLUMN_STATUS), "Completed");

    // The instrument reports the file as an ordinary one now: still "Completed" and bold.
    m_files.Find(SFileLocation(1, 0, 1))->SetTransferFlag(CFile::TRANSFER_NONE);
    m_model.Rebuild(m_files, false, false);
    // Queue mode orders the rows by transfer, so the location no longer gives the row number and
    // the file has to be looked up.
    const long done = FindRow(m_model, SFileLocation(1, 0, 1));
    EXPECT_EQ(m_model.GetCellText(done, COLUMN_STATUS), "Completed");
    EXPECT_EQ(m_model.GetRowLook(done), CFileListModel::LOOK_TRANSFER);

    EXPECT_TRUE(m_model.SetQueueMode(false));
    EXPECT_EQ(m_model.GetRowLook(done), CFileListModel::LOOK_TRANSFER) << "until the next rebuild";
    m_model.Rebuild(m_files, false, false);
    EXPECT_EQ(m_model.GetCellText(FindRow(m_model, SFileLocation(1, 0, 1)), COLUMN_STATUS), "");
    EXPECT_FALSE(m_model.GetSorter().IsStatusByTransfer());
}

TEST_F(FileListModel, SortMarksAndStatusSort)
{
    AddFile(0, 0, "B").SetFileStatus(CFile::FILE_BROKEN);
    AddFile(0, 1, "A");
    m_model.Rebuild(m_files, false, false);

    bool changed = false;
    // Sort column and direction are read from the model at each call, so the same lambda follows
    // the clicks in between. The title passed in may already carry an arrow, which is replaced or
    // removed.
    const auto decorate = [this, &changed](const wxString& title, int column) {
        return CFileListColumns::DecorateTitle(title, column, m_model.GetSortColumn(), m_model.GetSortDirection(),
                                               changed);
    };
    EXPECT_EQ(decorate("Bank", COLUMN_BANK), wxString::FromUTF8("Bank\u25B4"));
    EXPECT_TRUE(changed);
    m_model.SortByColumn(COLUMN_BANK);
    EXPECT_EQ(decorate(wxString::FromUTF8("Bank\u25B4"), COLUMN_BANK),
              wxString::FromUTF8("Bank\u25BE"));
    EXPECT_EQ(decorate(wxString::FromUTF8("Name\u25BE"), COLUMN_NAME), "Name");
    EXPECT_TRUE(changed);
    // The flag was true from the call before, so this shows that it is also reset to false when
    // the title stays as it was.
    EXPECT_EQ(decorate("Size", COLUMN_SIZE), "Size");
    EXPECT_FALSE(changed);

    // Two rounds, because a repeated SortByStatus must keep direction 1, with the broken file
    // first, whereas a repeated SortByColumn turns the direction round.
    for (int round = 0; round < 2; ++round) {
        m_model.SortByStatus();
        EXPECT_EQ(m_model.GetSortColumn(), COLUMN_STATUS);
        EXPECT_EQ(m_model.GetSortDirection(), 1);
        EXPECT_EQ(m_model.Row(0).GetName(), "B");
    }

    // While sorted by status, a rebuild of a disabled list leaves the rows in location order
    // until enabled; an enabled list sorts them at once.
    m_files.Find(SFileLocation(1, 0, 0))->SetFileStatus(CFile::FILE_OK);
    m_files.Find(SFileLocation(1, 0, 1))->SetFileStatus(CFile::FILE_BROKEN);
    m_model.SetEnabled(false);
    m_model.Rebuild(m_files, false, false);
    EXPECT_EQ(m_model.Row(0).GetName(), "B");
    // Enabling carries out the sort that was held back: "A" is now the broken file and moves above
    // "B". The second call finds the list enabled already and returns false.
    EXPECT_TRUE(m_model.SetEnabled(true));
    EXPECT_EQ(m_model.Row(0).GetName(), "A");
    EXPECT_FALSE(m_model.SetEnabled(true));
    m_files.Find(SFileLocation(1, 0, 0))->SetFileStatus(CFile::FILE_BROKEN);
    m_files.Find(SFileLocation(1, 0, 1))->SetFileStatus(CFile::FILE_OK);
    m_model.Rebuild(m_files, false, false);
    EXPECT_FALSE(m_model.IsResortPending());
    EXPECT_EQ(m_model.Row(0).GetName(), "B");
}

// The download queue's order has no column and so no arrow: the order it replaced comes
// back as soon as it ends.
TEST_F(FileListModel, TheOrderBeforeTheQueueComesBackWhenItEnds)
{
    AddFile(0, 0, "Beta");
    AddFile(0, 1, "Alpha").SetTransferFlag(CFile::TRANSFER_QUEUED);
    AddFile(0, 2, "Gamma").SetTransferFlag(CFile::TRANSFER_DOWNLOADING);
    m_model.Rebuild(m_files, false, false);
    m_model.SortByColumn(COLUMN_NAME);
    // The second sort on the same column turns it to descending, direction 1, so the test can tell
    // a restored direction from the default one.
    m_model.SortByColumn(COLUMN_NAME);
    ASSERT_EQ(m_model.GetSortDirection(), 1);
    EXPECT_TRUE(m_model.SetQueueMode(true));
    EXPECT_EQ(m_model.GetSortColumn(), COLUMN_TRANSFER);
    EXPECT_TRUE(m_model.SetQueueMode(false));
    EXPECT_EQ(m_model.GetSortColumn(), COLUMN_NAME);
    EXPECT_EQ(m_model.GetSortDirection(), 1);
    EXPECT_EQ(m_model.Row(0).GetName(), "Gamma");
    // This row tells the two orders apart: "Gamma" would lead the queue as well, but there the
    // idle "Beta" would come last, not "Alpha".
    EXPECT_EQ(m_model.Row(2).GetName(), "Alpha");
    m_model.Rebuild(m_files, false, false);
    EXPECT_EQ(m_model.GetSortColumn(), COLUMN_NAME) << "and after the rebuild that ends the queue's states";
    EXPECT_EQ(m_model.Row(0).GetName(), "Gamma");
}

TEST_F(FileListModel, UpdatingAFileReplacesItsRowOnly)
{
    AddFile(0, 0, "Old");
    AddFile(0, 1, "Other");
    m_model.Rebuild(m_files, false, false);
    // Both texts are read before the update so that the row has old ones to lose.
    EXPECT_EQ(m_model.GetCellText(0, COLUMN_NAME), "Old");
    EXPECT_EQ(m_model.GetCellText(0, COLUMN_STATUS), "");

    CFile changed(SFileLocation(1, 0, 0));
    changed.SetName("New");
    changed.SetFileStatus(CFile::FILE_UNSUPPORTED_TYPE);
    EXPECT_EQ(m_model.UpdateFile(changed), 0);
    EXPECT_EQ(m_model.GetCellText(0, COLUMN_NAME), "New");
    EXPECT_EQ(m_model.GetCellText(0, COLUMN_STATUS), "Unsupported type");
    EXPECT_EQ(m_model.GetCellText(1, COLUMN_NAME), "Other");

    CFile elsewhere(SFileLocation(2, 0, 0));
    // Bank 0, location 0 exists in the list, so only the partition keeps this from matching.
    // UpdateFile compares it, unlike IsContinuationAt.
    EXPECT_EQ(m_model.UpdateFile(elsewhere), -1) << "another partition";
}

TEST_F(FileListModel, BankOrderOfTheList)
{
    const uint32_t order[] = {2, 0, 1};
    EXPECT_FALSE(m_model.HasBankOrder());
    m_model.SetBankOrder(order, 3);
    EXPECT_TRUE(m_model.HasBankOrder());
    // The bank is the index into the order: 0 gives 2 and 2 gives 1. Numbers outside the three
    // entries, such as 6 and -1, come back unchanged.
    EXPECT_EQ(m_model.MapBank(0), 2);
    EXPECT_EQ(m_model.MapBank(2), 1);
    EXPECT_EQ(m_model.MapBank(6), 6);
    EXPECT_EQ(m_model.MapBank(-1), -1);
    AddFile(0, 0, "Zero");
    AddFile(2, 0, "Two");
    m_model.Rebuild(m_files, false, false);
    // Bank 2 maps to 1 and bank 0 maps to 2, so "Two" sorts above "Zero".
    EXPECT_EQ(m_model.Row(0).GetName(), "Two");
    m_model.SetBankOrder(nullptr, 0);
    EXPECT_FALSE(m_model.HasBankOrder());
}

// A list too narrow for its columns (the Info pane beside it) narrows the names, then the
// short columns, so that the Status column starts in sight; a wide one keeps the widths wanted.
TEST(FileListColumns, TheColumnsMakeRoomForTheStartOfTheStatusColumn)
{
    // Bank, Location, Name, Info, Version, Category, Space Used, Date, Status.
    const std::vector<int> wanted = {80, 80, 190, 80, 70, 0, 90, 0, 300};
    // The shown columns before Status add up to 590. With the 160 to be kept for Status, a client
    // width of 750 is the least that needs no narrowing.
    const int all = 80 + 80 + 190 + 80 + 70 + 90;
    struct SCase {
        int client;
        std::vector<int> widths;
    } cases[] = {
        {1200, wanted},                                               // room enough
        {all + 160, wanted},                                          // just enough
        {all + 160 - 50, {80, 80, 140, 80, 70, 0, 90, 0, 300}},       // the names give what is missing
        {all + 160 - 100, {80, 80, 110, 60, 70, 0, 90, 0, 300}},      // then Info
        {all + 160 - 130, {60, 70, 110, 60, 70, 0, 90, 0, 300}},      // then Bank and Location
        {200, {60, 60, 110, 60, 60, 0, 60, 0, 300}},                  // never below the least
    };
    // The last arguments are the room for Status, the least name width and the least width of the
    // others. At 620, 130 is missing: the name gives 80, Info 20, Bank 20 and Location the last
    // 10. Hidden columns stay at 0, and Status keeps its 300 throughout.
    for (const SCase& c : cases)
        EXPECT_EQ(CFileListColumns::FitWidths(wanted, c.client, 160, 110, 60), c.widths) << c.client;
    // Here 250 + 160 exceeds 300 by 110. The name is already below its least width of 110 and is
    // neither narrowed nor widened, so Bank and Location give 20 each and the rest stays missing.
    EXPECT_EQ(CFileListColumns::FitWidths({80, 80, 90, 0, 0, 0, 0, 0, 300}, 300, 160, 110, 60),
              (std::vector<int>{60, 60, 90, 0, 0, 0, 0, 0, 300}))
        << "a name column the user made narrow stays as it is";
}

// The row of the file on its way takes the percent of the report the bar reads, rounded
// down as the bar rounds it; the other rows keep theirs.
TEST_F(FileListModel, TheRowInTransferTakesThePercentOfTheReport)
{
    AddFile(0, 0, "Idle");
    AddFile(0, 1, "Moving").SetTransferFlag(CFile::TRANSFER_DOWNLOADING);
    AddFile(0, 2, "Waiting").SetTransferFlag(CFile::TRANSFER_QUEUED);
    m_model.Rebuild(m_files, false, false);
    m_model.SetQueueMode(true);
    const long moving = FindRow(m_model, SFileLocation(1, 0, 1));
    EXPECT_EQ(m_model.GetCellText(moving, COLUMN_STATUS), "Downloading... (0%)");
    // The result lists the rows to redraw, here just the one being downloaded; the queued file is
    // not among them.
    EXPECT_EQ(m_model.SetTransferPercent(70.0), std::vector<long>{moving});
    EXPECT_EQ(m_model.GetCellText(moving, COLUMN_STATUS), "Downloading... (70%)");
    EXPECT_TRUE(m_model.SetTransferPercent(70.4).empty()) << "the same whole percent: nothing to redraw";
    // Rounding to the nearest would give 90, so this value shows that the fraction is cut off.
    m_model.SetTransferPercent(89.99);
    EXPECT_EQ(m_model.GetCellText(moving, COLUMN_STATUS), "Downloading... (89%)");
    EXPECT_EQ(m_model.GetCellText(FindRow(m_model, SFileLocation(1, 0, 2)), COLUMN_STATUS), "Queued");
}
