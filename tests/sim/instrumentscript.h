#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "sim/virtualinstrument.h"
#include "tests/support/ftrecorder.h"
#include "tests/support/messagelog.h"
#include "tests/support/scriptedport.h"

namespace Sorvel::Test {

// Talks to a virtual instrument frame by frame, as the computer would, and checks its
// replies byte by byte. Request and expected reply frames are written by an endpoint of the
// instrument's file-transfer version, so a reply matches only when every field does.
class CInstrumentScript {
public:
    explicit CInstrumentScript(Sim::SInstrumentProfile profile);

    Sim::CVirtualInstrument& Instrument() { return m_instrument; }

    // A frame of the message class M, filled by fill.
    template <class M>
    Bytes Frame(const std::function<void(M&)>& fill = nullptr)
    {
        M message(&m_computer);
        if (fill)
            fill(message);
        return WriteFrame(message, m_instrument.Profile().maxMessageSize);
    }

    // Hands the frame to the instrument; what it sent back.
    std::vector<Bytes> Send(const Bytes& request);
    // Hands the frame to the instrument and expects exactly these frames back; the first
    // byte that differs fails the test with both frames in hex.
    void Expect(const Bytes& request, const std::vector<Bytes>& replies, const char* step = "");

private:
    CScriptedPort m_port;
    CFtRecorder m_computer{&m_port};
    Sim::CVirtualInstrument m_instrument;
    std::vector<Bytes> m_out;
};

} // namespace Sorvel::Test
