/*
 * Passes the connect and disconnect menu items on to the session: one shows its chooser, the other
 * releases the instrument. Both fetch the session anew and do nothing without one or without the
 * multiple option.
 */
#include "src/commands/devicecommands.h"

#include "src/instrumentsession.h"

CDeviceCommands::CDeviceCommands(ICommandHost& host, const SStartupOptions& options)
    : CWindowCommand(host), m_options(options)
{
    BindMenu("ID_MENUITEM_SELECT_DEVICE", &CDeviceCommands::OnSelectDevice);
    BindMenu("ID_MENUITEM_DISCONNECT_DEVICE", &CDeviceCommands::OnDisconnectDevice);
}

void CDeviceCommands::OnSelectDevice(wxCommandEvent&)
{
    if (IInstrumentSession* session = Host().GetSession(); session && m_options.multiple)
        session->ShowChooser();
}

void CDeviceCommands::OnDisconnectDevice(wxCommandEvent&)
{
    if (IInstrumentSession* session = Host().GetSession(); session && m_options.multiple)
        session->ReleaseInstrument();
}
