#pragma once

#include "src/commands/windowcommand.h"

// File > Backup... and Restore..., from the menu and the toolbar: the session's backup
// feature shows its own dialogs, refusals and failures.
class CBackupCommands : public CWindowCommand {
public:
    CBackupCommands(ICommandHost& host, int backupTool, int restoreTool);

private:
    void OnBackup(wxCommandEvent& event);
    void OnRestore(wxCommandEvent& event);
};
