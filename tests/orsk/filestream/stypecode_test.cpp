/*
 * Pins down how STypeCode keeps up to four characters and how it converts between text, integer
 * and wxString. Short codes are padded with zero bytes, and text and integer conversions treat the
 * first zero byte as the end. Equality looks at the stored bytes instead, so two codes with the
 * same text can differ.
 */
#include <gtest/gtest.h>

#include "orsk/filestream/filetypes.h"
#include "orsk/filestream/stypecode.h"

using Orsk::FileStream::STypeCode;

namespace {

// Takes the four bytes by length, not up to a zero, so that the padding and the terminator can be
// compared as well.
std::string CodeBytes(const STypeCode& type)
{
    return std::string(type.code, 4) + type.terminator;
}

} // namespace

TEST(STypeCode, IntegerFormIsTheBigEndianReadingOfTheBytes)
{
    struct SCase {
        const char* text;
        int32_t value;
    };
    // The first character lands in the highest byte: "ab" is 0x61, 0x62 and two zeros, thus
    // 0x61620000. The last case has bytes above 0x7F, which would go wrong if a signed char were
    // widened with its sign.
    const SCase cases[] = {
        {"abcd", 0x61626364},
        {"ab", 0x61620000},
        {"cat", 0x63617400},
        {"USMP", 0x55534D50},
        {"", 0},
        {"\xFF\x80", static_cast<int32_t>(0xFF800000u)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const STypeCode type(c.text);
        EXPECT_EQ(type.ToInt(), c.value);
        EXPECT_EQ(STypeCode::FromInt(c.value), type);
    }
}

TEST(STypeCode, FromIntStopsAtTheFirstZeroByte)
{
    // The bytes are 2A 00 00 41: '*' is kept, and the 41 after the zeros is dropped. The length 5
    // is given because the literal itself contains zeros.
    EXPECT_EQ(CodeBytes(STypeCode::FromInt(0x2A000041)), std::string("*\0\0\0\0", 5));
    EXPECT_TRUE(STypeCode::FromInt(0x2A000041).IsAny());
    EXPECT_TRUE(STypeCode::FromInt(0x00616263).IsEmpty());
}

TEST(STypeCode, FromStringTakesFourLatin1CharactersZeroPadded)
{
    EXPECT_EQ(CodeBytes(STypeCode::FromString(wxS("usmp3"))), std::string("usmp\0", 5));
    EXPECT_EQ(CodeBytes(STypeCode::FromString(wxS("ab"))), std::string("ab\0\0\0", 5));
    EXPECT_EQ(CodeBytes(STypeCode::FromString(wxString())), std::string(5, '\0'));

    // Latin-1 survives the round trip whatever the process locale.
    const wxString latin = wxString::FromUTF8("\xC3\xA9t\xC3\xA9");  // été
    const STypeCode type = STypeCode::FromString(latin);
    // Two bytes in UTF-8 but one in Latin-1. The cast is needed where char is signed.
    EXPECT_EQ(static_cast<uint8_t>(type.code[0]), 0xE9);
    EXPECT_EQ(type.ToString(), latin);

    // A character outside Latin-1 cannot be stored: the whole code is empty.
    EXPECT_TRUE(STypeCode::FromString(wxString::FromUTF8("ab\xE2\x82\xAC")).IsEmpty());
}

TEST(STypeCode, ToStringEndsAtTheFirstZeroByte)
{
    EXPECT_EQ(STypeCode("upno").ToString(), wxS("upno"));
    EXPECT_EQ(STypeCode("usp").ToString(), wxS("usp"));
    EXPECT_EQ(STypeCode::Any().ToString(), wxS("*"));
}

TEST(STypeCode, EqualityComparesTheFourStoredBytesOnly)
{
    STypeCode a("ab");
    STypeCode b("ab");
    b.terminator = 'x';
    EXPECT_EQ(a, b);

    // Bytes after a zero byte still count when they are stored.
    b = STypeCode("ab");
    b.code[3] = 'z';
    EXPECT_FALSE(a == b);
    EXPECT_EQ(b.ToString(), wxS("ab"));

    EXPECT_TRUE(STypeCode::Equals("upno", "upno"));
    EXPECT_FALSE(STypeCode::Equals("upno", "UPNO"));
}

TEST(FileTypes, ConstantsAreThePlainNames)
{
    using namespace Orsk::FileStream;
    EXPECT_EQ(wxString(kExtSample3).length(), 5u);
    EXPECT_EQ(wxString(kExtSampleDot), wxString(".") + kExtSample);
    EXPECT_EQ(kTypePiano.ToString(), wxString(kExtPiano));
    // Evaluated by the compiler, so ToInt has to stay constexpr.
    static_assert(kTypeSample.ToInt() == 0x75736D70);
}
