#pragma once

#include <vector>

#include "orsk/filemanager/icommand.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/upload/uploadchoice.h"
#include "src/commands/windowcommand.h"

namespace Orsk::FileManager {
class CPartition;
}

// The commands that upload files from the instrument: Sound Upload... (single files or a
// bank into files on the computer) and Bundle Upload... (a selection or a bank into a
// bundle), from the menus and the toolbar, and a list's own upload to a bundle. They collect
// the choice in the upload dialog and hand the work to the session. Nothing of the page or
// the live partition is kept across a modal dialog: the instrument may go, and the pages
// with it, while one is open.
class CUploadCommands : public CWindowCommand {
public:
    CUploadCommands(ICommandHost& host, int soundUploadTool, int bundleUploadTool);

private:
    // The dialog's answer: what the command needs after it, so that nothing of the dialog's
    // setting-up outlives it.
    struct SChoice {
        int partition = -1;
        bool bankSource = false;
        int bank = -1;
        std::vector<Orsk::Protocol::FileTransfer::SFileLocation> selection;
        wxString titleStem;
    };

    void OnSoundUpload(wxCommandEvent& event);
    void OnBundleUpload(wxCommandEvent& event);
    void OnListUploadToBundle(wxCommandEvent& event);
    // The upload dialog over the current page; false when it was not shown or not answered
    // with Upload.
    bool AskUploadSource(Orsk::Upload::EUploadMode mode, SChoice& result) const;
    // A failure the session did not report itself goes to the status bar.
    void ReportUploadResult(Orsk::FileManager::ICommand::EResult result) const;
    // The session's live partition, looked up each time it is needed; null without one.
    const Orsk::FileManager::CPartition* FindLivePartition(int partition) const;
};
