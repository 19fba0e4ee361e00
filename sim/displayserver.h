#pragma once

#include <string>
#include <vector>

#include "sim/instrumentprofile.h"
#include "sim/statusfaults.h"
#include "tavik/protocol/ui/uibase.h"

namespace Sim {

// The instrument's side of the display protocol: describes its displays, opens and closes
// display periods, and records every text and progress value the computer shows on it.
class CDisplayServer : public Tavik::Protocol::UI::CUIBase {
public:
    struct SText {
        std::array<uint8_t, 3> prefix;
        std::string text;  // 8-bit ISO-8859-1
    };
    struct SProgress {
        std::array<uint8_t, 3> prefix;
        uint8_t percent;
    };

    CDisplayServer(Tavik::Port::CPortBase* port, const std::vector<SInstrumentProfile::SDisplay>& displays,
                   uint32_t maxMessageSize);
    ~CDisplayServer() override;

    // The nth request of the code from now is answered with the status and has no effect;
    // the ones before it are done as usual.
    void AnswerStatus(int32_t code, uint32_t status, int nth = 1)
    {
        m_statusFaults.Add(code, static_cast<int32_t>(status), nth);
    }
    // The next info reply claims this many displays (it carries at most eight).
    void OverstateNextCount(uint8_t count) { m_overstateCount = count; }

    bool IsPeriodOpen() const { return m_open; }
    // The link went down: the instrument's display is its own again.
    void LinkLost() { m_open = false; }
    int Periods() const { return m_periods; }
    const std::vector<SText>& Texts() const { return m_texts; }
    const std::vector<SProgress>& Progress() const { return m_progress; }

    void OnMessage(Tavik::Protocol::UI::CReqProgress& request) override;
    void OnMessage(Tavik::Protocol::UI::CReqText& request) override;
    void OnMessage(Tavik::Protocol::UI::CQryInfo& request) override;
    void OnMessage(Tavik::Protocol::UI::CReqEnd& request) override;
    void OnMessage(Tavik::Protocol::UI::CReqBegin& request) override;
    // Replies come from an instrument, never to it.
    void OnMessage(Tavik::Protocol::UI::CRpyInfo&) override {}
    void OnMessage(Tavik::Protocol::UI::CAckEnd&) override {}
    void OnMessage(Tavik::Protocol::UI::CAckBegin&) override {}

private:
    std::vector<SInstrumentProfile::SDisplay> m_displays;
    std::vector<uint8_t> m_transmit;
    CStatusFaults m_statusFaults;
    uint8_t m_overstateCount = 0;
    bool m_open = false;
    int m_periods = 0;
    std::vector<SText> m_texts;
    std::vector<SProgress> m_progress;
};

} // namespace Sim
