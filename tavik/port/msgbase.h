#pragma once

#include <cstdint>

namespace Tavik {
class CBitStreamI;
class CBitStreamO;
}

namespace Tavik::Port {

class CProtocolBase;
struct SMsgHeader;

// A wire message: writes itself as a whole frame and reads its fields from a received one.
class CMsgBase {
public:
    explicit CMsgBase(CProtocolBase* endpoint) : m_endpoint(endpoint) {}
    virtual ~CMsgBase() = default;

    // Writes header, fields and trailer; returns the frame's length in bytes.
    virtual uint32_t Write(CBitStreamO& stream) = 0;
    // Reads the fields and the trailer of a received frame; returns the bytes consumed.
    virtual uint32_t Read(CBitStreamI& stream) = 0;
    // Reads a received message; false when its fields ran past the end of the frame, in
    // which case the message is malformed and must not be handled.
    bool ReadReceived(CBitStreamI& stream);

protected:
    // Both return whether 16- and 32-bit fields use the 7-bit coding.
    bool WriteHeader(CBitStreamO& stream, int32_t code);
    bool ReadHeader(CBitStreamI& stream, int32_t code);
    // Completes the frame; returns its length in bytes.
    uint32_t WriteTrailer(CBitStreamO& stream);
    uint32_t ReadTrailer(CBitStreamI& stream);

    CProtocolBase* m_endpoint;
};

} // namespace Tavik::Port
