/*
 * Converts between UTF-8 and code points, and Latin-1 to UTF-8 by way of code points. Decoding
 * does not reject malformed input: a byte that starts no whole sequence becomes the code point of
 * its own value. Encoding that result writes such a byte as two, so a round trip can change
 * malformed text.
 */
#include "orsk/codec/internal/utf8text.h"

namespace Orsk::Codec {

namespace {

// The length of the sequence a lead byte starts, 0 for a byte that starts none.
size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = SequenceLength(lead);
        // A sequence cut off by the text's end is not whole, which also keeps the loop below from
        // reading past it.
        bool whole = length > 0 && at + length <= text.size();
        // Keeps the lead's payload bits: the mask is 0x1F for length 2, 0x0F for 3, 0x07 for 4.
        char32_t c = length == 1 ? lead : char32_t(lead & (0x7F >> length));
        for (size_t i = 1; whole && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            whole = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        out.push_back(whole ? c : char32_t(lead));
        // After a broken sequence only its lead is passed: C3 41 gives U+00C3, then U+0041.
        at += whole ? length : 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | c >> 6));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | c >> 12));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | c >> 18));
            out.push_back(char(0x80 | (c >> 12 & 0x3F)));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string Latin1ToUtf8(std::string_view bytes)
{
    std::u32string characters;
    characters.reserve(bytes.size());
    // Without the cast, a signed char from 0x80 up would sign-extend into a huge code point.
    for (const char byte : bytes)
        characters.push_back(static_cast<unsigned char>(byte));
    return EncodeUtf8(characters);
}

} // namespace Orsk::Codec
