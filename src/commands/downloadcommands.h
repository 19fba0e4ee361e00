#pragma once

#include "src/commands/windowcommand.h"

// The commands that download into the instrument, from the menus and the toolbar: Sound
// Download... fills a bank from a folder through the bank download (or, while the sound
// library's pane is shown, sends the library's chosen sounds), and Bundle Download... sends a
// bundle, converted first when it is one of an older model. The session's features show
// their own dialogs, refusals and failures.
class CDownloadCommands : public CWindowCommand {
public:
    CDownloadCommands(ICommandHost& host, int soundDownloadTool, int bundleDownloadTool);

private:
    void OnSoundDownload(wxCommandEvent& event);
    void OnBundleDownload(wxCommandEvent& event);
    void DownloadToBank();
};
