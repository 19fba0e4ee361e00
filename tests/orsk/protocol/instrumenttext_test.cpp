#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "orsk/protocol/instrumenttext.h"

using Orsk::Protocol::FromInstrumentText;
using Orsk::Protocol::ToInstrumentText;

namespace {

// Runs the test body under a UTF-8 locale, where a locale conversion would turn 8-bit
// bytes into nothing.
class InstrumentTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_saved = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

    std::string m_saved;
};

} // namespace

TEST_F(InstrumentTextTest, EveryByteRoundTrips)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    const wxString text = FromInstrumentText(all);
    ASSERT_EQ(text.length(), 256u);
    EXPECT_EQ(text[0xE9], wxUniChar(0xE9));
    EXPECT_EQ(ToInstrumentText(text), all);
}

TEST_F(InstrumentTextTest, CharactersBeyondLatin1BecomeQuestionMarks)
{
    struct Case {
        const char* utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"Caf\xC3\xA9", "Caf\xE9"},
        {"5 \xE2\x82\xAC", "5 ?"},                 // euro sign
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},        // one byte per character, never more
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToInstrumentText(wxString::FromUTF8(c.utf8)), c.bytes) << c.utf8;
}
