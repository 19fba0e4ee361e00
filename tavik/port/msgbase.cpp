/*
 * Leaves a message's header and trailer to the port of its endpoint, so that a message class
 * supplies only its code and fields. Write and Read call the header method, then handle the fields
 * as the returned flag says, then call the trailer method.
 */
#include "tavik/port/msgbase.h"

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/msgheader.h"
#include "tavik/port/portbase.h"
#include "tavik/port/protocolbase.h"

namespace Tavik::Port {

bool CMsgBase::WriteHeader(CBitStreamO& stream, int32_t code)
{
    // Stays false, the plain coding, if the port leaves the flag alone.
    bool coding = false;
    m_endpoint->GetPort()->WriteHeader(m_endpoint, stream, code, &coding);
    return coding;
}

bool CMsgBase::ReadHeader(CBitStreamI& stream, int32_t code)
{
    SMsgHeader header;
    m_endpoint->GetPort()->GetHeader(m_endpoint, stream, code, &header);
    return header.coding;
}

uint32_t CMsgBase::WriteTrailer(CBitStreamO& stream)
{
    m_endpoint->GetPort()->WriteTrailer(m_endpoint, stream);
    // Taken after the trailer, so the length covers the whole frame: on the USB layout, one byte
    // of fields gives 16 + 1 + 2 = 19.
    return stream.GetBitPos() / 8;
}

uint32_t CMsgBase::ReadTrailer(CBitStreamI& stream)
{
    m_endpoint->GetPort()->ReadTrailer(m_endpoint, stream);
    return stream.GetBitPos() / 8;
}

bool CMsgBase::ReadReceived(CBitStreamI& stream)
{
    // Fields are read without checks of their own; the overrun flag is tested once, after the
    // trailer.
    Read(stream);
    return !stream.IsOverrun();
}

} // namespace Tavik::Port
