#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tavik/port/msgbase.h"
#include "tests/support/scriptedport.h"

namespace Sorvel::Test {

// The frame a message writes through its endpoint's port, in a buffer of capacity bytes.
Bytes WriteFrame(Tavik::Port::CMsgBase& message, size_t capacity = 4096);

// Sets the length field and the CRC of a frame a test has edited (cut, or changed in its
// header), so that it passes the port's checks and reaches the endpoint.
Bytes Reseal(Bytes frame);

// Keeps a copy of every message an endpoint's handlers were given, in order. A protocol's
// test endpoint derives from its base and from this, and Keeps in every handler.
class CMessageLog {
public:
    template <class M>
    void Keep(const M& message)
    {
        m_messages.push_back(std::make_unique<M>(message));
    }

    // The last message, when it is of class M.
    template <class M>
    M* Last() const
    {
        return m_messages.empty() ? nullptr : dynamic_cast<M*>(m_messages.back().get());
    }

    std::vector<std::unique_ptr<Tavik::Port::CMsgBase>> m_messages;
};

// A message of class M for the endpoint, with its fields filled in.
template <class M>
std::unique_ptr<Tavik::Port::CMsgBase> Make(Tavik::Port::CProtocolBase* endpoint, std::function<void(M&)> fill = {})
{
    auto message = std::make_unique<M>(endpoint);
    if (fill)
        fill(*message);
    return message;
}

// One message of a round-trip table: a name, a maker that fills every field with values
// other than the defaults, and the frame's length on the wire.
struct SRoundTripCase {
    std::string name;
    std::function<std::unique_ptr<Tavik::Port::CMsgBase>(Tavik::Port::CProtocolBase*)> make;
    size_t frameSize;
};

// For each case: writes the message as the endpoint's, hands its frame to the port, and
// expects the log to be given one message of the same class which writes the same frame
// again.
void ExpectRoundTrips(CScriptedPort& port, CMessageLog& log, Tavik::Port::CProtocolBase* endpoint,
                      const std::vector<SRoundTripCase>& cases);

// For each case with fields: the frame cut short by its last payload byte (length and CRC
// made right again) is dropped as malformed.
void ExpectCutFramesDropped(CScriptedPort& port, CMessageLog& log, Tavik::Port::CProtocolBase* endpoint,
                            const std::vector<SRoundTripCase>& cases);

} // namespace Sorvel::Test
