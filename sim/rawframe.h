#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tavik/bitstreamo.h"

namespace Tavik::Port {
class CProtocolBase;
}

namespace Sim {

// A frame written field by field without a message class, so that it can break the limits
// the message classes keep (texts over 128 bytes, counts above the records a reply holds):
// what a faulty instrument sends. Header and trailer are the endpoint's port's.
class CRawFrame {
public:
    CRawFrame(Tavik::Port::CProtocolBase& endpoint, int32_t code, uint32_t capacity);

    void U8(uint8_t value) { m_stream.WriteU8(value); }
    void U32(uint32_t value) { m_stream.WriteU32(value); }
    // The u32 byte count and the bytes, however many.
    void Text(const std::string& text);
    // Completes the frame and sends it; the port's sequence number or -1.
    int32_t Send();

private:
    Tavik::Port::CProtocolBase& m_endpoint;
    std::vector<uint8_t> m_buffer;
    Tavik::CBitStreamO m_stream;
};

} // namespace Sim
