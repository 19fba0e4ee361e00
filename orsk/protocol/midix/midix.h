#pragma once

#include <array>
#include <cstdint>

#include "orsk/port/timeouthandler.h"
#include "tavik/protocol/midix/midixbase.h"

namespace Orsk::Protocol::MIDIX {

class IMIDIX;

// Switches the instrument's note reporting (upstream) on or off and hands each note on,
// whenever it comes, also before any request. Each upstream-enable request ends exactly
// once for the listener: in its acknowledgement or the reply time-out.
class CMIDIX : public Tavik::Protocol::MIDIX::CMIDIXBase, public Port::CTimeoutHandler {
public:
    CMIDIX(Tavik::Port::CPortBase* port, IMIDIX* listener);
    ~CMIDIX() override;

    // The caller sends the next only once this one has ended.
    void SendUpstreamEnable(bool enable);

    void OnDisconnected() override;

    void OnMessage(Tavik::Protocol::MIDIX::CReqNoteOff&) override {}
    void OnMessage(Tavik::Protocol::MIDIX::CReqNoteOn&) override {}
    void OnMessage(Tavik::Protocol::MIDIX::CReqUpstreamEnable&) override {}
    void OnMessage(Tavik::Protocol::MIDIX::CAckNoteOff&) override {}
    void OnMessage(Tavik::Protocol::MIDIX::CAckNoteOn&) override {}
    void OnMessage(Tavik::Protocol::MIDIX::CAckUpstreamEnable& ack) override;
    void OnMessage(Tavik::Protocol::MIDIX::CNoteOn& note) override;
    void OnMessage(Tavik::Protocol::MIDIX::CNoteOff& note) override;

    static constexpr size_t kTransmitBufferSize = 128;

protected:
    void OnTimeout() override;

private:
    void HandOn(int kind, uint32_t value1, uint32_t value2);
    void Finish(int status);

    IMIDIX* m_listener;
    bool m_awaitingAck = false;
    std::array<uint8_t, kTransmitBufferSize> m_transmit{};
};

} // namespace Orsk::Protocol::MIDIX
