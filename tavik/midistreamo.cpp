/*
 * Spreads values over bytes seven bits at a time, placing each bit by m_first and the running
 * count; the field writers pad to a whole coded byte, then move the stream's position on.
 */
#include "tavik/midistreamo.h"

#include "tavik/bitstreamo.h"

namespace Tavik {

CMIDIStreamO::CMIDIStreamO(CBitStreamO& stream)
    : m_stream(stream),
      m_first(stream.GetBitPos() / 8 * 8) {}

void CMIDIStreamO::WriteBit(uint32_t bit)
{
    const uint32_t byte = m_first + (m_count / 7) * 8;
    // Starting a coded byte writes its unused bit 7 as 0.
    if (m_count % 7 == 0)
        m_stream.WriteBitsAt(byte, 0, 1);
    // With m_count at 9 this is m_first + 11, mask 0x10 of the second byte.
    m_stream.WriteBitsAt(byte + 1 + m_count % 7, bit & 1u, 1);
    ++m_count;
}

void CMIDIStreamO::WriteBits(uint32_t n, uint32_t value)
{
    for (uint32_t i = n; i > 0; --i)
        WriteBit(value >> (i - 1));
}

namespace {

void WriteField(CBitStreamO& stream, uint32_t value, uint32_t width)
{
    const uint32_t start = stream.GetBitPos();
    CMIDIStreamO coded(stream);
    coded.WriteBits(width, value);
    // 16 bits take five fill bits (3 bytes), 32 take three (5 bytes); GetByteCount would leave out
    // a partial byte.
    for (uint32_t bits = width; bits % 7 != 0; ++bits)
        coded.WriteBit(0); // fill bits up to a whole coded byte
    stream.SetBitPos(start + 8 * coded.GetByteCount());
}

} // namespace

void WriteMidiStream16(CBitStreamO& stream, uint16_t value) { WriteField(stream, value, 16); }
void WriteMidiStream32(CBitStreamO& stream, uint32_t value) { WriteField(stream, value, 32); }

} // namespace Tavik
