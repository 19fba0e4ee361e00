#pragma once

#include <cstdint>

#include "tavik/port/msgbase.h"

namespace Tavik::Port {

// A message without fields. The protocol tag (the protocol's endpoint class) keeps the
// messages of two protocols that share a code apart as types, so that each protocol's
// handler overloads stay distinct.
template <class TProtocol, int32_t Code>
class CEmptyMsg : public CMsgBase {
public:
    using CMsgBase::CMsgBase;

    uint32_t Write(CBitStreamO& stream) override
    {
        WriteHeader(stream, Code);
        return WriteTrailer(stream);
    }

    uint32_t Read(CBitStreamI& stream) override
    {
        ReadHeader(stream, Code);
        return ReadTrailer(stream);
    }
};

} // namespace Tavik::Port
