#pragma once

#include <cstdint>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/msgbase.h"

namespace Tavik::Port {

// A request that switches something on or off: one byte, written 0 or 1 and read as on
// when not 0. The protocol tag works as for CEmptyMsg.
template <class TProtocol, int32_t Code>
class CEnableMsg : public CMsgBase {
public:
    using CMsgBase::CMsgBase;

    uint32_t Write(CBitStreamO& stream) override
    {
        WriteHeader(stream, Code);
        stream.WriteU8(m_enable ? 1 : 0);
        return WriteTrailer(stream);
    }

    uint32_t Read(CBitStreamI& stream) override
    {
        ReadHeader(stream, Code);
        m_enable = stream.ReadU8() != 0;
        return ReadTrailer(stream);
    }

    bool m_enable = false;
};

} // namespace Tavik::Port
