/*
 * Writes and reads the fields of the control messages, between the header and trailer calls of
 * CMsgBase. The header call returns the coding, which is passed on to each 16- and 32-bit field.
 * Fields carry no tags, so their order is the format: each Read must take them in the order and
 * widths its Write puts them. Reads do not check for the end of the frame; ReadReceived does that
 * afterwards.
 */
#include "tavik/protocol/ctrl/ctrlmessages.h"

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/midistreami.h"
#include "tavik/midistreamo.h"

namespace Tavik::Protocol::Ctrl {

namespace {

// 16- and 32-bit fields follow the coding the port chose; 8-bit fields never change.
void Write16(CBitStreamO& s, uint16_t v, bool coded) { coded ? WriteMidiStream16(s, v) : s.WriteU16(v); }
void Write32(CBitStreamO& s, uint32_t v, bool coded) { coded ? WriteMidiStream32(s, v) : s.WriteU32(v); }
uint16_t Read16(CBitStreamI& s, bool coded) { return coded ? ReadMidiStream16(s) : s.ReadU16(); }
uint32_t Read32(CBitStreamI& s, bool coded) { return coded ? ReadMidiStream32(s) : s.ReadU32(); }

} // namespace

// In the plain coding the fields take 1 + 1 + 2 + 1 + 1 + 2 + 2 + 4 = 14 bytes, which makes a USB
// frame of 16 + 14 + 2 = 32.
uint32_t CRpyVersion::Write(CBitStreamO& stream)
{
    const bool coded = WriteHeader(stream, CODE_RPY_VERSION);
    // With the 7-bit coding a byte field keeps only its low 7 bits: 0x85 goes out as 0x05.
    // Otherwise the mask changes nothing.
    const uint8_t mask = coded ? 0x7F : 0xFF;
    stream.WriteU8(m_u8a & mask);
    stream.WriteU8(m_u8b & mask);
    Write16(stream, m_u16a, coded);
    stream.WriteU8(m_u8c & mask);
    stream.WriteU8(m_u8d & mask);
    Write16(stream, m_u16b, coded);
    Write16(stream, m_u16c, coded);
    Write32(stream, m_u32, coded);
    return WriteTrailer(stream);
}

uint32_t CRpyVersion::Read(CBitStreamI& stream)
{
    const bool coded = ReadHeader(stream, CODE_RPY_VERSION);
    m_u8a = stream.ReadU8();
    m_u8b = stream.ReadU8();
    m_u16a = Read16(stream, coded);
    m_u8c = stream.ReadU8();
    m_u8d = stream.ReadU8();
    m_u16b = Read16(stream, coded);
    m_u16c = Read16(stream, coded);
    m_u32 = Read32(stream, coded);
    return ReadTrailer(stream);
}

// Writes a count and then a slot and version byte for each present slot. Slots 1 and 7 with
// versions 0 and 2 give 02 01 00 07 02.
uint32_t CRpyProtocol::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_RPY_PROTOCOL);
    // The count is known only after the loop, so a zero byte holds its place and is overwritten
    // below.
    const uint32_t countPosition = stream.GetBitPos();
    stream.WriteU8(0);
    uint32_t count = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!m_present[slot])
            continue;
        stream.WriteU8(static_cast<uint8_t>(slot));
        stream.WriteU8(static_cast<uint8_t>(m_version[slot]));
        ++count;
    }
    stream.WriteBitsAt(countPosition, count, 8);
    return WriteTrailer(stream);
}

// Entries for slots of 16 and above are skipped; of two entries for one slot the later
// one stands.
uint32_t CRpyProtocol::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_RPY_PROTOCOL);
    // Clears what an earlier Read left. The versions are not cleared, so a version counts only
    // where its present flag is set.
    m_present.fill(false);
    const uint8_t count = stream.ReadU8();
    // The count comes from the frame and may be up to 255, more than there are slots. Entries past
    // the end of the frame set the overrun flag, and ReadReceived then rejects the message.
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t id = stream.ReadU8();
        const uint8_t version = stream.ReadU8();
        if (id < kSlots) {
            m_present[id] = true;
            m_version[id] = version;
        }
    }
    return ReadTrailer(stream);
}

uint32_t CReqReboot::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_REQ_REBOOT);
    // Masked whatever the coding, so the flag from WriteHeader is not needed.
    stream.WriteU8(m_mode & 0x7F);
    return WriteTrailer(stream);
}

uint32_t CReqReboot::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_REQ_REBOOT);
    m_mode = stream.ReadU8();
    return ReadTrailer(stream);
}

uint32_t CReqBoot::Write(CBitStreamO& stream)
{
    const bool coded = WriteHeader(stream, CODE_REQ_BOOT);
    Write32(stream, m_value, coded);
    return WriteTrailer(stream);
}

uint32_t CReqBoot::Read(CBitStreamI& stream)
{
    // The coding is that of the frame the port is dispatching, so Read belongs inside Dispatch,
    // before another frame arrives.
    const bool coded = ReadHeader(stream, CODE_REQ_BOOT);
    m_value = Read32(stream, coded);
    return ReadTrailer(stream);
}

uint32_t CQryVersionSpec::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_QRY_VERSION_SPEC);
    stream.WriteU8(m_which);
    return WriteTrailer(stream);
}

uint32_t CQryVersionSpec::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_QRY_VERSION_SPEC);
    m_which = stream.ReadU8();
    return ReadTrailer(stream);
}

// Plain coding gives 1 + 2 + 2 = 5 bytes of fields.
uint32_t CRpyVersionSpec::Write(CBitStreamO& stream)
{
    const bool coded = WriteHeader(stream, CODE_RPY_VERSION_SPEC);
    stream.WriteU8(m_which);
    Write16(stream, m_u16a, coded);
    Write16(stream, m_u16b, coded);
    return WriteTrailer(stream);
}

uint32_t CRpyVersionSpec::Read(CBitStreamI& stream)
{
    const bool coded = ReadHeader(stream, CODE_RPY_VERSION_SPEC);
    m_which = stream.ReadU8();
    m_u16a = Read16(stream, coded);
    m_u16b = Read16(stream, coded);
    return ReadTrailer(stream);
}

uint32_t CReqSetSerial::Write(CBitStreamO& stream)
{
    const bool coded = WriteHeader(stream, CODE_REQ_SET_SERIAL);
    Write32(stream, m_serial, coded);
    return WriteTrailer(stream);
}

uint32_t CReqSetSerial::Read(CBitStreamI& stream)
{
    const bool coded = ReadHeader(stream, CODE_REQ_SET_SERIAL);
    m_serial = Read32(stream, coded);
    return ReadTrailer(stream);
}

} // namespace Tavik::Protocol::Ctrl
