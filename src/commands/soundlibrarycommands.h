#pragma once

#include "src/commands/windowcommand.h"

// The Sound Library menu's commands: send the chosen sounds to the instrument, substitute
// with one, keep them for offline use, download the whole library into the file cache; and
// the library's list following the bank a pane shows.
class CSoundLibraryCommands : public CWindowCommand {
public:
    explicit CSoundLibraryCommands(ICommandHost& host);

private:
    void OnTransfer(wxCommandEvent& event);
    void OnSubstitute(wxCommandEvent& event);
    void OnCache(wxCommandEvent& event);
    void OnDownloadAllToCache(wxCommandEvent& event);
    void OnLibrarianBankChanged(wxCommandEvent& event);
};
