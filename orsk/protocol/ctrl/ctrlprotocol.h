#pragma once

#include <memory>
#include <vector>

#include "orsk/port/timeouthandler.h"
#include "tavik/protocol/ctrl/ctrlbase.h"

namespace Orsk::Protocol::Ctrl {

class ICtrlProtocol;

// Asks a newly opened instrument which of the 16 protocol slots it serves, and in which
// version. One query at a time; the answer stays until the next connection.
class CCtrlProtocol : public Tavik::Protocol::Ctrl::CCtrlBase, public Port::CTimeoutHandler {
public:
    enum EQueryResult { QUERY_SENT = 0, QUERY_BUSY = 2 };

    CCtrlProtocol(Tavik::Port::CPortBase* port, ICtrlProtocol* listener);
    ~CCtrlProtocol() override;

    // QUERY_SENT, or QUERY_BUSY while a query is outstanding (nothing is sent then).
    int QueryProtocols();
    // The listed version for a slot (0 to 15): 0 when not listed, -1 with no reply stored.
    int GetProtocolVersion(int slot) const;
    bool HasProtocol(int slot) const;

    void OnConnected() override;
    void OnDisconnected() override;

    void OnMessage(Tavik::Protocol::Ctrl::CReqSetSerial&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CQryVersionSpec&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CReqBoot&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CReqReboot&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CQryProtocol&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CQryVersion&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CAckSetSerial&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CRpyVersionSpec&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CRpyProtocol& reply) override;
    void OnMessage(Tavik::Protocol::Ctrl::CRpyVersion&) override {}

    static constexpr size_t kTransmitBufferSize = 0x4000;

protected:
    void OnTimeout() override;

private:
    std::unique_ptr<Tavik::Protocol::Ctrl::CRpyProtocol> m_reply;
    int m_busy = 0;
    ICtrlProtocol* m_listener;
    std::vector<uint8_t> m_transmit;
};

} // namespace Orsk::Protocol::Ctrl
