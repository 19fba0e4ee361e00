// Sample frames as hostile as they get, through the frame decoder of every parameter set;
// and, in the other mode, any sample values through the stroke encoder, whose output must
// decode to exactly what it coded. The first byte picks the mode: bits 0-1 the parameter
// set, bit 2 two channels, bit 3 three (refused), bit 7 encoding, bit 6 a loop when
// encoding; when decoding, bit 6 decodes frames that decode again in pieces of a few
// values on three threads, which must give the same values and peak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "orsk/codec/binstream.h"

#include "orsk/codec/binstreamref.h"
#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/ud1/framedecoder.h"
#include "orsk/codec/ud1/frameverify.h"

using namespace Orsk::Codec;

namespace {

const SCodecParams& Params(uint8_t mode)
{
    switch (mode & 3) {
    case 0:
        return SCodecParams::SetA();
    case 1:
        return SCodecParams::SetB();
    case 2:
        return SCodecParams::SetC();
    }
    return SCodecParams::SetD();
}

void Encode(const SCodecParams& params, int32_t channels, bool looped, const uint8_t* data, size_t size)
{
    if (size < 2)
        return;
    // Two bytes choose the loop start and first end as fractions of the length.
    const uint8_t loopAt = data[0];
    const uint8_t firstAt = data[1];
    CSmpStreamMemory source;
    int32_t peak = 0;
    const size_t values = (size - 2) / 2 / size_t(channels) * size_t(channels);
    for (size_t i = 0; i < values; ++i) {
        const int32_t value = int16_t(uint16_t(data[2 + 2 * i] << 8 | data[3 + 2 * i]));
        source.Push(value);
        if (std::abs(value) > std::abs(peak))
            peak = value;
    }
    const int32_t frames = int32_t(values) / channels;
    SSmpHeader header;
    header.channels = channels;
    header.bits = 16;
    header.end = int32_t(values);
    header.loopStart = looped ? frames * loopAt / 256 * channels : header.end;
    header.firstEnd = frames * firstAt / 512 * channels;
    header.peak = peak;
    source.SetHeader(header);

    CProgress progress;
    try {
        const SEncodeOptions options{.targetBits = 14, .scaleMode = 2};
        const UD1::SVerifyResult result = UD1::VerifyStroke(params, options, source, looped, progress);
        if (!result.equal || !result.layoutMatches)
            std::abort();
    } catch (CSmpEncode::EException) {
        // Refused segment ends and a bandwidth the values cannot meet are results, not faults.
    }
}

// Values, peak and end of a decode of the frames in pieces of 16 values on three threads,
// shorter over the last stretch in front of the input's end, against those of one thread.
void DecodeInPieces(const SCodecParams& params, int32_t channels, const uint8_t* data, size_t size,
                    const CSmpStreamMemory& whole, int32_t wholePeak, uint32_t wholeEnd)
{
    Util::CBinStreamRef in(data, uint32_t(size));
    CSmpStreamMemory split;
    UD1::CFrameDecoder decoder(params);
    decoder.SetPieces(3);
    decoder.SetPieceValues(16);
    decoder.SetExpectedEnd(uint32_t(size));
    int32_t peak = 0;
    if (decoder.Decode(in, channels, split, {}, &peak) != UD1::CFrameDecoder::RESULT_OK || peak != wholePeak ||
        in.Tell() != wholeEnd || split.GetSize() != whole.GetSize())
        std::abort();
    std::vector<int32_t> expected(whole.GetSize());
    std::vector<int32_t> found(split.GetSize());
    whole.ReadAt(expected.data(), uint32_t(expected.size()), 0);
    split.ReadAt(found.data(), uint32_t(found.size()), 0);
    if (found != expected)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const SCodecParams& params = Params(mode);
    const int32_t channels = (mode & 8) != 0 ? 3 : (mode & 4) != 0 ? 2 : 1;
    if ((mode & 0x80) != 0) {
        Encode(params, channels == 3 ? 2 : channels, (mode & 0x40) != 0, data + 1, size - 1);
        return 0;
    }
    Util::CBinStreamRef in(data + 1, uint32_t(size - 1));
    CSmpStreamMemory out;
    UD1::CFrameDecoder decoder(params);
    int32_t peak = 0;
    if (decoder.Decode(in, channels, out, {}, &peak) == UD1::CFrameDecoder::RESULT_OK && (mode & 0x40) != 0)
        DecodeInPieces(params, channels, data + 1, size - 1, out, peak, in.Tell());
    return 0;
}
