/*
 * Turns messages into frames and checks them by sending the frames through a scripted port into an
 * endpoint that logs what it handles. The two table checks build a fresh message for each case and
 * report a failure under the case's name, then go on with the next.
 */
#include "tests/support/messagelog.h"

#include <typeinfo>

#include "tavik/bitstreamo.h"
#include "tavik/crc/crc16.h"

namespace Sorvel::Test {

Bytes WriteFrame(Tavik::Port::CMsgBase& message, size_t capacity)
{
    Bytes buffer(capacity, 0);
    // The stream counts in bits, so 4096 bytes give 32768; Write's result then cuts the buffer to
    // the frame's length in bytes.
    Tavik::CBitStreamO out(buffer.data(), static_cast<uint32_t>(buffer.size() * 8));
    buffer.resize(message.Write(out));
    return buffer;
}

Bytes Reseal(Bytes frame)
{
    const uint32_t n = static_cast<uint32_t>(frame.size());
    Tavik::CBitStreamO out(frame.data(), n * 8);
    // The length goes in first because the CRC covers it. For a frame of 12 bytes, the CRC is
    // taken over the first 10 and written at bit 80.
    out.WriteU32(n);
    uint16_t crc = 0;
    Tavik::CRC::Crc16(crc, frame.data(), n - 2);
    out.SetBitPos((n - 2) * 8);
    out.WriteU16(crc);
    return frame;
}

namespace {

testing::AssertionResult RoundTrips(CScriptedPort& port, CMessageLog& log, Tavik::Port::CMsgBase& message,
                                    size_t frameSize)
{
    log.m_messages.clear();
    const Bytes frame = WriteFrame(message);
    if (frame.size() != frameSize)
        return testing::AssertionFailure() << "frame of " << frame.size() << " bytes: " << ToHex(frame);
    if (const int32_t result = port.Receive(frame))
        return testing::AssertionFailure() << "port refused the frame with " << result;
    if (log.m_messages.size() != 1)
        return testing::AssertionFailure() << log.m_messages.size() << " messages handled";
    Tavik::Port::CMsgBase& read = *log.m_messages[0];
    if (typeid(read) != typeid(message))
        return testing::AssertionFailure() << "handled as " << typeid(read).name();
    // Comparing the rewritten frame shows a lost or altered field without knowing the fields of
    // each class.
    const Bytes again = WriteFrame(read);
    if (again != frame)
        return testing::AssertionFailure() << "sent " << ToHex(frame) << "\nread back as " << ToHex(again);
    return testing::AssertionSuccess();
}

testing::AssertionResult CutFrameIsDropped(CScriptedPort& port, CMessageLog& log, Tavik::Port::CMsgBase& message)
{
    log.m_messages.clear();
    Bytes frame = WriteFrame(message);
    // The two bytes after it are the CRC.
    frame.erase(frame.end() - 3); // the last payload byte
    // The port itself must still accept the resealed frame; it is the endpoint that has to drop
    // it, which shows as an empty log.
    if (const int32_t result = port.Receive(Reseal(frame)))
        return testing::AssertionFailure() << "port refused the frame with " << result;
    if (!log.m_messages.empty())
        return testing::AssertionFailure() << "a cut frame was handled: " << ToHex(frame);
    return testing::AssertionSuccess();
}

} // namespace

void ExpectRoundTrips(CScriptedPort& port, CMessageLog& log, Tavik::Port::CProtocolBase* endpoint,
                      const std::vector<SRoundTripCase>& cases)
{
    for (const SRoundTripCase& c : cases) {
        auto message = c.make(endpoint);
        EXPECT_TRUE(RoundTrips(port, log, *message, c.frameSize)) << c.name;
    }
}

void ExpectCutFramesDropped(CScriptedPort& port, CMessageLog& log, Tavik::Port::CProtocolBase* endpoint,
                            const std::vector<SRoundTripCase>& cases)
{
    for (const SRoundTripCase& c : cases) {
        // A frame of the minimum size has no payload byte to cut.
        if (c.frameSize <= Tavik::Port::CPortUSBBase::kMinFrameSize)
            continue;
        auto message = c.make(endpoint);
        EXPECT_TRUE(CutFrameIsDropped(port, log, *message)) << c.name;
    }
}

} // namespace Sorvel::Test
