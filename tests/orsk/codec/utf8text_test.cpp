/*
 * Checks decoding of UTF-8 to code points, with bytes of broken sequences kept as characters of
 * their own value, and encoding back.
 */
#include <gtest/gtest.h>

#include "orsk/codec/internal/utf8text.h"

using namespace Orsk::Codec;

TEST(Utf8Text, DecodesCharactersAndKeepsBrokenBytes)
{
    const struct {
        std::string text;
        std::u32string characters;
    } cases[] = {
        {"", U""},
        {"Piano", U"Piano"},
        {"Fl\xC3\xBCgel", U"Fl\u00FCgel"},
        {"\xE2\x82\xAC 5", U"\u20AC 5"},
        {"\xF0\x9F\x8E\xB9", U"\U0001F3B9"},
        // A byte that starts no whole sequence stands for itself, and the next one is read anew.
        {"a\xC3", U"a\u00C3"},
        {"\xE2\x82x", U"\u00E2\u0082x"},
        {"\xFF\xBF", U"\u00FF\u00BF"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(DecodeUtf8(row.text), row.characters) << row.text;
    }
}

TEST(Utf8Text, EncodesWhatItDecodes)
{
    // Whole sequences only: a lone C3 decodes to U+00C3, which encodes as two bytes, C3 83, so
    // broken text would not round-trip.
    for (const std::string text : {"", "Grand Piano", "Fl\xC3\xBCgel", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB9 keys"})
        EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text);
    // Each Latin-1 byte is its own code point, so E9 becomes U+00E9, written C3 A9.
    EXPECT_EQ(Latin1ToUtf8("a\xE9\xFF"), "a\xC3\xA9\xC3\xBF");
}
