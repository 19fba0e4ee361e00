/*
 * Exchanges raw payloads with a port. Outgoing ones get header and trailer from the port, whereas
 * incoming test frames are built by hand, with no port involved. What arrives is appended to
 * public lists for a test to read.
 */
#include "tests/orsk/usb/rawendpoint.h"

#include <algorithm>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/crc/crc16.h"
#include "tavik/port/msgheader.h"
#include "tavik/port/portbase.h"
#include "tavik/port/porterror.h"

namespace Sorvel::Test {

CRawEndpoint::CRawEndpoint(Tavik::Port::CPortBase* port) : CProtocolBase(port, 0) { port->RegisterProtocol(this); }

// Calls into the port, so the port must outlive the endpoint.
CRawEndpoint::~CRawEndpoint() { GetPort()->UnregisterProtocol(this); }

int32_t CRawEndpoint::SendPayload(const Bytes& payload)
{
    // The stream writes into this member, so the bytes outlast the call, until the next one
    // overwrites them.
    m_transmit.assign(payload.size() + 18, 0);
    Tavik::CBitStreamO stream(m_transmit.data(), static_cast<uint32_t>(m_transmit.size() * 8));
    GetPort()->WriteHeader(this, stream, 1, nullptr);
    for (uint8_t byte : payload)
        stream.WriteU8(byte);
    GetPort()->WriteTrailer(this, stream);
    return Send(stream);
}

Bytes CRawEndpoint::Frame(const Bytes& payload)
{
    Bytes frame(payload.size() + 18, 0);
    auto put32 = [&frame](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            frame[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    };
    // Fields are big-endian and the length counts the whole frame: one payload byte gives 19,
    // stored as 00 00 00 13. Bytes 8 to 11 stay zero.
    put32(0, static_cast<uint32_t>(frame.size()));
    put32(4, kSlot);
    put32(12, 1);
    std::copy(payload.begin(), payload.end(), frame.begin() + 16);
    uint16_t state = 0;
    const uint16_t crc = Tavik::CRC::Crc16(state, frame.data(), frame.size() - 2);
    frame[frame.size() - 2] = static_cast<uint8_t>(crc >> 8);
    frame[frame.size() - 1] = static_cast<uint8_t>(crc);
    return frame;
}

Bytes CRawEndpoint::Pattern(size_t size, uint8_t seed)
{
    Bytes bytes(size);
    // Byte 0 is the seed; i >> 8 makes successive 256-byte blocks differ: with seed 0, byte 256 is
    // 1.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 31 + seed + (i >> 8)) & 0xFF);
    return bytes;
}

void CRawEndpoint::Dispatch(Tavik::CBitStreamI& stream, const Tavik::Port::SMsgHeader& header)
{
    Bytes payload(static_cast<size_t>(header.payloadLength));
    for (uint8_t& byte : payload)
        byte = stream.ReadU8();
    m_received.push_back(std::move(payload));
}

void CRawEndpoint::OnPortError(const Tavik::Port::SPortError& error)
{
    m_errors.emplace_back(error.code, error.systemError);
}

} // namespace Sorvel::Test
