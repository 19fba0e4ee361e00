#pragma once

#include <cstdint>

#include <wx/string.h>

namespace Orsk::FileStream {

// The four-character type code of a file kind ("upno", "usmp", ...). Stored zero-padded
// with a terminating zero, so the code reads as text; only the four code bytes count when
// two codes are compared. Header-only: the wire messages and every layer above use it.
struct STypeCode {
    char code[4] = {0, 0, 0, 0};
    char terminator = 0;

    constexpr STypeCode() = default;

    // Up to the first four characters of a text; shorter texts are zero-padded.
    constexpr explicit STypeCode(const char* text)
    {
        for (int i = 0; i < 4 && text[i] != 0; ++i) {
            code[i] = text[i];
        }
    }

    // The code of the first four characters. Instrument texts are 8-bit Latin-1, so a
    // character outside Latin-1 cannot be part of a code: such a text gives the empty code.
    static STypeCode FromString(const wxString& text)
    {
        STypeCode result;
        int i = 0;
        for (auto it = text.begin(); it != text.end() && i < 4; ++it, ++i) {
            const wxUniChar ch = *it;
            if (ch.GetValue() > 0xFF) {
                return STypeCode();
            }
            result.code[i] = static_cast<char>(ch.GetValue());
        }
        return result;
    }

    // The four bytes of a value, most significant first, up to the first zero byte.
    static constexpr STypeCode FromInt(int32_t value)
    {
        STypeCode result;
        const auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            const char ch = static_cast<char>((bits >> (24 - 8 * i)) & 0xFF);
            if (ch == 0) {
                break;
            }
            result.code[i] = ch;
        }
        return result;
    }

    // The wildcard "*", which in a lookup's query matches every file kind.
    static constexpr STypeCode Any() { return STypeCode("*"); }

    static constexpr bool Equals(const char code[4], const char other[4])
    {
        return code[0] == other[0] && code[1] == other[1] && code[2] == other[2] &&
               code[3] == other[3];
    }

    constexpr bool Equals(const STypeCode& other) const { return Equals(code, other.code); }
    constexpr bool operator==(const STypeCode& other) const { return Equals(other); }

    constexpr bool IsAny() const { return Equals(Any()); }
    constexpr bool IsEmpty() const { return code[0] == 0; }

    // The big-endian reading of the four code bytes: "abcd" is 0x61626364.
    constexpr int32_t ToInt() const
    {
        uint32_t value = 0;
        for (char ch : code) {
            value = (value << 8) | static_cast<uint8_t>(ch);
        }
        return static_cast<int32_t>(value);
    }

    // The code as text, up to the first zero byte, read as Latin-1.
    wxString ToString() const
    {
        wxString text;
        for (char ch : code) {
            if (ch == 0) {
                break;
            }
            text += wxUniChar(static_cast<unsigned>(static_cast<uint8_t>(ch)));
        }
        return text;
    }
};

} // namespace Orsk::FileStream
