/*
 * Both entries just send the switch through a client they do not own; acceptance means sent, and
 * the client's later result completes them.
 */
#include "orsk/protocolmanager/requestqueue/enableentries.h"

#include "orsk/protocol/instrctrl/instrctrl.h"
#include "orsk/protocol/midix/midix.h"

namespace Orsk::ProtocolManager {

CQueueEntry::EExecute CInstrCtrlEnable::Execute()
{
    m_client->SendStrokeEnable(m_enable);
    return EXECUTE_ACCEPTED;
}

CQueueEntry::EExecute CMIDIXEnable::Execute()
{
    m_client->SendUpstreamEnable(m_enable);
    return EXECUTE_ACCEPTED;
}

} // namespace Orsk::ProtocolManager
