// The features' own dialogs, each open while the instrument is swapped for another of the
// model: whatever the user answers then, nothing reaches the instrument now connected, the
// one that went is left as it was, and one box says, under the feature's name, that nothing
// was done.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "orsk/filemanager/feature/bankdownload/bankdownloadchoice.h"
#include "orsk/filemanager/feature/bundledialog/dlgbundledownload.h"
#include "orsk/filemanager/feature/dialogs/bankdownload/dlgbankdownload.h"
#include "orsk/filemanager/feature/dialogs/replace/dlgdepselect.h"
#include "orsk/filemanager/feature/dialogs/replace/dlgreplace.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/view/fileview/partitionevents.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/upload/dialog/dialogupload.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "src/ipartitionpage.h"
#include "src/partitionpage.h"
#include "tests/src/swappedinstrument.h"
#include "tests/support/clickcontrol.h"
#include "tests/support/expectchooser.h"
#include "tests/support/expectmessage.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/windowtest.h"

namespace {

using Orsk::FileManager::Feature::CBankDownloadChoice;
using Orsk::FileManager::Feature::CDlgBankDownload;
using Orsk::FileManager::Feature::CDlgDepSelect;
using Orsk::FileManager::Feature::CDlgReplace;
using Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload;
using Orsk::Upload::CDialogUpload;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::CAnswer;
using Sorvel::Test::CExpectMessage;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

// Chooses the row of a list whose text holds the name, as a user clicks it; false when no row
// does.
bool ChooseRow(wxWindow& dialog, int id, const wxString& name)
{
    // FindWindow gives null for an unknown id, and the cast gives null for a control that is not a
    // wxListBox; both end as a plain false, so the caller decides whether that is a failure.
    auto* list = dynamic_cast<wxListBox*>(dialog.FindWindow(id));
    if (list == nullptr)
        return false;
    for (unsigned row = 0; row < list->GetCount(); ++row) {
        // The first row that matches wins and later ones are not looked at, so a name held by
        // several rows picks the topmost.
        if (!list->GetString(row).Contains(name))
            continue;
        // SetSelection only moves the highlight and sends no event. The dialog would not learn of
        // the choice, so the wxEVT_LISTBOX that a real click causes is built by hand, with the
        // list as its source and the row as its number.
        list->SetSelection(static_cast<int>(row));
        wxCommandEvent selected(wxEVT_LISTBOX, id);
        selected.SetEventObject(list);
        selected.SetInt(static_cast<int>(row));
        dialog.GetEventHandler()->ProcessEvent(selected);
        return true;
    }
    return false;
}

// Fixture for swaps under an open dialog. The answer builders return objects that wxTEST_DIALOG
// runs when the expected dialog opens; they do their clicks, call SwapUnder and give back the
// button's id. SwapUnder leaves the outgoing device and its snapshot in m_gone and m_goneBefore,
// which the test compares once the command has ended.
class MainWindowFeatureSwapped : public Sorvel::Test::SwappedInstrument {
protected:
    // The piano page with the first piano of bank A selected.
    void SelectFirstPiano()
    {
        Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Piano"));
        IPartitionPage* piano = Frame().GetCurrentPage();
        // A fatal assertion leaves only this method, not the test that called it, so the call has
        // to be wrapped in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(piano, nullptr);
        // The partition's index is asked of the page rather than assumed, and then used as the
        // first part of the location, before bank 0 and slot 0.
        m_pianos = piano->GetPartitionIndex();
        piano->SelectLocations({{m_pianos, 0, 0}});
        PumpPending();
    }
    // The swap while a feature's dialog is open; a picture of the dialog as it was.
    void SwapUnder(wxWindow& dialog, const char* screenshot)
    {
        // The picture is taken before the swap, as the swap may change what the window shows.
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, screenshot).empty());
        // The pointer and the snapshot must both be taken before Swap, after which m_device is the
        // other instrument. The shared pointer also keeps the old device alive for the later
        // comparison.
        m_gone = m_device;
        m_goneBefore = Sorvel::Test::Snapshot(*m_device);
        Swap();
    }
    // The replace dialog answered after the swap, with the bright grand where it still lists it.
    CAnswer<CDlgReplace> ReplaceAfterSwap(const char* screenshot)
    {
        return CAnswer<CDlgReplace>([this, screenshot](CDlgReplace& dialog) {
            SwapUnder(dialog, screenshot);
            // The result is ignored on purpose: after the swap the list may no longer hold that
            // row, and the dialog is to be confirmed either way.
            ChooseRow(dialog, CDlgReplace::ID_FILES, "Bright Grand");
            dialog.Hide();
            return wxID_OK;
        });
    }
    // The first dependency row chosen, with or without the swap.
    CAnswer<CDlgDepSelect> ChooseFirstRow(bool swap)
    {
        return CAnswer<CDlgDepSelect>([this, swap](CDlgDepSelect& dialog) {
            EXPECT_TRUE(ChooseRow(dialog, CDlgDepSelect::ID_DEPENDENCIES, ""));
            // Without the swap this answer only leads on to the next dialog, and the swap is left
            // to that one's answer.
            if (swap)
                SwapUnder(dialog, "swapped-relink-row-dialog");
            dialog.Hide();
            return wxID_OK;
        });
    }
    // Bank A of the programs, saved into a folder, chosen in the bank download's dialog with
    // the mode; then the swap, and Download.
    CAnswer<CDlgBankDownload> BankAfterSwap(bool replace)
    {
        return CAnswer<CDlgBankDownload>([this, replace](CDlgBankDownload& dialog) {
            // This click opens the folder chooser while the bank dialog is still being answered,
            // so the chooser's expectation has to stand after this one in wxTEST_DIALOG.
            Sorvel::Test::ClickControl(dialog, CDlgBankDownload::ID_FOLDER);
            // A reference and not a copy, so that the waiting below sees the choice change as
            // events are pumped.
            const CBankDownloadChoice& choice = dialog.GetChoice();
            // The folder's contents are there only after some events, so both conditions are
            // polled: a source has been found, and its conversion is over.
            EXPECT_TRUE(PumpUntil([&] { return !choice.IsSourceEmpty() && !choice.IsConverting(); }, 10000));
            Sorvel::Test::ClickControl(dialog, replace ? CDlgBankDownload::ID_REPLACE : CDlgBankDownload::ID_ADD);
            // Checked before the swap, so that a download refused later cannot be put down to an
            // incomplete choice.
            EXPECT_TRUE(choice.IsDownloadEnabled()) << choice.GetWarning();
            SwapUnder(dialog, replace ? "swapped-bank-replace-dialog" : "swapped-bank-add-dialog");
            dialog.Hide();
            return wxID_OK;
        });
    }
    // The first two programs of bank A saved into the scratch folder, then deleted from the
    // instrument: the bank download has them to send.
    wxString SaveBankA()
    {
        const wxString folder = m_scratch.Path("bank A");
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // Two cases call this and share the scratch folder. The second finds the files of the
        // first and skips the saving, but the deletion below runs on each call.
        if (!wxDir(folder).HasFiles()) {
            auto& session = Session()->GetManager().GetFileCommands();
            EXPECT_EQ(session.Upload({{m_programs, 0, 0}, {m_programs, 0, 1}}, Orsk::FileManager::ICommand::BANK_FOLDER_NONE,
                                     folder),
                      Orsk::FileManager::ICommand::RESULT_SUCCESS);
            // HasFiles is already true after the first of the two files, so Idle is needed as well
            // before the programs may be deleted.
            EXPECT_TRUE(PumpUntil([&] { return wxDir(folder).HasFiles() && Idle(); }, 10000));
        }
        EXPECT_EQ(Session()->GetManager().GetFileCommands().Delete({{m_programs, 0, 0}, {m_programs, 0, 1}}),
                  Orsk::FileManager::ICommand::RESULT_SUCCESS);
        EXPECT_TRUE(Idle());
        return folder;
    }
    // A bundle of two programs of the first instrument, written by the program itself.
    wxString Bundle()
    {
        // Written once and then reused: a later case that asks for the bundle gets the same path
        // back without another transfer.
        const wxString path = m_scratch.Path("bundles/Two.ub4pbundle");
        if (wxFileName::FileExists(path))
            return path;
        wxFileName::Mkdir(m_scratch.Path("bundles"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // Slots 0 and 2 of the first bank go into the bundle; the bundle upload case selects slots
        // 1 and 3, so writing that selection would put other programs in the file.
        Session()->GetManager().GetFeatureHandler().UploadBundle({{m_programs, 0, 0}, {m_programs, 0, 2}},
                                                                 Orsk::FileManager::CLocalFile::Create(path), -1);
        EXPECT_TRUE(PumpUntil([&] { return wxFileName::FileExists(path) && Idle(); }, 20000)) << Status(0);
        return path;
    }
    // Reads the file through ISO 8859-1 in both directions. That encoding maps each byte to one
    // character and back, so two results compare byte for byte even for binary data.
    static std::string Contents(const wxString& path)
    {
        wxFile file(path);
        wxString text;
        file.ReadAll(&text, wxConvISO8859_1);
        return text.ToStdString(wxConvISO8859_1);
    }
    // Raises a page's own command event for a row, as its window would receive it, for commands
    // that are not started from the menu.
    void SendToPage(const wxEventTypeTag<wxCommandEvent>& type, int row)
    {
        IPartitionPage* page = Frame().GetCurrentPage();
        ASSERT_NE(page, nullptr);
        wxCommandEvent event(type);
        event.SetInt(row);
        event.SetEventObject(page->GetWindow());
        page->GetWindow()->GetEventHandler()->ProcessEvent(event);
        PumpPending();
    }

    // Stays -1 until SelectFirstPiano has read the index from the page.
    int m_pianos = -1;
    // Set only by SwapUnder, so a null pointer also tells that no dialog reached the swap.
    std::shared_ptr<Sim::CVirtualUSBDevice> m_gone;
    Sorvel::Test::SInstrumentSnapshot m_goneBefore;
    // Lives as long as the one test, so the saved bank and the bundle are shared by its cases.
    Sorvel::Test::CScratchFolder m_scratch;
};

} // namespace

