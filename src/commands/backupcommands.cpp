/*
 * Routes the backup and restore menu items and toolbar buttons to the session. Each menu item
 * shares one handler with its button, and a handler that finds no session does nothing.
 */
#include "src/commands/backupcommands.h"

#include "src/instrumentsession.h"

CBackupCommands::CBackupCommands(ICommandHost& host, int backupTool, int restoreTool) : CWindowCommand(host)
{
    BindMenu("ID_MENUITEM_BACKUP", &CBackupCommands::OnBackup);
    BindTool(backupTool, &CBackupCommands::OnBackup);
    BindMenu("ID_MENUITEM_RESTORE", &CBackupCommands::OnRestore);
    BindTool(restoreTool, &CBackupCommands::OnRestore);
}

void CBackupCommands::OnBackup(wxCommandEvent&)
{
    if (IInstrumentSession* session = Host().GetSession())
        session->Backup();
}

void CBackupCommands::OnRestore(wxCommandEvent&)
{
    if (IInstrumentSession* session = Host().GetSession())
        session->Restore();
}
