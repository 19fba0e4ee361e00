#pragma once

#include <cstdint>
#include <string>

namespace Orsk::Codec {
class CBinStream;
}

namespace Orsk::Codec::UD1 {

// Values of section bodies beyond the stream's own big-endian integers.

// A 24-bit two's-complement value; bit 23 is extended.
int32_t ReadS24BE(CBinStream& stream);
// A single-precision float as the big-endian bit pattern.
float ReadFloatBE(CBinStream& stream);
void WriteFloatBE(CBinStream& stream, float value);

// A name field of exactly 33 bytes: the text (UTF-8) in 7-bit ASCII (anything else becomes "_"),
// at most 32 characters, then zeros.
void WriteName33(CBinStream& stream, const std::string& text);
// The first 32 bytes up to the first zero, as 8-bit text (ISO 8859-1) in UTF-8; the 33rd
// byte is dropped.
std::string ReadName33(CBinStream& stream);

} // namespace Orsk::Codec::UD1
