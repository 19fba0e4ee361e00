#pragma once

#include <string>
#include <string_view>

namespace Orsk::Codec {

// The codec holds every text as UTF-8 in std::string, so that its encode needs no string type
// of the toolkit; the layers above convert at their boundary.

// The characters of UTF-8 text; a byte that starts no valid sequence stands for itself, so
// that nothing of a broken name is lost.
std::u32string DecodeUtf8(std::string_view text);

// Characters as UTF-8.
std::string EncodeUtf8(std::u32string_view text);

// ISO 8859-1 bytes (every byte its own character) as UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

} // namespace Orsk::Codec
