// The bank list as a window: which rows it shows and whom it tells.
#include <gtest/gtest.h>

#include <wx/app.h>

#include "orsk/filemanager/view/banklistview/banklistctrl.h"
#include "orsk/filemanager/view/banklist/ibankselectioncallback.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tests/support/eventpump.h"
#include "tests/support/shownpanel.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Sorvel::Test::PumpUntil;

namespace Sorvel::Test {
// A plain wxApp is enough, since the test drives the control directly and needs no start-up code
// of its own. Each call creates a new object.
wxApp* MakeWindowTestApp() { return new wxApp; }
}

namespace {

// Gives the tests their suite name, while the panel and the frame come from the base class.
class BankList : public Sorvel::Test::CShownPanel {};

// Keeps each reported row in order of arrival, so comparing the whole vector checks how often the
// list called as well as what it said.
class CRecorder final : public IBankSelectionCallback {
public:
    void OnBankSelected(int row) override { rows.push_back(row); }
    std::vector<int> rows;
};

} // namespace

TEST_F(BankList, ShowsBanksAndTellsItsListeners)
{
    // The list is a child window of the panel, and wxWidgets deletes children with their parent,
    // so the test does not delete it.
    auto* list = new CBankListCtrl(m_panel);
    list->SetSize(125, 200);
    CRecorder recorder;
    list->AddCallback(&recorder);
    SPartitionInfo partition;
    partition.name = "Program";
    partition.bankCount = 4;
    for (int bank = 0; bank < 4; ++bank)
        partition.banks[bank].SetLabel(wxString::Format("Bank %c", 'A' + bank));
    CFileMap files;
    files.Insert(std::make_unique<CFile>(SFileLocation(2, 1, 0)));

    // The third argument is the current bank: bank 1 must end up as the selected row 1. Four banks
    // and "All" make five rows.
    list->Fill(partition, files, 1, {});
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(4), "All");
    EXPECT_EQ(list->GetItemState(1, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(recorder.rows, std::vector<int>{1}) << "told once, for the current bank";
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(m_frame, "bank-list").empty());

    // The user picks "All".
    recorder.rows.clear();
    // Setting the state from code stands in for a click. The events are then pumped until the
    // recorder has heard something, so the check holds whether the notice comes at once or through
    // the event loop.
    list->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    PumpUntil([&] { return !recorder.rows.empty(); }, 1000);
    EXPECT_EQ(recorder.rows, std::vector<int>{4});

    recorder.rows.clear();
    // Partition and files are the same as before, so this covers a Fill that changes only the
    // selection: bank -1 clears it and the listener still hears -1.
    list->Fill(partition, files, -1, {});
    EXPECT_EQ(recorder.rows, std::vector<int>{-1}) << "told even when no row is selected";
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);

    // A single-bank sound partition lists the library's categories.
    SPartitionInfo samples;
    samples.name = "Samp Lib";
    samples.bankCount = 1;
    // One bank plus library categories switches the list to category mode: two categories and
    // "All" give three rows.
    list->Fill(samples, CFileMap(), 0, {{"Pianos", 0x10002}, {"Strings", 0x30001}});
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0), "Pianos");
    wxListItem column;
    // GetColumn fills in only the fields named by the mask, so without this the text would stay
    // empty.
    column.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(0, column);
    EXPECT_EQ(column.GetText(), "Category");
    // The recorder lives on this test's stack and the list belongs to the panel, so the list must
    // drop its pointer before the recorder goes away.
    list->ClearCallbacks();
}
