#include "tavik/midistreami.h"

#include "tavik/bitstreami.h"

namespace Tavik {

CMIDIStreamI::CMIDIStreamI(CBitStreamI& stream)
    : m_stream(stream),
      m_first(stream.GetBitPos() / 8 * 8) {}

uint32_t CMIDIStreamI::ReadBit()
{
    // Coded bit k sits in byte k / 7 under mask 0x40 >> (k mod 7), i.e. one bit past bit 7.
    const uint32_t position = m_first + (m_count / 7) * 8 + 1 + m_count % 7;
    ++m_count;
    return m_stream.PeekBits(position, 1);
}

uint32_t CMIDIStreamI::ReadBits(uint32_t n)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < n; ++i)
        value = (value << 1) | ReadBit();
    return value;
}

namespace {

uint32_t ReadField(CBitStreamI& stream, uint32_t width)
{
    const uint32_t start = stream.GetBitPos();
    CMIDIStreamI coded(stream);
    const uint32_t value = coded.ReadBits(width);
    for (uint32_t bits = width; bits % 7 != 0; ++bits)
        coded.ReadBit(); // fill bits up to a whole coded byte
    stream.SetBitPos(start + 8 * coded.GetByteCount());
    return value;
}

} // namespace

uint16_t ReadMidiStream16(CBitStreamI& stream) { return static_cast<uint16_t>(ReadField(stream, 16)); }
uint32_t ReadMidiStream32(CBitStreamI& stream) { return ReadField(stream, 32); }

} // namespace Tavik
