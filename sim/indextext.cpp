/*
 * Turns text into a single hex token and back, two digits a byte, with "-" for empty text.
 */
#include "sim/indextext.h"

#include <cstdio>

namespace Sim {

std::string IndexText(const std::string& text)
{
    if (text.empty())
        return "-";
    std::string out;
    char digits[3];
    // Unsigned, so that a byte such as 0xe9 is not sign-extended and prints as e9.
    for (unsigned char c : text) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        out += digits;
    }
    return out;
}

// The text is cleared first, and after a failure it may hold the bytes decoded so far.
bool FromIndexText(const std::string& token, std::string& text)
{
    text.clear();
    if (token == "-")
        return true;
    if (token.size() % 2)
        return false;
    for (size_t i = 0; i < token.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(token.c_str() + i, "%2x", &value) != 1)
            return false;
        text += static_cast<char>(value);
    }
    return true;
}

} // namespace Sim
