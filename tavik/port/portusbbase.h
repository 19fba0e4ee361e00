#pragma once

#include "tavik/port/portbase.h"

namespace Tavik::Port {

// The frame layout of the USB link: u32 length, u32 protocol id, u32 protocol version,
// u32 message code, the fields, and a CRC-16 over everything before it. Fields are always
// in the plain coding on this link.
class CPortUSBBase : public CPortBase {
public:
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint32_t kTrailerSize = 2;
    static constexpr uint32_t kMinFrameSize = kHeaderSize + kTrailerSize;

    EPortError Receive(CBitStreamI& stream) override;
    uint32_t HeaderSize() const override { return kHeaderSize; }
    uint32_t TrailerSize() const override { return kTrailerSize; }
    void GetHeader(IPortEndpoint* endpoint, CBitStreamI& stream, int32_t code, SMsgHeader* out) override;
    void WriteHeader(IPortEndpoint* endpoint, CBitStreamO& stream, int32_t code, bool* coding) override;
    void ReadTrailer(IPortEndpoint* endpoint, CBitStreamI& stream) override;
    void WriteTrailer(IPortEndpoint* endpoint, CBitStreamO& stream) override;
};

} // namespace Tavik::Port
