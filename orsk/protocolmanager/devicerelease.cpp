/*
 * Hands an instrument back to the chooser, or moves the port on to its next device when there is
 * none.
 */
#include "orsk/protocolmanager/devicerelease.h"

#include "orsk/port/portusb.h"
#include "orsk/protocolmanager/portmanager/portmanagerbase.h"

namespace Orsk::ProtocolManager {

void CDeviceRelease::LetGo(CPortManagerBase& ports) const
{
    if (m_chooser) {
        ports.ReleaseInstrument();
        ports.ShowChooser();
    } else if (Port::CPortUSB* port = ports.GetPort()) {
        port->OpenNextDevice();
    }
}

bool CDeviceRelease::ReselectRequested(CPortManagerBase& ports)
{
    if (!m_chooser || !m_requested)
        return false;
    // Cleared before the call, so that one request leads to one reselection.
    m_requested = false;
    ports.ReselectChosen();
    return true;
}

} // namespace Orsk::ProtocolManager
