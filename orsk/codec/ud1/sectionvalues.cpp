/*
 * Converts section-body values between memory and the stream's big-endian bytes; a name takes
 * exactly 33 bytes in either direction, so the fields behind it keep their places.
 */
#include "orsk/codec/ud1/sectionvalues.h"

#include <bit>

#include "orsk/codec/binstream.h"
#include "orsk/codec/internal/utf8text.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr size_t kNameField = 33;
constexpr size_t kNameChars = 32;

} // namespace

int32_t ReadS24BE(CBinStream& stream)
{
    // The left shift puts bit 23 into the sign bit and the shift back copies it down: 0xFFFFFE
    // becomes 0xFFFFFE00, then -2.
    return int32_t(stream.ReadU24BE() << 8) >> 8;
}

float ReadFloatBE(CBinStream& stream)
{
    return std::bit_cast<float>(stream.ReadU32BE());
}

void WriteFloatBE(CBinStream& stream, float value)
{
    stream.WriteU32BE(std::bit_cast<uint32_t>(value));
}

void WriteName33(CBinStream& stream, const std::string& text)
{
    // The field holds ASCII only: any other character is one "_".
    const std::u32string characters = DecodeUtf8(text);
    size_t written = 0;
    for (auto it = characters.begin(); it != characters.end() && written < kNameChars; ++it, ++written)
        stream.WriteU8(*it < 0x80 ? uint8_t(*it) : uint8_t('_'));
    for (; written < kNameField; ++written)
        stream.WriteU8(0);
}

std::string ReadName33(CBinStream& stream)
{
    // The last element is never filled, so a name of 32 non-zero bytes still ends in a zero.
    char buffer[kNameField] = {};
    for (size_t i = 0; i < kNameChars; ++i)
        buffer[i] = char(stream.ReadU8());
    stream.ReadU8();
    return Latin1ToUtf8(buffer);
}

} // namespace Orsk::Codec::UD1
