/*
 * Pins the integer codes, message texts and bin version numbers that the codec library gives its
 * callers, so renumbering or rewording any listed case fails here. Exception codes map to result
 * codes, and result codes map to text, with separate tables for decoding and encoding.
 */
#include <gtest/gtest.h>

#include <wx/string.h>

#include "orsk/codec/codecfactory.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/decoderesult.h"
#include "orsk/codec/encoderesult.h"

using namespace Orsk::Codec;

TEST(CodecResults, DecodeTexts)
{
    // The last three rows have no message of their own and must share the fallback text; 16 is
    // also what unmapped decode exceptions become.
    const std::pair<int, const char*> cases[] = {
        {0, "Success"},
        {1, "Decode failed"},
        {2, "Unable to open input file"},
        {3, "File format not recognized"},
        {10, "Unsupported instrument tag"},
        {11, "Unsupported instrument version"},
        {12, "Decode of hdr failed"},
        {13, "Decode of map failed"},
        {14, "Decode of stroke failed"},
        {15, "Decode of param set failed"},
        {4, "Decode failed due to unknown error"},
        {16, "Decode failed due to unknown error"},
        {-1, "Decode failed due to unknown error"},
    };
    // EXPECT_EQ does not stop the loop, so the streamed code identifies which row failed.
    for (const auto& [code, text] : cases)
        EXPECT_EQ(GetDecodeResultText(code), text) << code;
}

TEST(CodecResults, EncodeTexts)
{
    // 3 is a gap inside the range and 10 lies just past its end; both must reach the fallback.
    const std::pair<int, const char*> cases[] = {
        {0, "Encoding succeeded"},
        {1, "Encoding failed"},
        {2, "Encoding failed: Unable to open file"},
        {4, "Encoding failed to expand"},
        {5, "Encoding failed: Bandwidth too low"},
        {6, "Encoding failed: Multiple samples in zone"},
        {7, "Encoding cancelled by user"},
        {8, "Encoding failed: File is up to date"},
        {9, "Encoding failed: Invalid loop settings"},
        {3, "Unknown encoding failure"},
        {10, "Unknown encoding failure"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(GetEncodeResultText(code), text) << code;
}

TEST(CodecResults, ExceptionsMapToResults)
{
    // Several exceptions collapse into one result, for example 8 and 10 both give 13. 12 is a hole
    // between 11 and 13, which both give 14, so a plain range check over 11 to 14 would break it.
    const int decode[][2] = {{3, 10}, {4, 11}, {5, 12}, {7, 12}, {8, 13}, {10, 13}, {11, 14}, {12, 16},
                             {13, 14}, {14, 14}, {15, 15}, {18, 15}, {19, 16}, {0, 16}};
    for (const auto& [code, result] : decode)
        EXPECT_EQ(DecodeExceptionToResult(code), result) << code;
    const int encode[][2] = {{0, 4}, {1, 5}, {2, 7}, {3, 9}, {4, 9}, {5, 1}, {6, 1}};
    for (const auto& [code, result] : encode)
        EXPECT_EQ(EncodeExceptionToResult(code), result) << code;
}

TEST(CodecResults, BinVersionFollowsTheVariant)
{
    // With 7 passed in, a leading 1 yields 8, not 107.
    EXPECT_EQ(ToBinVersion(SCodecFormat(1, 0, 1, 0), 7), 8);
    // Leading values 2 to 4 yield that value times 100 plus 7, so 2 gives 207.
    EXPECT_EQ(ToBinVersion(SCodecFormat(2, 0, 1, 0), 7), 207);
    EXPECT_EQ(ToBinVersion(SCodecFormat(3, 0, 2, 12), 7), 307);
    EXPECT_EQ(ToBinVersion(SCodecFormat(4, 0, 2, 5), 7), 407);
    // A default-constructed format yields 0, and the 7 is ignored.
    EXPECT_EQ(ToBinVersion(SCodecFormat(), 7), 0);
}