// Runs each command in a round of its own: connect, select, run with the swap, then compare both
// instruments. A round fails if a dialog or the closing box does not come as expected, or if
// either instrument differs from its snapshot.
TEST_F(MainWindowFeatureSwapped, NoFeatureActsOnTheInstrumentThatTookThePlaceOfTheOneItsDialogWasFor)
{
    Open();
    // The argument completes the sentence: "new sound" gives "The instrument changed while the new
    // sound was chosen, so nothing was relinked."
    const auto relinked = [](const char* what) {
        return CExpectMessage(wxString::Format("The instrument changed while the %s was chosen, so nothing was relinked.",
                                               what),
                              "Relink");
    };
    const auto bankChanged = [] {
        return CExpectMessage("The instrument changed while the bank was chosen, so nothing was downloaded.",
                              "Bank Download");
    };
    struct SCase {
        const char* name;
        bool onPianos;  // started from the first piano, else from the first program
        // The lambdas capture the helpers above by reference, which holds because they are run
        // before the test returns.
        std::function<void()> run;  // the command, its dialogs and the box that follows
    };
    const SCase cases[] = {
        {"relink, in the dialog choosing the program's row", false,
         [&] { wxTEST_DIALOG(Send("ID_MENUITEM_RELINK"), ChooseFirstRow(true), relinked("sound to relink")); }},
        {"relink, in the dialog choosing the row's new sound", false,
         [&] {
             // The expectations follow the order of the dialogs: the row is chosen with the first
             // instrument still connected, the swap comes in the second dialog, and the box is
             // last.
             wxTEST_DIALOG(Send("ID_MENUITEM_RELINK"), ChooseFirstRow(false),
                           ReplaceAfterSwap("swapped-relink-sound-dialog"), relinked("new sound"));
         }},
        {"relink of the inspector's row, in its sound dialog", false,
         [&] {
             // Row 0 is already named by the event, so no dialog asks for the row and the sound
             // dialog comes first.
             wxTEST_DIALOG(SendToPage(Orsk::FileManager::View::EVT_PARTITION_RELINK, 0),
                           ReplaceAfterSwap("swapped-relink-inspector-row"), relinked("new sound"));
         }},
        {"relink of a sound, in its dialog", true,
         [&] {
             // Started from a piano, relink opens the sound dialog directly, with no row to choose
             // before it.
             wxTEST_DIALOG(Send("ID_MENUITEM_RELINK"), ReplaceAfterSwap("swapped-relink-of-a-sound"),
                           relinked("new sound"));
         }},
        {"substitute, in its dialog", true,
         [&] {
             wxTEST_DIALOG(Send("ID_MENUITEM_REPLACE"), ReplaceAfterSwap("swapped-substitute"),
                           CExpectMessage("The instrument changed while the substitute was chosen, so nothing was "
                                          "replaced.",
                                          "Substitute"));
         }},
        {"bank download adding to the bank, in its dialog", false,
         [&] {
             // Has to run before the bank is selected and outside wxTEST_DIALOG, since it
             // transfers and deletes on the instrument that is about to go.
             const wxString folder = SaveBankA();
             Frame().GetCurrentPage()->SelectBank(0);
             PumpPending();
             wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_DOWNLOAD"), BankAfterSwap(false),
                           Sorvel::Test::CExpectFolder(CBankDownloadChoice::GetFolderTitle(), folder), bankChanged());
         }},
        {"bank download replacing the bank, in its dialog", false,
         [&] {
             const wxString folder = SaveBankA();
             // Bank 1 is the target here, a different one from bank 0 that the files were saved
             // from.
             Frame().GetCurrentPage()->SelectBank(1);
             PumpPending();
             wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_DOWNLOAD"), BankAfterSwap(true),
                           Sorvel::Test::CExpectFolder(CBankDownloadChoice::GetFolderTitle(), folder), bankChanged());
         }},
        {"bundle download, in its wizard", false,
         [&] {
             const wxString bundle = Bundle();
             wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_DOWNLOAD"), Sorvel::Test::CExpectFile(bundle),
                           CAnswer<CDlgBundleDownload>([this](CDlgBundleDownload& dialog) {
                               SwapUnder(dialog, "swapped-bundle-wizard");
                               dialog.Hide();
                               return wxID_OK;
                           }),
                           CExpectMessage("The instrument changed before anything of the bundle was sent to it, so "
                                          "nothing was downloaded.",
                                          "Bundle Download Failed"));
         }},
        {"bundle upload, in the question whether to update the bundle", false,
         [&] {
             const wxString bundle = Bundle();
             // Read before the command starts, as the reference for the check of the file at the
             // end.
             const std::string before = Contents(bundle);
             Frame().GetCurrentPage()->SelectLocations({{m_programs, 0, 1}, {m_programs, 0, 3}});
             PumpPending();
             wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"), CAnswer<CDialogUpload>([](CDialogUpload& dialog) {
                               dialog.Hide();
                               return int(CDialogUpload::ANSWER_UPLOAD);
                           }),
                           Sorvel::Test::CExpectFile(bundle),
                           CAnswer<wxMessageDialog>([this](wxMessageDialog& question) {
                               // The caption makes sure that this message box is the question
                               // about the update and not another one.
                               EXPECT_EQ(question.GetCaption(), "Program Bundle Upload");
                               // The swap comes at the last question before the file would be
                               // written, and the answer is still yes. The picture is of the main
                               // window, not of the message box.
                               SwapUnder(Frame(), "swapped-bundle-update-question");
                               return wxID_YES;
                           }),
                           CExpectMessage("The instrument changed before the bundle was written, so nothing was "
                                          "uploaded.",
                                          "Bundle Upload Failed"));
             // The snapshots cover only the instruments, so the file on disk needs a check of its
             // own.
             EXPECT_EQ(Contents(bundle), before) << "the bundle was written again";
         }},
    };
    for (const SCase& c : cases) {
        // Names the case in each failure message of the round, as all cases share the same
        // assertions.
        SCOPED_TRACE(c.name);
        ConnectPrograms();
        if (c.onPianos)
            ASSERT_NO_FATAL_FAILURE(SelectFirstPiano());
        else
            Frame().GetCurrentPage()->SelectLocations({{m_programs, 0, 0}});
        PumpPending();
        c.run();
        // A transfer still running could change an instrument after its snapshot, so the
        // comparisons wait for this check.
        ASSERT_TRUE(Idle());
        // Fatal, because m_gone is dereferenced below and is null when SwapUnder was never
        // reached.
        ASSERT_TRUE(m_gone) << "the dialog never opened";
        // The instrument now connected must equal its own reference, not that of the one that
        // went; the next line checks the other against the picture taken just before the swap.
        EXPECT_SAME_INSTRUMENT(m_swapped, Sorvel::Test::Snapshot(*m_device));
        EXPECT_SAME_INSTRUMENT(m_goneBefore, Sorvel::Test::Snapshot(*m_gone));
        // Cleared so that the next round cannot pass the check above with this round's device.
        m_gone.reset();
        Disconnect();
    }
}
