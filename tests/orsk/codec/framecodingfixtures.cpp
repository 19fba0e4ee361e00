/*
 * Builds the inputs of the codec tests: encoded frames written by hand, and plain strokes held in
 * memory. Frame and PerChannelFrame write a header, turn residuals into words through Pack and
 * append them with Word, the one place that adds to m_bytes. These calls return the object, so a
 * stream is chained in the order its bytes are to lie, the terminator usually last. MakeStroke
 * stands apart and fills a stream value by value before setting its header.
 */
#include "framecodingfixtures.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "orsk/codec/ud1/frameheader.h"
#include "tavik/bitstreamo.h"

using namespace Orsk::Codec;

std::vector<uint32_t> CHandFrames::Pack(int32_t width, const std::vector<int32_t>& residuals) const
{
    const uint32_t bits = uint32_t(width) * uint32_t(residuals.size());
    // Rounds up to whole words: seven values of width 5 take 35 bits, so two words of 32 bits or
    // two of 24.
    const uint32_t words = (bits + uint32_t(m_params.wordBits) - 1) / uint32_t(m_params.wordBits);
    std::vector<uint8_t> buffer(words * 4 + 4);
    Tavik::CBitStreamO out(buffer.data(), words * uint32_t(m_params.wordBits));
    // Negative residuals go in as two's complement, so width must have room for the sign: -3 at
    // width 5 is 11101.
    for (size_t i = 0; i < residuals.size(); ++i)
        out.WriteBitsAt(uint32_t(i) * uint32_t(width), uint32_t(residuals[i]), uint32_t(width));
    std::vector<uint32_t> packed;
    const uint32_t bytesPerWord = uint32_t(m_params.wordBits) / 8;
    for (uint32_t w = 0; w < words; ++w) {
        uint32_t word = 0;
        for (uint32_t b = 0; b < bytesPerWord; ++b)
            word = word << 8 | buffer[w * bytesPerWord + b];
        packed.push_back(word);
    }
    return packed;
}

CHandFrames& CHandFrames::Word(uint32_t word)
{
    // Most significant byte first, and only wordBits of the word: with 24 bits, 0x123456 becomes
    // 12 34 56 and a top byte would be dropped.
    for (int32_t shift = m_params.wordBits - 8; shift >= 0; shift -= 8)
        m_bytes.push_back(uint8_t(word >> shift));
    return *this;
}

CHandFrames& CHandFrames::Frame(bool restart, int32_t width, int32_t order, const std::vector<int32_t>& residuals,
                                bool loopMark)
{
    // The count in the header is of values over all channels, not frames. Order and width are not
    // checked here, which lets a test write a header the decoder has to refuse.
    Word(UD1::SFrameHeader{restart, width, loopMark, order, int32_t(residuals.size())}.Pack());
    for (uint32_t word : Pack(width, residuals))
        Word(word);
    return *this;
}

CHandFrames& CHandFrames::PerChannelFrame(int32_t width, const std::vector<int32_t>& residuals)
{
    Word(UD1::SFrameHeader{true, width, false, 0, int32_t(residuals.size())}.Pack());
    std::vector<int32_t> left;
    std::vector<int32_t> right;
    // Even places are the left channel's, so an odd count gives the left one value more.
    for (size_t i = 0; i < residuals.size(); ++i)
        (i % 2 == 0 ? left : right).push_back(residuals[i]);
    const std::vector<uint32_t> leftWords = Pack(width, left);
    const std::vector<uint32_t> rightWords = Pack(width, right);
    // The channels' whole words take turns while both have some, the left's first; then the
    // rest of the left's, then the right's; the partial words last, the left's first.
    const size_t leftWhole = uint32_t(width) * uint32_t(left.size()) / uint32_t(m_params.wordBits);
    const size_t rightWhole = uint32_t(width) * uint32_t(right.size()) / uint32_t(m_params.wordBits);
    const size_t turns = std::min(leftWhole, rightWhole);
    for (size_t w = 0; w < turns; ++w)
        Word(leftWords[w]).Word(rightWords[w]);
    for (size_t w = turns; w < leftWhole; ++w)
        Word(leftWords[w]);
    for (size_t w = turns; w < rightWhole; ++w)
        Word(rightWords[w]);
    // Pack rounds up where leftWhole rounds down, so at most one word is left over. Seven values
    // of width 5 leave 3 bits for a second 32-bit word; 32 values fill five words exactly and
    // leave none.
    if (leftWords.size() > leftWhole)
        Word(leftWords[leftWhole]);
    if (rightWords.size() > rightWhole)
        Word(rightWords[rightWhole]);
    return *this;
}

CHandFrames& CHandFrames::Terminator(int32_t channels)
{
    return Word(UD1::SFrameHeader::Terminator(m_params, channels).Pack());
}

std::unique_ptr<CSmpStreamMemory> MakeStroke(const SStrokeSpec& spec)
{
    auto stream = std::make_unique<CSmpStreamMemory>();
    // 14 bits give 8191, and the noise below reaches one further down, to -8192. The shift needs
    // bits from 1 to 31.
    const int32_t amplitude = (1 << (spec.bits - 1)) - 1;
    std::mt19937 random(spec.seed);
    std::uniform_int_distribution<int32_t> noise(-amplitude - 1, amplitude);
    int32_t peak = 0;
    for (int32_t frame = 0; frame < spec.frames; ++frame) {
        for (int32_t channel = 0; channel < spec.channels; ++channel) {
            int32_t value = 0;
            if (spec.signal == SIGNAL_SINE)
                value = int32_t(std::lround(amplitude * 0.9 * std::sin(frame * (0.031 + 0.017 * channel))));
            else if (spec.signal == SIGNAL_NOISE)
                value = noise(random);
            stream->Push(value);
            // Strictly greater, so the first of equal magnitudes stays, with its sign; a stroke
            // without values keeps 0.
            if (std::abs(value) > std::abs(peak))
                peak = value;
        }
    }
    SSmpHeader header;
    header.rate = 44100;
    header.channels = spec.channels;
    header.bits = spec.bits;
    // The header counts values, not frames, hence the products with channels. Without a loop,
    // loopStart equals end.
    header.end = spec.frames * spec.channels;
    header.loopStart = spec.looped ? spec.loopStart * spec.channels : header.end;
    header.firstEnd = spec.firstEnd * spec.channels;
    header.level = peak;
    header.peak = peak;
    stream->SetHeader(header);
    return stream;
}
