// Commands of the main window that ask the user something and then work on places of the
// instrument: the instrument is swapped for another while the question is open. Nothing is
// done to the new one, nothing of it lands on disk, and the user reads why.
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/testing.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/filemanager/view/renamedialog/dlgrename.h"
#include "orsk/upload/dialog/dialogupload.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "src/ipartitionpage.h"
#include "src/partitionpage.h"
#include "tests/src/swappedinstrument.h"
#include "tests/support/expectmessage.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/testprofile.h"
#include "tests/support/windowtest.h"

namespace {

using Orsk::Upload::CDialogUpload;
using Sorvel::Test::CAnswer;
using Sorvel::Test::CExpectMessage;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

// The answers built here run while the command's own dialog is open, so the swap comes after the
// command has noted what it works on and before it reads the reply. Each helper still gives a
// consenting answer, OK or Upload, so only the command's own check of the instrument can stop the
// work.
class MainWindowChangedInstrument : public Sorvel::Test::SwappedInstrument {
protected:
    // A file chooser answered with a path once the swap is done.
    CAnswer<wxFileDialog> ChooseFileAfterSwap(const wxString& path, bool pageAsks)
    {
        // Path and flag are captured by value because the answer runs later, when the chooser
        // opens and this method has long returned.
        return CAnswer<wxFileDialog>([this, path, pageAsks](wxFileDialog& dialog) {
            // The flag is true where the command comes from the page's list, and false for the
            // bundle, backup and restore commands.
            if (pageAsks)
                SwapUnderPage();
            else
                Swap();
            dialog.SetPath(path);
            // A chooser of several files answers them as a list.
            EXPECT_TRUE(PumpUntil([&] {
                // The path is polled for because the chooser may take it only after further
                // events. GetPath is not meant for a chooser with wxFD_MULTIPLE, so that kind is
                // read through GetPaths. A timeout is an EXPECT, as an ASSERT cannot return from a
                // lambda that has to give a button id.
                wxArrayString paths;
                if (dialog.HasFlag(wxFD_MULTIPLE))
                    dialog.GetPaths(paths);
                return dialog.HasFlag(wxFD_MULTIPLE) ? !paths.empty() : !dialog.GetPath().empty();
            })) << "the chooser never took " << path;
            return wxID_OK;
        });
    }
    // A backup archive of the connected model.
    static wxString BackupArchive() { return "chosen/Chosen." + Orsk::Product::GetProduct()->GetBackupExtension(); }
    CAnswer<wxDirDialog> ChooseFolderAfterSwap()
    {
        return CAnswer<wxDirDialog>([this](wxDirDialog& dialog) {
            Swap();
            // The qualified call stores the path in the base class and skips the override of the
            // platform's dialog.
            dialog.wxDirDialogBase::SetPath(m_scratch.GetPath());
            return wxID_OK;
        });
    }
    // A bank of 0 or more switches the dialog to uploading a bank, while -1 leaves the choice it
    // opened with, here the selection. The optional callback runs with the dialog still open.
    static CAnswer<CDialogUpload> Upload(int bank, const std::function<void()>& meanwhile = {})
    {
        return CAnswer<CDialogUpload>([bank, meanwhile](CDialogUpload& dialog) {
            if (bank >= 0) {
                auto* radio = XRCCTRL(dialog, "ID_RADIOBUTTON_BANK", wxRadioButton);
                radio->SetValue(true);
                // SetValue sends no event for a radio button, so the click's event is made by hand
                // and the dialog's handler runs before the answer is given.
                wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
                event.SetEventObject(radio);
                dialog.GetEventHandler()->ProcessEvent(event);
            }
            // An empty std::function throws when called, so the default has to be skipped.
            if (meanwhile)
                meanwhile();
            dialog.Hide();
            return int(CDialogUpload::ANSWER_UPLOAD);
        });
    }
    void ListCommand(const wxEventTypeTag<wxCommandEvent>& type)
    {
        auto* page = dynamic_cast<CPartitionPage*>(Frame().GetCurrentPage());
        ASSERT_NE(page, nullptr);
        wxCommandEvent event(type);
        event.SetEventObject(&page->GetPanes().GetActiveLibrarian());
        // The command's whole exchange of dialogs runs inside this call. The page is not touched
        // afterwards, because the swap may have taken it away.
        page->GetPanes().GetActiveLibrarian().GetEventHandler()->ProcessEvent(event);
        PumpPending();
    }

    // Holds the files offered to the choosers and is also the target of the uploads and the
    // backup, so comparing its list before and after a command shows whether anything was written.
    Sorvel::Test::CScratchFolder m_scratch;
};

} // namespace

