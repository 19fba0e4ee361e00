#pragma once

#include <array>
#include <vector>

#include "sim/statusfaults.h"
#include "tavik/protocol/midix/midixbase.h"

namespace Sim {

// The instrument's side of the MIDI extension: it reports notes played on it while the
// computer has switched upstream reporting on, and plays the notes the computer sends.
class CMIDIXServer : public Tavik::Protocol::MIDIX::CMIDIXBase {
public:
    using CNote = std::array<uint32_t, 3>;

    CMIDIXServer(Tavik::Port::CPortBase* port, uint32_t maxMessageSize);
    ~CMIDIXServer() override;

    // The next request of the code is answered with the status and has no effect.
    void AnswerStatus(int32_t code, uint32_t status) { m_statusFaults.Add(code, static_cast<int32_t>(status)); }
    bool IsUpstreamOn() const { return m_upstream; }
    // A note played on the instrument; sent only while upstream reporting is on (whether it was).
    bool PlayNote(bool on, const CNote& values);
    // The notes the computer played, in order; the flag tells note on.
    const std::vector<std::pair<bool, CNote>>& NotesPlayed() const { return m_played; }

    void OnMessage(Tavik::Protocol::MIDIX::CReqNoteOff& request) override;
    void OnMessage(Tavik::Protocol::MIDIX::CReqNoteOn& request) override;
    void OnMessage(Tavik::Protocol::MIDIX::CReqUpstreamEnable& request) override;
    // Replies and note reports come from an instrument, never to it.
    void OnMessage(Tavik::Protocol::MIDIX::CAckNoteOff&) override {}
    void OnMessage(Tavik::Protocol::MIDIX::CAckNoteOn&) override {}
    void OnMessage(Tavik::Protocol::MIDIX::CAckUpstreamEnable&) override {}
    void OnMessage(Tavik::Protocol::MIDIX::CNoteOn&) override {}
    void OnMessage(Tavik::Protocol::MIDIX::CNoteOff&) override {}

private:
    template <class TAck, class TRequest>
    void Play(bool on, const TRequest& request, int32_t code);

    std::vector<uint8_t> m_transmit;
    CStatusFaults m_statusFaults;
    bool m_upstream = false;
    std::vector<std::pair<bool, CNote>> m_played;
};

} // namespace Sim
