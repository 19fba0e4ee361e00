#pragma once

#include "orsk/protocolmanager/requestqueue/queueentry.h"

namespace Orsk::Protocol::InstrCtrl {
class CInstrCtrl;
}
namespace Orsk::Protocol::MIDIX {
class CMIDIX;
}

namespace Orsk::ProtocolManager {

// Switches the instrument's stroke reports on or off; completes with the client's result,
// which is never a refusal of the entry.
class CInstrCtrlEnable : public CQueueEntry {
public:
    CInstrCtrlEnable(Protocol::InstrCtrl::CInstrCtrl* client, bool enable) : m_client(client), m_enable(enable) {}
    EExecute Execute() override;
    bool IsSynchronous() const override { return false; }

private:
    Protocol::InstrCtrl::CInstrCtrl* m_client;
    bool m_enable;
};

// Switches the instrument's MIDI stream to the computer on or off; completes with the
// client's result, success or not.
class CMIDIXEnable : public CQueueEntry {
public:
    CMIDIXEnable(Protocol::MIDIX::CMIDIX* client, bool enable) : m_client(client), m_enable(enable) {}
    EExecute Execute() override;
    bool IsSynchronous() const override { return false; }

private:
    Protocol::MIDIX::CMIDIX* m_client;
    bool m_enable;
};

} // namespace Orsk::ProtocolManager
