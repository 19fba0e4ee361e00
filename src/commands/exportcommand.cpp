/*
 * Passes the export menu item to the session's sound list export; without a session the command
 * does nothing.
 */
#include "src/commands/exportcommand.h"

#include "src/instrumentsession.h"

CExportCommand::CExportCommand(ICommandHost& host) : CWindowCommand(host)
{
    BindMenu("ID_MENUITEM_EXPORT", &CExportCommand::OnExport);
}

void CExportCommand::OnExport(wxCommandEvent&)
{
    if (IInstrumentSession* session = Host().GetSession())
        session->ExportSoundLists();
}
