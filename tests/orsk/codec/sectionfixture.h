#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/binstreamref.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/ud1/sectionbase.h"
#include "orsk/codec/ud1/sectionusmp.h"

namespace Sorvel::Test {

// The container formats the sections are tested in: each variant, variant 3 with and
// without its later map and stroke versions, variant 3 before its full preset layout.
inline const Orsk::Codec::SCodecFormat kVariant1(1, 0, 1, 0);
inline const Orsk::Codec::SCodecFormat kVariant2(2, 0, 1, 0);
inline const Orsk::Codec::SCodecFormat kVariant3(3, 0, 2, 12);
inline const Orsk::Codec::SCodecFormat kVariant3Later(3, 1, 2, 12);
inline const Orsk::Codec::SCodecFormat kVariant3Early(3, 0, 2, 11);
inline const Orsk::Codec::SCodecFormat kVariant4(4, 0, 2, 5);

inline std::vector<uint8_t> Content(Orsk::Codec::CBinStreamMemory& stream)
{
    const uint32_t length = stream.GetLength();
    const uint8_t* data = stream.GetData();
    return std::vector<uint8_t>(data, data + length);
}

// The container header section and then the sections, as the encoder writes them.
inline void WriteContainer(const Orsk::Codec::SCodecFormat& format, Orsk::Codec::CBinStreamMemory& out,
                           std::initializer_list<Orsk::Codec::UD1::CSectionBase*> sections)
{
    Orsk::Codec::SSampleFile none;
    Orsk::Codec::UD1::CSectionUSMP(none).Write(format, format.GetParams(), out);
    for (Orsk::Codec::UD1::CSectionBase* section : sections)
        section->Write(format, format.GetParams(), out);
}

inline std::vector<uint8_t> WriteContainer(const Orsk::Codec::SCodecFormat& format,
                                           std::initializer_list<Orsk::Codec::UD1::CSectionBase*> sections)
{
    Orsk::Codec::CBinStreamMemory out;
    WriteContainer(format, out, sections);
    return Content(out);
}

inline Orsk::Codec::UD1::ESectionResult ReadSection(const Orsk::Codec::SCodecFormat& format,
                                                    const std::vector<uint8_t>& bytes,
                                                    Orsk::Codec::UD1::CSectionBase& section)
{
    Orsk::Codec::Util::CBinStreamRef in(bytes.data(), uint32_t(bytes.size()));
    return section.Read(format, format.GetParams(), in);
}

// Big-endian bytes of a value, for the expected contents of a field.
inline std::vector<uint8_t> BigEndian(uint32_t value, int width)
{
    std::vector<uint8_t> bytes;
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
    return bytes;
}

inline std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t at, size_t n)
{
    return std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + n));
}

} // namespace Sorvel::Test
