#pragma once

#include <cstdint>
#include <type_traits>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/msgbase.h"

namespace Tavik::Port {

// An answer that carries only a status (0 for success), 8 or 32 bits wide on the wire.
// The protocol tag works as for CEmptyMsg.
template <class TProtocol, int32_t Code, class TStatus>
class CStatusMsg : public CMsgBase {
    static_assert(std::is_same_v<TStatus, uint8_t> || std::is_same_v<TStatus, uint32_t>);

public:
    using CMsgBase::CMsgBase;

    uint32_t Write(CBitStreamO& stream) override
    {
        WriteHeader(stream, Code);
        if constexpr (std::is_same_v<TStatus, uint8_t>)
            stream.WriteU8(m_status);
        else
            stream.WriteU32(m_status);
        return WriteTrailer(stream);
    }

    uint32_t Read(CBitStreamI& stream) override
    {
        ReadHeader(stream, Code);
        if constexpr (std::is_same_v<TStatus, uint8_t>)
            m_status = stream.ReadU8();
        else
            m_status = stream.ReadU32();
        return ReadTrailer(stream);
    }

    TStatus m_status = 0;
};

} // namespace Tavik::Port
