/*
 * Encodes a stroke into memory, decodes it again and compares the values up to the first
 * difference. The encoder's plan tells which frame a differing value belongs to, and the header
 * positions met while decoding check the layout. One reader serves both the encoding and the
 * comparison, so it is rewound in between.
 */
#include "orsk/codec/ud1/frameverify.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/ud1/framedecoder.h"
#include "orsk/codec/ud1/strokeencoder.h"
#include "orsk/codec/ud1/strokeplan.h"
#include "orsk/codec/ud1/strokereader.h"

namespace Orsk::Codec::UD1 {

namespace {

// Frame ends are running sums of the counts: with counts 64 and 32, index 64 gives frame 1, and
// index 96 or above gives 2, the number of frames.
int32_t FrameOf(const SStrokePlan& plan, int64_t index)
{
    int64_t end = 0;
    for (size_t f = 0; f < plan.frames.size(); ++f) {
        end += plan.frames[f].count;
        if (index < end)
            return int32_t(f);
    }
    return int32_t(plan.frames.size());
}

bool LayoutMatches(const SStrokeLayout& layout, const std::set<uint32_t>& headers, int32_t bytesPerWord)
{
    for (int32_t words : {layout.m_start, layout.m_firstEnd, layout.m_loopStart, layout.m_end}) {
        // The layout counts words but the decoder reports bytes: word 10 at 3 bytes each is looked
        // up as 30.
        if (headers.count(uint32_t(words * bytesPerWord)) == 0)
            return false;
    }
    return true;
}

} // namespace

std::string SVerifyResult::Describe() const
{
    // Tested first, since a failed decode returns before layoutMatches is set.
    if (!decodeError.empty())
        return "decoding failed: " + decodeError;
    if (!layoutMatches)
        return "a word position of the layout is not a frame boundary";
    if (equal)
        return "decoded values equal the coded ones";
    char text[128];
    std::snprintf(text, sizeof text, "frame %d, channel %d, value %lld: expected %d, got %d", frame, channel,
                  static_cast<long long>(index), expected, got);
    return text;
}

SVerifyResult VerifyStroke(const SCodecParams& params, const SEncodeOptions& options, const CSmpStream& source,
                           bool looped, CProgress& progress)
{
    SVerifyResult result;
    CStrokeReader reader(source, options.targetBits, options.scaleMode);
    CStrokeEncoder encoder(params, options, progress, 0);
    CBinStreamMemory coded;
    result.bytes = encoder.Encode(reader, looped, coded, result.layout);
    const SStrokePlan& plan = *encoder.GetPlan();

    coded.Seek(0);
    CFrameDecoder decoder(params);
    CSmpStreamMemory decoded;
    std::set<uint32_t> headers;
    const CFrameDecoder::EResult decode = decoder.Decode(
        coded, plan.channels, decoded, [&headers](uint32_t position, uint32_t) { headers.insert(position); });
    if (decode != CFrameDecoder::RESULT_OK) {
        result.decodeError = CFrameDecoder::GetResultText(decode);
        return result;
    }
    result.layoutMatches = LayoutMatches(result.layout, headers, params.bytesPerWord);

    int64_t total = 0;
    for (const SFramePlan& frame : plan.frames)
        total += frame.count;
    reader.Seek(0);
    const int64_t got = decoded.GetSize();
    // Runs to the longer length, so that missing and extra values are both found.
    for (int64_t i = 0; i < std::max(total, got); ++i) {
        const int32_t expected = i < total ? *reader.ReadValues(1) : 0;
        const int32_t* value = decoded.Ptr(uint32_t(i));
        // An extra value differs even when it is 0, the value expected there.
        if (i >= total || value == nullptr || *value != expected) {
            result.frame = FrameOf(plan, i);
            // Channels are interleaved: with two, value 7 belongs to channel 1.
            result.channel = int32_t(i % plan.channels);
            result.index = i;
            result.expected = expected;
            result.got = value != nullptr ? *value : 0;
            return result;
        }
    }
    result.equal = true;
    return result;
}

} // namespace Orsk::Codec::UD1
