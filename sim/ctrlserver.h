#pragma once

#include <string>
#include <vector>

#include "tavik/protocol/ctrl/ctrlbase.h"

namespace Sim {

struct SInstrumentProfile;

// The instrument's side of the control protocol: answers the version and protocol queries
// from the profile; the other requests are acknowledged where the protocol has an answer.
// A request with bytes after its fields is a violation and goes unanswered: the replies
// have no status to refuse it with.
class CCtrlServer : public Tavik::Protocol::Ctrl::CCtrlBase {
public:
    CCtrlServer(Tavik::Port::CPortBase* port, const SInstrumentProfile& profile, std::vector<std::string>& violations);
    ~CCtrlServer() override;

    void Dispatch(Tavik::CBitStreamI& stream, const Tavik::Port::SMsgHeader& header) override;

    void OnMessage(Tavik::Protocol::Ctrl::CReqSetSerial& message) override;
    void OnMessage(Tavik::Protocol::Ctrl::CQryVersionSpec& message) override;
    void OnMessage(Tavik::Protocol::Ctrl::CReqBoot&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CReqReboot&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CQryProtocol& message) override;
    void OnMessage(Tavik::Protocol::Ctrl::CQryVersion& message) override;
    // Answers from the computer never come to an instrument; they are ignored.
    void OnMessage(Tavik::Protocol::Ctrl::CAckSetSerial&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CRpyVersionSpec&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CRpyProtocol&) override {}
    void OnMessage(Tavik::Protocol::Ctrl::CRpyVersion&) override {}

private:
    void Reply(Tavik::Port::CMsgBase& message);

    const SInstrumentProfile& m_profile;
    std::vector<std::string>& m_violations;
    std::vector<uint8_t> m_transmit;
    // The request being handled: its reader and where its frame ends, in bits.
    Tavik::CBitStreamI* m_request = nullptr;
    uint32_t m_requestEnd = 0;
};

} // namespace Sim
