/*
 * Sends an enable flag to a protocol client and returns 0 without looking at any result of the
 * send.
 */
#include "orsk/requestqueue/enableentries.h"

#include "orsk/protocol/instrctrl/instrctrl.h"
#include "orsk/protocol/midix/midix.h"

namespace Orsk::ProtocolManager {

int CInstrCtrlEnable::Execute()
{
    m_client->SendStrokeEnable(m_enable);
    return 0;
}

int CMIDIXEnable::Execute()
{
    m_client->SendUpstreamEnable(m_enable);
    return 0;
}

} // namespace Orsk::ProtocolManager
