/*
 * Drives the dialog that offers to remove sounds when a partition is too full, and checks the
 * report it can show. The fixture builds a small library and prepares the suggestion list; a test
 * then asks for an amount of space, opens the dialog on the result, and presses its controls
 * through events. A recording launcher stands in for the desktop, so the report that would be
 * opened can be looked up afterwards. The last test writes the report straight to an output that
 * runs full.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "orsk/filemanager/util/autodelete/autodeletedialog.h"
#include "orsk/filemanager/util/soundtransfer/autodeletereport.h"
#include "orsk/filemanager/util/autodelete/autodeletepage.h"
#include "orsk/filemanager/util/soundtransfer/suggestedfilelist.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocol/filetransfer/file.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/eventpump.h"
#include "tests/support/fulloutput.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/recordinglauncher.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using namespace Sorvel::Test;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new wxApp; }
}

namespace {

// The index of the second partition that SetUp adds.
constexpr int SAMPLES = 1;

// A sample library short of space, with sounds to suggest.
class AutoDeleteDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{45, 100, 1, 10, 0}), 0);
        m_command.AddPartition("Program", {SPartitionInfo::FLAG_DEPENDENCIES}, {"1", "2"});
        m_command.AddPartition("Samp Lib");
        SPartitionInfo info = m_command.GetPartition(SAMPLES)->GetProperties();
        // With a block size of one, rounding up to whole blocks changes no size.
        info.eraseBlockSize = 1;
        m_command.GetPartition(SAMPLES)->SetInfo(info);
        int location = 0;
        for (const char* name : {"Strings", "Brass", "Choir"}) {
            // Each sound is 2 MB and the three get the file numbers 0 to 2. The 6 MB in all can
            // cover a need of 3 MB but not one of 20 MB.
            const CFile record(SFileLocation(SAMPLES, 0, location++), name, 1, 2 * 1048576,
                               Orsk::FileStream::STypeCode("usmp"), wxDateTime((time_t)1700000000), 400, 0, 1, 0);
            ASSERT_EQ(m_command.GetPartition(SAMPLES)->AddFile(record), 0);
        }
        // Runs last, when the partition already holds its sounds.
        m_list.Prepare(m_command, *m_command.GetPartition(SAMPLES), {});
    }

    template <typename T>
    T* Find(wxWindow* dialog, int id)
    {
        // The cast is unchecked, so T has to be the real class of the control with this id. An id
        // that is not found gives null.
        return static_cast<T*>(dialog->FindWindow(id));
    }
    void Click(wxWindow* button)
    {
        // A radio button reports its choice with an event type of its own; a handler bound to it
        // would not see a plain button event.
        wxCommandEvent event(button->IsKindOf(wxCLASSINFO(wxRadioButton)) ? wxEVT_RADIOBUTTON : wxEVT_BUTTON,
                             button->GetId());
        event.SetEventObject(button);
        // SetValue sends no event, so the state is set first and the handler, which runs before
        // ProcessEvent returns, already finds the button selected.
        if (auto* radio = dynamic_cast<wxRadioButton*>(button))
            radio->SetValue(true);
        button->GetEventHandler()->ProcessEvent(event);
    }

    CPartitionsCommand m_command;
    CLibraryFixture m_library{std::nullopt, std::nullopt};
    // Takes the address of the library, which therefore has to be declared before it.
    CSuggestedFileList m_list{&m_library.Library()};
    CRecordingLauncher m_launcher;
};

} // namespace

// The dialog says what is missing; the manual option ends it without removing anything,
// the automatic one with OK, and only the automatic one offers the list.
TEST_F(AutoDeleteDialog, OffersToRemoveTheSuggestedSounds)
{
    // The result 0 means that the suggestions cover the need, while the shortfall test expects 1.
    ASSERT_EQ(m_list.SuggestRemovals(*m_command.GetPartition(SAMPLES), {}, 3 * 1048576), 0);
    auto* dialog = new CAutoDeleteDialog(nullptr, m_command, m_launcher, m_list, "program", "pianos/samples");
    EXPECT_EQ(dialog->GetTitle(), "Restore Programs");
    EXPECT_EQ(Find<wxStaticText>(dialog, CAutoDeletePage::ID_NEED_LIST)->GetLabel(), "Samp lib: 3.0 MB");
    EXPECT_TRUE(Find<wxButton>(dialog, CAutoDeleteDialog::ID_OK_BUTTON)->IsEnabled());
    // The dialog opens with the manual option, under which there is no list to show.
    EXPECT_FALSE(Find<wxButton>(dialog, CAutoDeleteDialog::ID_LIST_BUTTON)->IsEnabled());
    EXPECT_FALSE(SaveScreenshot(dialog, "autodelete-dialog-manual").empty());

    // OK with the manual option removes nothing.
    dialog->CallAfter([&] { Click(dialog->FindWindow(CAutoDeleteDialog::ID_OK_BUTTON)); });
    // ShowModal does not return until the dialog ends, so the click is queued beforehand and runs
    // inside the modal loop. OK with the manual option comes back as wxID_CANCEL, which tells the
    // caller to remove nothing.
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);

    Click(dialog->FindWindow(CAutoDeletePage::ID_OPTION_AUTOMATIC));
    EXPECT_TRUE(Find<wxButton>(dialog, CAutoDeleteDialog::ID_LIST_BUTTON)->IsEnabled());
    EXPECT_TRUE(Find<wxStaticText>(dialog, CAutoDeletePage::ID_OPTION_EXPLANATION)->GetLabel().StartsWith(
        "Automatically remove the content"));
    Click(dialog->FindWindow(CAutoDeleteDialog::ID_LIST_BUTTON));
    // Pressing the list button hands the report to the launcher and leaves the dialog open for the
    // steps that follow.
    ASSERT_EQ(m_launcher.documents.size(), 1u);
    EXPECT_TRUE(m_launcher.documents[0].EndsWith("Auto-Remove-Report.html"));
    EXPECT_FALSE(SaveScreenshot(dialog, "autodelete-dialog-automatic").empty());
    dialog->CallAfter([&] { Click(dialog->FindWindow(CAutoDeleteDialog::ID_OK_BUTTON)); });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    dialog->CallAfter([&] { Click(dialog->FindWindow(CAutoDeleteDialog::ID_CANCEL_BUTTON)); });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    // Destroy puts off the deletion of a top-level window, so the events are drained while the
    // fixture members given to the dialog still exist.
    dialog->Destroy();
    Drain();
}

// "Show Auto Delete List..." on a desktop that opens nothing tells where the list is, and the
// list is there.
TEST_F(AutoDeleteDialog, AListThatCannotBeOpenedIsNamedWithItsPlace)
{
    ASSERT_EQ(m_list.SuggestRemovals(*m_command.GetPartition(SAMPLES), {}, 3 * 1048576), 0);
    // Makes the launcher report that it could not open the document, though it still records the
    // request.
    m_launcher.opens = false;
    auto* dialog = new CAutoDeleteDialog(nullptr, m_command, m_launcher, m_list, "program", "pianos/samples");
    dialog->Show();
    Click(dialog->FindWindow(CAutoDeletePage::ID_OPTION_AUTOMATIC));
    // What goes is seen in the window before it is agreed to.
    auto* rows = Find<wxListBox>(dialog, CAutoDeletePage::ID_DELETE_LIST);
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->IsShown());
    // One sound of 2 MB is less than the 3 MB needed, so a second is suggested and the third
    // stays.
    ASSERT_EQ(rows->GetCount(), 2u);
    EXPECT_EQ(rows->GetString(0), "Strings (Samp Lib, 2.0 MB) - not used");
    // The click opens a message box that would wait for a user. The macro answers it with OK, and
    // fails the test if no such box appears.
    wxTEST_DIALOG(Click(dialog->FindWindow(CAutoDeleteDialog::ID_LIST_BUTTON)),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the place of the list"));
    ASSERT_EQ(m_launcher.documents.size(), 1u);
    EXPECT_TRUE(wxFileName::FileExists(m_launcher.documents[0]));
    EXPECT_FALSE(SaveScreenshot(dialog, "autodelete-dialog-list-not-opened").empty());
    dialog->Destroy();
    Drain();
}

// When even every suggestion cannot free enough, only Cancel is left.
TEST_F(AutoDeleteDialog, AShortfallLeavesOnlyCancel)
{
    // Removing the three sounds would free 6 MB of the 20 MB needed.
    ASSERT_EQ(m_list.SuggestRemovals(*m_command.GetPartition(SAMPLES), {}, 20 * 1048576), 1);
    auto* dialog = new CAutoDeleteDialog(nullptr, m_command, m_launcher, m_list, "program", "pianos/samples");
    EXPECT_FALSE(Find<wxButton>(dialog, CAutoDeleteDialog::ID_OK_BUTTON)->IsEnabled());
    EXPECT_FALSE(Find<wxButton>(dialog, CAutoDeleteDialog::ID_LIST_BUTTON)->IsEnabled());
    // The automatic option is closed as well, since choosing it is what enables the list button in
    // the other tests.
    EXPECT_FALSE(Find<wxRadioButton>(dialog, CAutoDeletePage::ID_OPTION_AUTOMATIC)->IsEnabled());
    EXPECT_TRUE(Find<wxStaticText>(dialog, CAutoDeletePage::ID_EXPLANATION)->GetLabel().StartsWith(
        "The total size of the Pianos/Samples required"));
    EXPECT_FALSE(SaveScreenshot(dialog, "autodelete-dialog-shortfall").empty());
    dialog->Destroy();
    Drain();
}

// A report that the disk cannot take whole is the writer's failure, not an exception out
// of the dialog that asked for it.
TEST(AutoDeleteReport, AShortWriteIsItsFailure)
{
    Sorvel::Test::CPartitionsCommand command;
    const Orsk::FileManager::Util::CSuggestedFileList list;
    // No room fails on the first byte, while 100 bytes let the report start and break off partway.
    // Both must come back as the error code, as an exception would fail the test.
    for (const size_t room : {size_t{0}, size_t{100}}) {
        SCOPED_TRACE(room);
        Sorvel::Test::CFullOutput output(room);
        EXPECT_EQ(Orsk::FileManager::Util::WriteAutoDeleteReport(command, list, output),
                  Orsk::FileManager::Format::WRITE_ERROR);
    }
}
