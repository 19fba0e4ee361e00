#include "tavik/port/portusbbase.h"

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/crc/crc16.h"
#include "tavik/port/porterror.h"
#include "tavik/port/iportendpoint.h"

namespace Tavik::Port {

// Checks length, CRC and slot in that order; the first failure drops the frame.
EPortError CPortUSBBase::Receive(CBitStreamI& stream)
{
    const uint32_t n = stream.GetLength() / 8;
    if (n < kMinFrameSize || stream.ReadU32() != n)
        return PORT_BUFFER_SIZE_ERROR;

    uint16_t crc = 0;
    if (stream.PeekBits(n * 8 - 16, 16) != CRC::Crc16(crc, stream.GetData(), n - kTrailerSize))
        return PORT_CRC_ERROR;

    const int32_t id = stream.ReadInt32();
    if (id < 0 || id >= kSlotCount)
        return PORT_UNKNOWN_PROTOCOL;

    m_header.protocolId = id;
    m_header.protocolVersion = stream.ReadInt32();
    m_header.messageCode = stream.ReadInt32();
    m_header.coding = false;
    m_header.payloadLength = static_cast<int32_t>(n - kMinFrameSize);
    // The endpoint may delete itself in its handler: nothing here touches it afterwards.
    Slot(id)->Dispatch(stream, m_header);
    return PORT_OK;
}

void CPortUSBBase::GetHeader(IPortEndpoint*, CBitStreamI&, int32_t, SMsgHeader* out)
{
    if (out)
        *out = m_header;
}

void CPortUSBBase::WriteHeader(IPortEndpoint* endpoint, CBitStreamO& stream, int32_t code, bool* coding)
{
    stream.SetBitPos(32); // the length goes into bytes 0 to 3 once the frame is complete
    stream.WriteU32(static_cast<uint32_t>(endpoint->GetProtocolId()));
    stream.WriteU32(static_cast<uint32_t>(endpoint->GetVersion()));
    stream.WriteU32(static_cast<uint32_t>(code));
    if (coding)
        *coding = false;
}

void CPortUSBBase::ReadTrailer(IPortEndpoint*, CBitStreamI& stream) { stream.ReadU16(); }

void CPortUSBBase::WriteTrailer(IPortEndpoint*, CBitStreamO& stream)
{
    if (stream.IsOverflow())
        return; // the message did not fit its buffer; Send refuses such a frame
    const uint32_t n = stream.GetBitPos() / 8;
    stream.WriteBitsAt(0, n + kTrailerSize, 32);
    uint16_t crc = 0;
    CRC::Crc16(crc, stream.GetData(), n);
    stream.SetBitPos(n * 8);
    stream.WriteU16(crc);
}

} // namespace Tavik::Port