TEST_F(MainWindowChangedInstrument, NothingIsDoneToTheInstrumentThatTookThePlaceOfTheOneAskedAbout)
{
    Open();
    // Plain words are enough as contents: the box expected is the one about the changed
    // instrument, not a complaint about the file.
    const wxString chosenProgram = m_scratch.Write("chosen/Chosen.ub4p", "a program");
    const wxString chosenBundle = m_scratch.Write("chosen/Chosen.ub4pbundle", "a bundle");
    const auto folderChanged = [](const char* caption) {
        return CExpectMessage("The instrument changed while the folder was chosen, so nothing was uploaded.", caption);
    };
    struct SCase {
        const char* name;
        // A function rather than a ready list of answers, so that the expectations are built only
        // once the case runs with its instrument connected. It captures the test's locals by
        // reference and must not outlive the test.
        std::function<void()> run;  // the command, its questions and the box that follows
    };
    const SCase cases[] = {
        {"selection upload, in its folder chooser",
         [&] {
             // The expectations are met strictly in this order: upload dialog, folder chooser,
             // box. A dialog too many or too few fails the case.
             wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_UPLOAD"), Upload(-1), ChooseFolderAfterSwap(),
                           folderChanged("Upload"));
         }},
        {"bank upload, in its folder chooser",
         [&] {
             wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_UPLOAD"), Upload(0), ChooseFolderAfterSwap(),
                           folderChanged("Upload"));
         }},
        {"upload, in its dialog",
         [&] {
             // The swap happens one step earlier, so no folder chooser is expected: the command
             // has to notice the change before it asks for a folder.
             wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_UPLOAD"), Upload(-1, [&] { Swap(); }),
                           CExpectMessage("The instrument changed while the upload was chosen, so nothing was "
                                          "uploaded.",
                                          "Program Upload"));
         }},
        {"bank to bundle, in the upload dialog",
         [&] {
             wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"), Upload(0, [&] { Swap(); }),
                           CExpectMessage("The instrument changed while the upload was chosen, so nothing was "
                                          "uploaded.",
                                          "Program Bundle Upload"));
         }},
        {"delete, in its question",
         [&] {
             wxTEST_DIALOG(Send("ID_MENUITEM_DELETE"), CAnswer<wxMessageDialog>([&](wxMessageDialog&) {
                               SwapUnderPage();
                               // Yes is the answer that would delete, so a refusal can only come
                               // from the swap.
                               return wxID_YES;
                           }),
                           CExpectMessage("The instrument changed while the question was open, so nothing was "
                                          "deleted.",
                                          "Delete"));
         }},
        {"rename, in its dialog",
         [&] {
             wxTEST_DIALOG(Send("ID_MENUITEM_RENAME"),
                           CAnswer<Orsk::FileManager::View::CDlgRename>([&](Orsk::FileManager::View::CDlgRename& dialog) {
                               SwapUnderPage();
                               // A new name, so that the command cannot end quietly because
                               // nothing was changed.
                               dialog.GetNameField()->SetValue("Renamed");
                               return wxID_OK;
                           }),
                           CExpectMessage("The instrument changed while the new name was chosen, so nothing was "
                                          "renamed.",
                                          "Rename"));
         }},
        {"download from the list, in its file chooser",
         [&] {
             wxTEST_DIALOG(ListCommand(Orsk::FileManager::View::EVT_FILE_LIST_DOWNLOAD),
                           ChooseFileAfterSwap(chosenProgram, true),
                           CExpectMessage("The instrument changed while the files were chosen, so nothing was "
                                          "downloaded.",
                                          "Download"));
         }},
        {"bundle download, in its file chooser",
         [&] {
             wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_DOWNLOAD"), ChooseFileAfterSwap(chosenBundle, false),
                           CExpectMessage("The instrument changed while the bundle was chosen, so nothing was "
                                          "downloaded.",
                                          "Bundle Download"));
         }},
        {"backup, in its file chooser",
         [&] {
             // The extension is read from the connected product before the command starts, thus
             // before the swap. No file of this name exists, so a backup written after all would
             // show up as an extra one in the folder's list.
             wxTEST_DIALOG(Send("ID_MENUITEM_BACKUP"),
                           ChooseFileAfterSwap(m_scratch.Path("chosen/New." + Orsk::Product::GetProduct()->GetBackupExtension()),
                                               false),
                           CExpectMessage("The instrument changed while the backup archive was chosen, so nothing was "
                                          "backed up.",
                                          "Backup"));
         }},
        {"restore, in its file chooser",
         [&] {
             wxTEST_DIALOG(Send("ID_MENUITEM_RESTORE"), ChooseFileAfterSwap(m_scratch.Path(BackupArchive()), false),
                           CExpectMessage("The instrument changed while the backup archive was chosen, so nothing was "
                                          "restored.",
                                          "Restore"));
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectPrograms();
        // Locations 0 and 2 of the first bank: the commands that work on a selection need one, and
        // it names places that mean something else once the instrument is swapped.
        Frame().GetCurrentPage()->SelectLocations({{m_programs, 0, 0}, {m_programs, 0, 2}});
        PumpPending();
        // Written inside the loop because the extension needs a connected product, and before the
        // list is taken so that the archive counts as already there.
        m_scratch.Write(BackupArchive(), "an archive");
        const std::vector<std::string> before = m_scratch.List();
        c.run();
        // Comes before the comparisons, since work still under way could change the instrument or
        // the folder after they had passed.
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(PumpUntil([&] { return !m_asking; })) << "the page that asked stayed once its command had returned";
        // Compares the instrument now connected with the state kept for it in m_swapped, so a
        // deletion, a renaming or an arriving file would show.
        EXPECT_SAME_INSTRUMENT(m_swapped, Sorvel::Test::Snapshot(*m_device));
        EXPECT_EQ(m_scratch.List(), before);
        // Leaves no instrument behind, so the next case connects its own and does not start on the
        // swapped one.
        Disconnect();
    }
}
