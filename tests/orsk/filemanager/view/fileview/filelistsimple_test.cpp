/*
 * Builds the simple list control under a plain frame and fills it from the fixture's partitions,
 * with no instrument behind it. A test fills the list through ShowDependencies, for what a file
 * uses or what uses it, or through ShowPartitionFiles, and then reads the rows, counts and flags
 * back from the control. Each fill replaces the rows of the one before, which several tests rely
 * on by filling the same list twice. Locations are written as partition, bank, place.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "orsk/filemanager/view/fileview/filelistsimple.h"
#include "tests/orsk/filemanager/view/fileview/viewfixture.h"
#include "tests/support/windowtest.h"

namespace {

using Orsk::FileManager::View::CFileListSimple;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::CViewFixture;

class FileListSimple : public testing::Test {
protected:
    void SetUp() override { m_frame = new wxFrame(nullptr, wxID_ANY, "Simple list", wxDefaultPosition, wxSize(700, 400)); }
    void TearDown() override
    {
        // Destroying a top-level window only schedules its deletion. The idle pass carries it out,
        // so the frame and the list it owns are gone before the fixture's data is.
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    CFileListSimple* MakeList(CFileListSimple::EListMode mode, bool showSize = false)
    {
        CFileListSimple::SListOptions options(mode);
        options.m_showSize = showSize;
        // The frame owns the list as its child window, so no test deletes it.
        return new CFileListSimple(m_frame, wxID_ANY, wxSize(600, 300), options, m_frame->GetFont());
    }
    static wxString Name(CFileListSimple* list, long row) { return list->GetItemText(row, CFileListSimple::COLUMN_NAME); }

    wxFrame* m_frame = nullptr;
    CViewFixture m_fixture;
};

TEST_F(FileListSimple, ListsAProgramsDependenciesInOrderWithTheMissingOnesHighlighted)
{
    CFileListSimple* list = MakeList(CFileListSimple::MODE_SINGLE_SELECTION);
    list->ShowDependencies(m_fixture.File({CViewFixture::kPrograms, 0, 0}), m_fixture.command,
                           CFileListSimple::LIST_DEPENDENCIES);
    // The blank entry (no partition) makes no row and is not counted; the entry without a
    // piano is shown but not counted.
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(Name(list, 0), "Concert Grand");
    EXPECT_FALSE(list->IsHighlighted(0));
    EXPECT_EQ(list->GetItemText(0, CFileListSimple::COLUMN_BANK), "Grand");
    EXPECT_EQ(Name(list, 1), "Not found: (1:6 is empty)");
    EXPECT_TRUE(list->IsHighlighted(1));
    // Without a connected model the referenced partition's noun is the generic one.
    EXPECT_EQ(Name(list, 2), "(No file)");
    EXPECT_FALSE(list->IsHighlighted(2));
    // Rows 0 and 1 make up the two: a dependency that was not found still counts.
    EXPECT_EQ(list->GetDependencyCount(), 2);
    EXPECT_FALSE(list->HasError());
    EXPECT_TRUE(list->IsFilled());
}

TEST_F(FileListSimple, ADependencyWhoseOwnSoundsAreMissingIsHighlighted)
{
    CFileListSimple* list = MakeList(CFileListSimple::MODE_SINGLE_SELECTION);
    list->ShowDependencies(m_fixture.File({CViewFixture::kPrograms, 0, 1}), m_fixture.command,
                           CFileListSimple::LIST_DEPENDENCIES);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(Name(list, 0), "Layered missing piano/sample");
    // The highlight covers more than "Not found" rows: this dependency exists, but something it
    // needs itself does not.
    EXPECT_TRUE(list->IsHighlighted(0));
}

TEST_F(FileListSimple, ListsTheFilesThatUseAFile)
{
    CFileListSimple* list = MakeList(CFileListSimple::MODE_SINGLE_SELECTION);
    list->ShowDependencies(m_fixture.File({CViewFixture::kSamples, 0, 0}), m_fixture.command,
                           CFileListSimple::LIST_USERS);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(Name(list, 0), "Strings Pad");
    EXPECT_EQ(list->GetDependencyCount(), 1);

    // A sample nobody uses: no rows, no error.
    list->ShowDependencies(m_fixture.File({CViewFixture::kSamples, 0, 2}), m_fixture.command,
                           CFileListSimple::LIST_USERS);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(list->HasError());
    // Nothing to list empties the list.
    list->ShowDependencies(m_fixture.File({CViewFixture::kSamples, 0, 0}), m_fixture.command,
                           CFileListSimple::LIST_NOTHING);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(FileListSimple, AFileThatIsNoLongerOnTheInstrumentHasNoUsersToList)
{
    CFileListSimple* list = MakeList(CFileListSimple::MODE_SINGLE_SELECTION);
    // A copy taken before the removal, so the list can be asked about a file its partition no
    // longer holds.
    const CViewFixture::CFile gone = m_fixture.File({CViewFixture::kSamples, 0, 0});
    m_fixture.command.GetPartition(CViewFixture::kSamples)->RemoveFile({CViewFixture::kSamples, 0, 0});
    list->ShowDependencies(gone, m_fixture.command, CFileListSimple::LIST_USERS);
    // The error flag tells this case from a sample that is merely unused, which also gives no rows
    // but no error.
    EXPECT_TRUE(list->HasError());
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(FileListSimple, RowsKeepTheirOwnLocationsWhenThePartitionIsRefreshed)
{
    CFileListSimple* list = MakeList(CFileListSimple::MODE_MULTIPLE_SELECTION, true);
    list->ShowPartitionFiles(m_fixture.command, CViewFixture::kSamples);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_FALSE(list->GetSelectedItem());
    list->SelectLocations({{CViewFixture::kSamples, 0, 1}, {CViewFixture::kSamples, 0, 2}});
    // The live partition is read again (as a refresh does while a dialog is open): the rows'
    // locations stay valid.
    m_fixture.command.GetPartition(CViewFixture::kSamples)->ClearFiles();
    // With two rows selected, the single-item getter answers the first one.
    ASSERT_TRUE(list->GetSelectedItem());
    EXPECT_EQ(*list->GetSelectedItem(), (SFileLocation{CViewFixture::kSamples, 0, 1}));
    EXPECT_EQ(list->GetSelectedLocations(),
              (std::vector<SFileLocation>{{CViewFixture::kSamples, 0, 1}, {CViewFixture::kSamples, 0, 2}}));
}

TEST_F(FileListSimple, SizesArePartitionBlocksAndAPartitionWithoutBlockSizeShowsTheFileSize)
{
    CFileListSimple* list = MakeList(CFileListSimple::MODE_SINGLE_SELECTION, true);
    list->ShowPartitionFiles(m_fixture.command, CViewFixture::kSamples);
    const wxString unblocked = list->GetItemText(2, CFileListSimple::COLUMN_SIZE);

    // The info is a copy, so the change counts only once SetInfo has put it back, and the list
    // shows it only after another fill. The same row is then read in both states.
    auto info = m_fixture.command.GetPartition(CViewFixture::kSamples)->GetInfo();
    info.eraseBlockSize = 4096;
    info.secondProperty = 100;
    m_fixture.command.GetPartition(CViewFixture::kSamples)->SetInfo(info);
    list->ShowPartitionFiles(m_fixture.command, CViewFixture::kSamples);
    // "Unused" is 1000 bytes: with its overhead it takes one block of 4096.
    EXPECT_NE(list->GetItemText(2, CFileListSimple::COLUMN_SIZE), unblocked);
    EXPECT_FALSE(list->GetItemText(2, CFileListSimple::COLUMN_SIZE).empty());
}

TEST_F(FileListSimple, TheInfoPanelsListHidesWhenEmptyAndFitsItsRows)
{
    CFileListSimple* list = MakeList(CFileListSimple::MODE_INFO_PANEL);
    list->ShowDependencies(m_fixture.File({CViewFixture::kSamples, 0, 2}), m_fixture.command,
                           CFileListSimple::LIST_USERS);
    // The same list has to hide first and come back with the next fill, so hiding must not be
    // final.
    EXPECT_FALSE(list->IsShown());
    list->ShowDependencies(m_fixture.File({CViewFixture::kPrograms, 0, 0}), m_fixture.command,
                           CFileListSimple::LIST_DEPENDENCIES);
    m_frame->Show();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(list->IsShown());
    EXPECT_FALSE(list->IsEnabled());
    wxRect last;
    ASSERT_TRUE(list->GetItemRect(2, last));
    // GetBottom is the last pixel inside the rectangle, hence the 1. A last row starting at 40 and
    // 20 high has its bottom at 59, and the list needs a height of 60.
    EXPECT_EQ(list->GetMinSize().y, last.GetBottom() + 1);
    EXPECT_GE(list->GetColumnWidth(CFileListSimple::COLUMN_NAME), 50);
    EXPECT_EQ(list->GetColumnWidth(CFileListSimple::COLUMN_SIZE), 0) << "a column that is off takes no room";
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(m_frame, "simple-file-list").empty());
}

} // namespace
