#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include "tests/src/mainwindowfixture.h"
#include "tests/support/scratchfolder.h"

namespace {

using Sorvel::Test::MainWindowWithInstrument;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

class MainWindowTransfers : public MainWindowWithInstrument {
protected:
    void Send(const char* menuItem)
    {
        wxCommandEvent menu(wxEVT_MENU, XRCID(menuItem));
        Frame().GetEventHandler()->ProcessEvent(menu);
        PumpPending();
    }

    Sorvel::Test::CScratchFolder m_scratch;
};

TEST_F(MainWindowTransfers, BackupFromTheMenuAsksForTheArchiveAndItsCancelWritesNothing)
{
    Open();
    auto device = Connect("brallo4");
    wxTEST_DIALOG(Send("ID_MENUITEM_BACKUP"), wxExpectDismissableModal<wxFileDialog>(wxID_CANCEL));
    EXPECT_TRUE(m_scratch.List().empty());
    EXPECT_TRUE(Session()->IsReady());
}

TEST_F(MainWindowTransfers, CancelDisablesItselfAndEmptiesTheLibrarysQueueWithoutAnOperation)
{
    Open();
    wxCommandEvent click(wxEVT_BUTTON, CFrmMain::ID_CANCEL);
    Frame().GetCancelButton()->Enable();
    Frame().GetEventHandler()->ProcessEvent(click);
    PumpPending();
    EXPECT_FALSE(Frame().GetCancelButton()->IsEnabled());
    EXPECT_EQ(Frame().GetCombinedProgress(), 0) << "the completed display starts from nothing again";
}

} // namespace
