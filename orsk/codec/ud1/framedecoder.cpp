#include "orsk/codec/ud1/framedecoder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>


#include "orsk/codec/binstream.h"
#include "orsk/codec/hugepages.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/smpstream.h"
#include "orsk/codec/splitrun.h"
#include "orsk/codec/ud1/bounds.h"
#include "orsk/codec/ud1/differencesteps.h"
#include "orsk/codec/ud1/frameheader.h"
#include "orsk/codec/ud1/pieceschedule.h"
#include "orsk/codec/ud1/predictor.h"
#include "orsk/codec/ud1/residualwords.h"
#include "orsk/codec/ud1/split.h"
#include "orsk/codec/ud1/widesteps.h"

namespace Orsk::Codec::UD1 {

static_assert(std::tuple_size_v<TChannelHistories> == size_t(CFrameDecoder::kMaxChannels),
              "a piece's histories hold every channel a stroke may have");

std::string CFrameDecoder::GetResultText(EResult result)
{
    switch (result) {
    case RESULT_OK:
        return "Frames decoded";
    case RESULT_TRUNCATED:
        return "The sample data ends inside a frame";
    case RESULT_BAD_HEADER:
        return "A frame header is not valid";
    case RESULT_BAD_ORDER:
        return "A frame names a predictor order that does not exist";
    case RESULT_BAD_CHANNELS:
        return "The sample has more channels than can be decoded";
    }
    return "Unknown frame decoding result";
}

namespace {

// A big-endian word of 3 or 4 bytes.
template <int32_t Bytes>
uint32_t LoadWord(const uint8_t* p)
{
    if constexpr (Bytes == 4)
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    else
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

uint32_t LoadWord(const uint8_t* p, int32_t bytes) { return bytes == 4 ? LoadWord<4>(p) : LoadWord<3>(p); }

// Residuals of width bits one after another, sign-extended, from words of Bytes bytes; it
// reads a word at a time, so it may read into the word behind the last residual.
template <int32_t Bytes>
class CResidualReader {
public:
    CResidualReader(const uint8_t* words, int32_t width) : m_words(words), m_width(width), m_up(32 - width) {}

    int32_t Next()
    {
        if (m_bits < m_width) {
            m_acc = m_acc << (Bytes * 8) | LoadWord<Bytes>(m_words);
            m_words += Bytes;
            m_bits += Bytes * 8;
        }
        m_bits -= m_width;
        return int32_t(uint32_t(m_acc >> m_bits) << m_up) >> m_up;
    }

private:
    const uint8_t* m_words;
    uint64_t m_acc = 0;
    int32_t m_bits = 0;
    const int32_t m_width;
    const int32_t m_up;
};

// count residuals of width bits packed into words of Bytes bytes from words, which hold
// all the words the frame has; the wide steps read no byte at or past limit, and where they
// stop inside a word, the rest goes on a word at a time from that byte, reading at most
// into the header behind the frame.
template <int32_t Bytes>
void Unpack(const uint8_t* words, const uint8_t* limit, int32_t width, int32_t count, int32_t* residuals)
{
    int32_t i = UnpackBlocks(words, limit, width, count, residuals);
    CResidualReader<Bytes> reader(words + i / 8 * width, width);
    for (; i < count; ++i)
        residuals[i] = reader.Next();
}

// Prediction of one order over a frame of one or two interleaved channels: the residuals
// become the values in place; arithmetic wraps at 32 bits, as the instrument's does. The
// predictor of order n makes a residual the n-th difference of its channel's values, so
// each value is its residual summed up n times over: n additions, each waiting only for
// the one before, where the predictor's weighted sum of the previous n values waits for a
// product of the value just made. Wrapping alike, both give the same values.
// sums[c][k]: the k-th difference of channel c at its last value before a frame, from its
// history (most recent first).
// One residual summed into a channel's running sums, the highest order first; answers the
// value. T is one channel's word or both channels' side by side.
template <int32_t Order, typename T>
T SumUp(T (&sums)[Order], T carry)
{
#pragma GCC unroll 8
    for (int32_t k = Order - 1; k >= 0; --k) {
        sums[k] += carry;
        carry = sums[k];
    }
    return carry;
}

template <int32_t Order, int32_t Channels>
void HistorySums(const std::array<std::array<int32_t, 7>, 2>& history, uint32_t (&sums)[Channels][Order])
{
    for (int32_t c = 0; c < Channels; ++c) {
        uint32_t d[Order];
        for (int32_t i = 0; i < Order; ++i)
            d[i] = uint32_t(history[size_t(c)][size_t(i)]);
        for (int32_t k = 0; k < Order; ++k) {
            sums[c][k] = d[0];
            for (int32_t i = 0; i + 1 < Order - k; ++i)
                d[i] -= d[i + 1];
        }
    }
}

// Two channels' values side by side in one register: a pair takes Order additions, where
// the channels one after the other take twice as many, and the sums of each order stay in
// a register of their own.
using TChannelPair = uint32_t __attribute__((vector_size(8)));

template <int32_t Order>
void PredictPairs(const uint32_t (&sums)[2][Order], int32_t* values, int32_t count)
{
    TChannelPair pairSums[Order];
    for (int32_t k = 0; k < Order; ++k)
        pairSums[k] = TChannelPair{sums[0][k], sums[1][k]};
    int32_t j = 0;
    for (; j + 2 <= count; j += 2) {
        TChannelPair residuals;
        std::memcpy(&residuals, values + j, sizeof residuals);
        const TChannelPair pair = SumUp(pairSums, residuals);
        std::memcpy(values + j, &pair, sizeof pair);
    }
    // The first channel's value of a last, short round.
    if (j < count) {
        uint32_t carry = uint32_t(values[j]);
        for (int32_t k = Order - 1; k >= 0; --k)
            carry += pairSums[k][0];
        values[j] = int32_t(carry);
    }
}

template <int32_t Order, int32_t Channels>
void PredictFrame(const std::array<std::array<int32_t, 7>, 2>& history, int32_t* values, int32_t count)
{
    if constexpr (Order == 0) {
        static_cast<void>(history);
        static_cast<void>(values);
        static_cast<void>(count);
    } else {
        uint32_t sums[Channels][Order];
        HistorySums(history, sums);
        if constexpr (Channels == 2) {
            PredictPairs<Order>(sums, values, count);
        } else {
            for (int32_t j = 0; j < count; ++j)
                values[j] = int32_t(SumUp(sums[0], uint32_t(values[j])));
        }
    }
}

template <int32_t Channels, int32_t... Orders>
void PredictOrder(int32_t order, const std::array<std::array<int32_t, 7>, 2>& history, int32_t* values, int32_t count,
                  std::integer_sequence<int32_t, Orders...>)
{
    ((order == Orders ? PredictFrame<Orders, Channels>(history, values, count) : void()), ...);
}

// Each channel's history after a frame: its last seven values, most recent first, with
// older ones from before the frame when the frame holds fewer.
template <int32_t Channels>
void KeepHistory(std::array<std::array<int32_t, 7>, 2>& history, const int32_t* values, int32_t count)
{
    if (count >= 7 * Channels) {
        // Nearly every frame: each channel's seven last values are all in it, at places
        // known when compiled once its last value is found.
        for (int32_t c = 0; c < Channels; ++c) {
            const int32_t* last = values + c + (count - c - 1) / Channels * Channels;
#pragma GCC unroll 7
            for (int32_t k = 0; k < 7; ++k)
                history[size_t(c)][size_t(k)] = last[-k * Channels];
        }
        return;
    }
    for (int32_t c = 0; c < Channels && c < count; ++c) {
        std::array<int32_t, 7>& h = history[size_t(c)];
        const int32_t mine = (count - c + Channels - 1) / Channels;
        const int32_t kept = std::min(mine, 7);
        for (int32_t k = 6; k >= kept; --k)
            h[size_t(k)] = h[size_t(k - kept)];
        for (int32_t k = 0; k < kept; ++k)
            h[size_t(k)] = values[c + (mine - 1 - k) * Channels];
    }
}

// A frame's values are counted out to the channels once per frame: with the channels known
// when compiled, that is a shift, not a division waiting in front of every frame's history.
void KeepHistory(std::array<std::array<int32_t, 7>, 2>& history, const int32_t* values, int32_t count,
                 int32_t channels)
{
    if (channels == 2)
        KeepHistory<2>(history, values, count);
    else
        KeepHistory<1>(history, values, count);
}

// A frame's values, decoded before they are stored in 16 bits: one per thread, reused by
// every stroke the thread decodes.
std::vector<int32_t>& FrameScratch()
{
    thread_local std::vector<int32_t> scratch;
    return scratch;
}

// Each channel's words of a restart frame side by side, with room for one more, and each
// channel's residuals: one per thread, so that a file of thousands of short strokes does
// not allocate them for every stroke.
struct SPerChannelScratch {
    std::array<std::vector<uint8_t>, CFrameDecoder::kMaxChannels> words;
    std::array<std::vector<int32_t>, CFrameDecoder::kMaxChannels> residuals;
};

SPerChannelScratch& PerChannelScratch()
{
    thread_local SPerChannelScratch scratch;
    return scratch;
}

// Copies the words of a frame, in the runs they were written in, from words to the channel
// each belongs to.
template <int32_t Bytes>
void GatherWords(const uint8_t* words, const SPerChannelRuns& runs, std::array<uint8_t*, CFrameDecoder::kMaxChannels>& to)
{
    for (int64_t turn = 0; turn < runs.turns; ++turn) {
        std::memcpy(to[0], words, Bytes);
        std::memcpy(to[1], words + Bytes, Bytes);
        to[0] += Bytes;
        to[1] += Bytes;
        words += 2 * Bytes;
    }
    for (size_t channel = 0; channel < to.size(); ++channel) {
        const auto bytes = size_t(runs.rest[channel]) * Bytes;
        std::memcpy(to[channel], words, bytes);
        to[channel] += bytes;
        words += bytes;
    }
    for (size_t channel = 0; channel < to.size(); ++channel) {
        if (runs.partial[channel]) {
            std::memcpy(to[channel], words, Bytes);
            to[channel] += Bytes;
            words += Bytes;
        }
    }
}

// Frames read are reported done with in steps of at least this many bytes. Each stroke
// under way holds what it has read and not yet reported: with a thread on each of eight
// strokes, a step of a megabyte kept one to two megabytes more at the peak than this one
// does, which costs a few per cent more time spent reporting.
constexpr uint32_t kConsumedStep = 1u << 18;

// The residual at index of a frame's words, which hold width-bit fields one after another,
// most significant bit first. Reads the four bytes from the field's first: at most into the
// header behind the frame, as the unpacking does.
int32_t ResidualAt(const uint8_t* words, int32_t index, int32_t width)
{
    const uint32_t bit = uint32_t(index) * uint32_t(width);
    const uint32_t word = LoadWord<4>(words + bit / 8);
    return int32_t(word << (bit % 8)) >> (32 - width);
}

// Each channel's backward differences of orders 0 to 6 at its last value, carried over a
// frame in which every channel holds seven values or more, without a value being decoded:
// those below the frame's order are its running sums, advanced over all its residuals by
// the wide steps, and those from its order up follow from its last residuals alone, its
// order-th difference being its residual. Finding a piece's ends this way decodes no
// frame's last values, which took a third of the finding.
template <int32_t Bytes, int32_t Order, int32_t Channels>
void FrameDifferences(std::array<std::array<uint32_t, 7>, 2>& d, const uint8_t* words, const uint8_t* limit,
                      int32_t width, int32_t count)
{
    if constexpr (Order > 0) {
        uint32_t sums[Channels][Order];
        for (int32_t c = 0; c < Channels; ++c)
            for (int32_t k = 0; k < Order; ++k)
                sums[c][k] = d[size_t(c)][size_t(k)];
        // The wide steps take whole blocks, reading no byte at or past limit; the rest goes
        // one at a time and may read into the header behind the frame, as Unpack does.
        int32_t j = AdvanceSums(Order, Channels, words, limit, width, count, &sums[0][0]);
        CResidualReader<Bytes> reader(words + j / 8 * width, width);
        for (; j < count; ++j)
            SumUp(sums[j % Channels], uint32_t(reader.Next()));
        for (int32_t c = 0; c < Channels; ++c)
            for (int32_t k = 0; k < Order; ++k)
                d[size_t(c)][size_t(k)] = sums[c][k];
    } else {
        static_cast<void>(limit);
    }
    // The m-th difference of the residuals at the last one is the sum over i of
    // (-1)^i C(m, i) times the residual i before it: each from the residuals alone, where
    // differencing them level by level made each level wait for the one before.
    static constexpr int32_t kSignedChoose[7][7] = {{1},
                                                     {1, -1},
                                                     {1, -2, 1},
                                                     {1, -3, 3, -1},
                                                     {1, -4, 6, -4, 1},
                                                     {1, -5, 10, -10, 5, -1},
                                                     {1, -6, 15, -20, 15, -6, 1}};
    for (int32_t c = 0; c < Channels; ++c) {
        const int32_t last = c + (ChannelValues(count, Channels, c) - 1) * Channels;
        uint32_t residuals[7];
        for (int32_t i = 0; i < 7 - Order; ++i)
            residuals[i] = uint32_t(ResidualAt(words, last - i * Channels, width));
        for (int32_t m = 0; m < 7 - Order; ++m) {
            uint32_t sum = 0;
            for (int32_t i = 0; i <= m; ++i)
                sum += uint32_t(kSignedChoose[m][i]) * residuals[i];
            d[size_t(c)][size_t(Order + m)] = sum;
        }
    }
}

template <int32_t Bytes, int32_t Channels, int32_t... Orders>
void DifferencesOrder(int32_t order, std::array<std::array<uint32_t, 7>, 2>& d, const uint8_t* words,
                      const uint8_t* limit, int32_t width, int32_t count, std::integer_sequence<int32_t, Orders...>)
{
    ((order == Orders ? FrameDifferences<Bytes, Orders, Channels>(d, words, limit, width, count) : void()), ...);
}

// The words that count residuals of width bits take in words of Bytes bytes: the divisor
// a constant, the walk from header to header waits for a multiplication, not a division.
template <int32_t Bytes>
int32_t WordsOf(int32_t width, int32_t count)
{
    return int32_t((uint32_t(width) * uint32_t(count) + Bytes * 8 - 1) / (Bytes * 8));
}

// What a walk that only checks and counts the frames does with each.
struct SCountOnly {
    bool Fits(uint64_t) const { return true; }
    void operator()(const SFrameHeader&, const uint8_t*, uint64_t) const {}
};

// What a walk that decodes frames does with each: frames that end within most values go to
// take.
template <typename TTake>
struct STakeUpTo {
    uint64_t most;
    TTake take;
    bool Fits(uint64_t values) const { return values <= most; }
    void operator()(const SFrameHeader& header, const uint8_t* words, uint64_t values) { take(header, words, values); }
};

// A stroke's first values are decoded while its headers are walked, into the thread's
// frame buffer, up to this many: a stroke of a few thousand values, as most of a file of
// many samples are, is then walked once, not walked and decoded after, and stored in one
// step, without the bookkeeping of a store for each frame. As many as the largest frame
// holds, the size the buffer has anyway: twice as many saved a file of 357 strokes of
// 35,000 values each about 2 % of its decoding instructions, for 64 KB more memory in
// every thread that decodes.
constexpr uint64_t kStagedValues = SFrameHeader::kMaxCount;

// This thread's frame buffer, with room for at least values values; it only grows.
int32_t* FrameBuffer(size_t values)
{
    std::vector<int32_t>& scratch = FrameScratch();
    if (scratch.size() < values)
        scratch.resize(values);
    return scratch.data();
}

// How far ahead of a header the walk over the frames asks for the payload's bytes, a cache
// line at a time, in blocks of lines.
constexpr uint64_t kScanAhead = 4096;
constexpr uint64_t kLineBytes = 64;
constexpr uint64_t kPrefetchBlock = 1024;

// The headers lie far apart in a payload larger than the cache, each in a line the walk has
// not read: every line up to kScanAhead in front of position is asked for, a block of lines
// at a time once the walk comes within kScanAhead of prefetched, the last asked for, not one
// line in front of each header, which leaves most of the lines that hold the next headers to
// be waited for.
inline void PrefetchAhead(const uint8_t* data, uint32_t length, uint64_t position, uint64_t& prefetched)
{
    if (position + kScanAhead <= prefetched)
        return;
    prefetched = std::max(prefetched, position);
    // Whole blocks only: the last block's worth of the payload is not asked for.
    if (prefetched + kPrefetchBlock <= length) {
        for (uint64_t line = 0; line < kPrefetchBlock; line += kLineBytes)
            __builtin_prefetch(data + prefetched + line);
        prefetched += kPrefetchBlock;
    }
}

} // namespace

int32_t CFrameDecoder::FrameWords(const SFrameHeader& header, int32_t channels) const
{
    if (m_params.wordPerChannel != 0 && channels > 1 && header.restart)
        return PerChannelWords(header.width, header.count, channels, m_params.wordBits);
    return m_params.wordBits == 32 ? WordsOf<4>(header.width, header.count) : WordsOf<3>(header.width, header.count);
}

CFrameDecoder::EResult CFrameDecoder::Scan(const uint8_t* data, uint32_t base, uint32_t length, int32_t channels,
                                           SScan& scan, uint64_t until, const SHeaderSink& sink) const
{
    return Scan(data, base, length, channels, scan, until, sink, SCountOnly{});
}

template <typename TTake>
CFrameDecoder::EResult CFrameDecoder::Scan(const uint8_t* data, uint32_t base, uint32_t length, int32_t channels,
                                           SScan& scan, uint64_t until, const SHeaderSink& sink, TTake&& take) const
{
    // Most strokes are walked for their marks alone: those are compared in the walk's own
    // loop, not heard of through a call that makes it keep its place in memory.
    const auto scanWords = [&](auto notify) {
        return m_params.wordBits == 32 ? ScanWords<4>(data, base, length, channels, scan, until, notify, take)
                                       : ScanWords<3>(data, base, length, channels, scan, until, notify, take);
    };
    if (sink.marks != nullptr) {
        SHeaderMarks& marks = *sink.marks;
        return scanWords([&marks](uint32_t position, uint32_t values) {
            for (size_t mark = 0; mark < SHeaderMarks::kMarks; ++mark) {
                if (position == marks.at[mark]) {
                    marks.values[mark] = values;
                    marks.found |= 1u << mark;
                }
            }
        });
    }
    if (sink.each != nullptr && *sink.each)
        return scanWords([&each = *sink.each](uint32_t position, uint32_t values) { each(position, values); });
    return scanWords([](uint32_t, uint32_t) {});
}

template <int32_t Bytes, typename TNotify, typename TTake>
CFrameDecoder::EResult CFrameDecoder::ScanWords(const uint8_t* data, uint32_t base, uint32_t length,
                                                int32_t channels, SScan& scan, uint64_t until, TNotify&& notify,
                                                TTake&& take) const
{
    const bool perChannelSet = m_params.wordPerChannel != 0 && channels > 1;
    uint64_t position = scan.position;
    uint64_t values = scan.values;
    uint64_t prefetched = std::max(scan.prefetched, position);
    EResult result = RESULT_OK;
    for (; values < until;) {
        if (position + uint64_t(Bytes) > length) {
            result = RESULT_TRUNCATED;
            break;
        }
        // A frame header is a word.
        const uint32_t word = LoadWord<Bytes>(data + position);
        const SFrameHeader header = SFrameHeader::Unpack(word);
        if (!header.IsTerminator() && !take.Fits(values + uint64_t(header.count)))
            break;
        if (values <= UINT32_MAX)
            notify(uint32_t(base + position), uint32_t(values));
        position += uint64_t(Bytes);
        if (word >> 24 != 0) {
            result = RESULT_BAD_HEADER;
            break;
        }
        if (header.IsTerminator()) {
            scan.ended = true;
            break;
        }
        if (header.order > kMaxPredictorOrder) {
            result = RESULT_BAD_ORDER;
            break;
        }
        const int32_t words = perChannelSet && header.restart
                                  ? PerChannelWords(header.width, header.count, channels, Bytes * 8)
                                  : WordsOf<Bytes>(header.width, header.count);
        const uint64_t wordsAt = position;
        position += uint64_t(words) * uint64_t(Bytes);
        PrefetchAhead(data, length, position, prefetched);
        if (position > length) {
            result = RESULT_TRUNCATED;
            break;
        }
        // A frame is taken once the header behind it is in the input too: its unpacking may
        // read into that header, and without it the walk ends as truncated anyway.
        if (position + uint64_t(Bytes) <= length)
            take(header, data + wordsAt, values);
        values += uint64_t(header.count);
    }
    scan.position = position;
    scan.values = values;
    scan.prefetched = prefetched;
    return result;
}

// A channel's words side by side hold its residuals as one run of bits, as a frame's words
// hold the frame's: they are gathered so, then unpacked the way every other frame is.
void CFrameDecoder::ReadPerChannel(const uint8_t* words, int32_t width, int32_t count, int32_t channels,
                                   int32_t* residuals)
{
    const int32_t wordBits = m_params.wordBits;
    const size_t wordBytes = size_t(wordBits / 8);
    SPerChannelScratch& scratch = PerChannelScratch();
    std::array<uint8_t*, kMaxChannels> to{};
    std::array<int32_t, kMaxChannels> mine{};
    // Each channel's words with room behind them for the wide steps to take every whole
    // block, and the word the unpacking may read past the last. The buffers only grow: the
    // frames of a stroke come in a few sizes, and a buffer made smaller and larger again
    // would clear its bytes each time.
    for (int32_t channel = 0; channel < channels; ++channel) {
        mine[size_t(channel)] = ChannelValues(count, channels, channel);
        std::vector<uint8_t>& own = scratch.words[size_t(channel)];
        const size_t bytes = size_t(ResidualWords(width, mine[size_t(channel)], wordBits) + 1) * wordBytes;
        own.resize(std::max(own.size(), bytes + size_t(kWideReach)));
        to[size_t(channel)] = own.data();
    }
    const SPerChannelRuns runs = PerChannelRuns(width, count, channels, wordBits);
    if (wordBytes == 4)
        GatherWords<4>(words, runs, to);
    else
        GatherWords<3>(words, runs, to);
    for (int32_t channel = 0; channel < channels; ++channel) {
        const int32_t values = mine[size_t(channel)];
        std::vector<int32_t>& own = scratch.residuals[size_t(channel)];
        own.resize(std::max(own.size(), size_t(values)));
        const std::vector<uint8_t>& packed = scratch.words[size_t(channel)];
        // The unpacking may read a word past the last, as it reads into the header behind a
        // frame's words.
        std::fill_n(to[size_t(channel)], wordBytes, uint8_t(0));
        const uint8_t* const limit = packed.data() + packed.size();
        if (wordBytes == 4)
            Unpack<4>(packed.data(), limit, width, values, own.data());
        else
            Unpack<3>(packed.data(), limit, width, values, own.data());
    }
    // Only frames of two channels are packed per channel; channel 0 has as many values as
    // channel 1, or one more.
    const int32_t* first = scratch.residuals[0].data();
    const int32_t* second = scratch.residuals[1].data();
    int32_t k = 0;
    for (; k < mine[1]; ++k) {
        residuals[2 * k] = first[k];
        residuals[2 * k + 1] = second[k];
    }
    for (; k < mine[0]; ++k)
        residuals[2 * k] = first[k];
}

inline void CFrameDecoder::DecodeFrame(const SFrameHeader& header, const uint8_t* words, const uint8_t* limit,
                                int32_t channels, THistories& history, int32_t* frame)
{
    if (m_params.wordPerChannel != 0 && channels > 1 && header.restart)
        ReadPerChannel(words, header.width, header.count, channels, frame);
    else if (m_params.wordBits == 32)
        Unpack<4>(words, limit, header.width, header.count, frame);
    else
        Unpack<3>(words, limit, header.width, header.count, frame);
    const auto orders = std::make_integer_sequence<int32_t, kMaxPredictorOrder + 1>();
    if (channels == 2)
        PredictOrder<2>(header.order, history, frame, header.count, orders);
    else
        PredictOrder<1>(header.order, history, frame, header.count, orders);
    KeepHistory(history, frame, header.count, channels);
}

template <typename TStore>
void CFrameDecoder::DecodeFrames(const uint8_t* data, uint32_t at, uint32_t end, uint32_t values, int32_t channels,
                                 THistories& history, TStore&& store)
{
    const int32_t headerBytes = m_params.headerBits / 8;
    const int32_t wordBytes = m_params.wordBits / 8;
    int32_t* frame = FrameBuffer(SFrameHeader::kMaxCount);
    for (const uint8_t* p = data + at; p < data + end;) {
        const SFrameHeader header = SFrameHeader::Unpack(LoadWord(p, headerBytes));
        p += headerBytes;
        DecodeFrame(header, p, data + end, channels, history, frame);
        p += FrameWords(header, channels) * wordBytes;
        store(values, frame, header.count);
        values += uint32_t(header.count);
    }
}

void CFrameDecoder::FindEnds(const uint8_t* data, uint32_t at, uint32_t end, int32_t channels, SPieceEnds& ends)
{
    THistories& history = ends.histories;
    const int32_t headerBytes = m_params.headerBits / 8;
    const int32_t wordBytes = m_params.wordBits / 8;
    const bool perChannelSet = m_params.wordPerChannel != 0 && channels > 1;
    const auto orders = std::make_integer_sequence<int32_t, kMaxPredictorOrder + 1>();
    // From one frame that holds seven values of each channel to the next, the histories go
    // as their differences, which such a frame carries without decoding a value; they are
    // turned back into values before any other frame and at the piece's end.
    std::array<std::array<uint32_t, 7>, 2> differences{};
    bool asDifferences = false;
    const auto asHistories = [&] {
        if (asDifferences)
            for (int32_t c = 0; c < channels; ++c)
                history[size_t(c)] = FromDifferences(differences[size_t(c)]);
        asDifferences = false;
    };
    for (uint32_t next = at; at < end; at = next) {
        const uint8_t* p = data + at;
        const SFrameHeader header = SFrameHeader::Unpack(LoadWord(p, headerBytes));
        p += headerBytes;
        next = uint32_t(p - data) + uint32_t(FrameWords(header, channels) * wordBytes);
        // The piece's bytes may have been given back, and read as anything, once its values
        // are decoded on another thread: what is found then is not used, but the headers
        // must not lead outside the piece.
        if (next > end || header.order > kMaxPredictorOrder)
            break;
        ends.AddFrame(header.count, header.order, channels);
        const int32_t count = header.count;
        if ((perChannelSet && header.restart) || count < 7 * channels) {
            // Restart frames, and frames too short to hold each channel's whole history, are
            // rare enough to go the way of the values.
            asHistories();
            DecodeFrames(data, at, next, 0, channels, history, [](uint32_t, const int32_t*, int32_t) {});
            continue;
        }
        if (!asDifferences)
            for (int32_t c = 0; c < channels; ++c)
                differences[size_t(c)] = HistoryDifferences(history[size_t(c)], 7);
        asDifferences = true;
        const uint8_t* limit = data + end;
        const int32_t width = header.width;
        if (wordBytes == 4) {
            if (channels == 2)
                DifferencesOrder<4, 2>(header.order, differences, p, limit, width, count, orders);
            else
                DifferencesOrder<4, 1>(header.order, differences, p, limit, width, count, orders);
        } else {
            if (channels == 2)
                DifferencesOrder<3, 2>(header.order, differences, p, limit, width, count, orders);
            else
                DifferencesOrder<3, 1>(header.order, differences, p, limit, width, count, orders);
        }
    }
    asHistories();
}

CFrameDecoder::EResult CFrameDecoder::DecodeSplit(const uint8_t* data, uint32_t base, uint32_t size,
                                                  int32_t channels, CSmpStream& out, SScan& scan,
                                                  std::span<const SFrameAt> cuts,
                                                  const SHeaderSink& sink, int32_t& largest)
{
    // The walk goes on beside the threads that find the pieces' ends as the pieces come;
    // the values follow once the output has grown by the stroke's count.
    CSplit split(data, base, cuts.front().at, channels);
    for (size_t cut = 1; cut < cuts.size(); ++cut)
        split.Cut(cuts[cut]);
    // Only a listener gives the frames' pages back: without one they are held whatever the
    // pieces do.
    if (m_onConsumed)
        split.BoundByPages(kHugePageBytes);
    EResult result = RESULT_OK;
    std::vector<int32_t> local;
    CSmpStreamMemory* memory = nullptr;
    RunSplit(std::max(m_pieces, 2), [&](int32_t thread) {
        try {
            if (thread == 0) {
                result = WalkPieces(data, base, size, channels, scan, split, sink);
                if (result != RESULT_OK) {
                    split.GetSchedule().Abandon();
                    return;
                }
                const SOutput output = Grow(out, uint32_t(scan.values), local);
                memory = output.memory;
                split.Walked(output.narrow, output.values);
            }
            for (auto task = split.GetSchedule().Next(); task.kind != CSplit::TSchedule::TASK_NONE;
                 task = split.GetSchedule().Next())
                DecodePiece(split, task.kind == CSplit::TSchedule::TASK_VALUES, task.piece,
                            uint32_t(task.first), uint32_t(task.last), task.start);
        } catch (...) {
            split.GetSchedule().Abandon();
            throw;
        }
    });
    if (result != RESULT_OK)
        return result;
    largest = split.Finish(out);
    if (memory == nullptr)
        out.Append(local.data(), uint32_t(local.size()));
    return RESULT_OK;
}

CFrameDecoder::EResult CFrameDecoder::WalkPieces(const uint8_t* data, uint32_t base, uint32_t size,
                                                 int32_t channels, SScan& scan, CSplit& split,
                                                 const SHeaderSink& sink) const
{
    const uint32_t headerBytes = uint32_t(m_params.headerBits / 8);
    const SScan walkFrom = scan;
    while (!scan.ended) {
        // Pieces are cut at whole multiples of their values, which fall on the same places
        // of the output's huge pages whatever the frames' lengths.
        const uint64_t step = PieceStep(scan, base, walkFrom);
        const uint64_t until = (scan.values / step + 1) * step;
        const EResult result = Scan(data, base, size, channels, scan, until, sink);
        if (result != RESULT_OK)
            return result;
        if (scan.values > CSmpStreamMemory::kMaxValues)
            return RESULT_TRUNCATED;
        // The last piece ends in front of the terminator.
        split.Cut({uint32_t(scan.position) - (scan.ended ? headerBytes : 0), uint32_t(scan.values)});
    }
    return RESULT_OK;
}

uint64_t CFrameDecoder::PieceStep(const SScan& scan, uint32_t base, const SScan& from) const
{
    const uint64_t shorter = std::max<uint64_t>(1, m_pieceValues / kLastPieceDivisor);
    const uint64_t at = base + scan.position;
    if (m_expectedEnd <= at || scan.values <= from.values || scan.position <= from.position)
        return m_pieceValues;
    // The values left, at the bytes a value has taken so far, against the last stretch's.
    const uint64_t left = m_expectedEnd - at;
    const uint64_t stretch = uint64_t(std::max(m_pieces, 1)) * kLastPiecesPerThread * shorter;
    return left * (scan.values - from.values) < stretch * (scan.position - from.position) ? shorter : m_pieceValues;
}

void CFrameDecoder::DecodePiece(CSplit& split, bool values, size_t piece, uint32_t at, uint32_t end,
                                THistories history)
{
    if (!values) {
        SPieceEnds ends;
        FindEnds(split.GetData(), at, end, split.GetChannels(), ends);
        split.GetSchedule().Ended(piece, std::move(ends));
        return;
    }
    split.BringIn(piece);
    CSplit::SPieceStore store;
    store.first = split.ValuesBefore(piece);
    DecodeFrames(split.GetData(), at, end, store.first, split.GetChannels(), history,
                 [&](uint32_t first, const int32_t* frame, int32_t count) { split.Store(first, frame, count, store); });
    split.GetSchedule().Decoded(piece, history);
    split.Stored(piece, std::move(store));
    if (m_onConsumed)
        split.Done(piece, at, end, m_onConsumed);
}

CFrameDecoder::SOutput CFrameDecoder::Grow(CSmpStream& out, uint32_t count, std::vector<int32_t>& local)
{
    SOutput output;
    output.memory = out.AsMemory();
    output.narrow = output.memory != nullptr ? output.memory->GrowNarrow(count) : nullptr;
    if (output.narrow != nullptr) {
        FrameBuffer(SFrameHeader::kMaxCount);
    } else if (output.memory != nullptr) {
        output.values = output.memory->Grow(count);
    } else {
        local.resize(count);
        output.values = local.data();
    }
    return output;
}

CFrameDecoder::EResult
CFrameDecoder::Decode(CBinStream& in, int32_t channels, CSmpStream& out,
                      const std::function<void(uint32_t position, uint32_t values)>& beforeHeader, int32_t* peak)
{
    return DecodeWith(in, channels, out, {&beforeHeader, nullptr}, peak);
}

CFrameDecoder::EResult CFrameDecoder::Decode(CBinStream& in, int32_t channels, CSmpStream& out, SHeaderMarks& marks,
                                             int32_t* peak)
{
    return DecodeWith(in, channels, out, {nullptr, &marks}, peak);
}

CFrameDecoder::SInMemory CFrameDecoder::InMemory(CBinStream& in, std::vector<uint8_t>& copy)
{
    const uint32_t start = in.Tell();
    const uint32_t length = in.GetLength();
    SInMemory frames;
    frames.data = length != 0 ? in.GetBlock() : nullptr;
    if (frames.data == nullptr) {
        copy.resize(start < length ? length - start : 0);
        in.Seek(start);
        for (uint8_t& byte : copy)
            byte = in.ReadU8();
        frames.data = copy.data();
        frames.base = start;
    }
    frames.size = uint32_t(length - frames.base);
    frames.at = start >= frames.base && start - frames.base <= frames.size ? start - frames.base : frames.size;
    return frames;
}

CFrameDecoder::EResult CFrameDecoder::DecodeWith(CBinStream& in, int32_t channels, CSmpStream& out,
                                                 const SHeaderSink& sink, int32_t* peak)
{
    if (peak)
        *peak = 0;
    if (channels < 1 || channels > kMaxChannels)
        return RESULT_BAD_CHANNELS;
    m_history = {};

    std::vector<uint8_t> copy;
    const uint32_t length = in.GetLength();
    const auto [data, base, size, at] = InMemory(in, copy);

    SScan scan{at};
    if (m_pieces <= 1) {
        const EResult result = DecodeWhole(data, base, size, channels, out, scan, sink, peak);
        in.Seek(result == RESULT_OK ? uint32_t(base + scan.position) : length);
        return result;
    }
    // Where more threads may help, a stroke walked past two pieces' values before its end is
    // decoded in pieces. The first frame and the two pieces' cuts behind it: on the stack, as
    // most strokes are not cut at all.
    std::array<SFrameAt, 3> cuts{{{at, 0}}};
    EResult scanned = Scan(data, base, size, channels, scan, m_pieceValues, sink);
    if (scanned == RESULT_OK && !scan.ended) {
        cuts[1] = {uint32_t(scan.position), uint32_t(scan.values)};
        scanned = Scan(data, base, size, channels, scan, 2 * uint64_t(m_pieceValues), sink);
    }
    if (scanned == RESULT_OK && !scan.ended) {
        cuts[2] = {uint32_t(scan.position), uint32_t(scan.values)};
        int32_t largest = 0;
        scanned = DecodeSplit(data, base, size, channels, out, scan, cuts, sink, largest);
        if (scanned == RESULT_OK) {
            if (peak)
                *peak = largest;
            in.Seek(base + uint32_t(scan.position));
            return RESULT_OK;
        }
    }
    if (scanned != RESULT_OK || scan.values > CSmpStreamMemory::kMaxValues) {
        in.Seek(length);
        return scanned != RESULT_OK ? scanned : RESULT_TRUNCATED;
    }

    std::vector<int32_t> local;
    const SOutput output = Grow(out, uint32_t(scan.values), local);
    int32_t largest = 0;
    const uint8_t* end = DecodeInOrder(data, data + size, base, at, 0, channels, output.memory, output.narrow,
                                       output.values, peak != nullptr ? &largest : nullptr);
    if (output.memory == nullptr)
        out.Append(local.data(), uint32_t(local.size()));
    if (peak)
        *peak = largest;
    in.Seek(uint32_t(base + (end - data)));
    return RESULT_OK;
}

int32_t CFrameDecoder::StoreStaged(const int32_t* values, uint32_t count, SOutput& output, bool findPeak)
{
    SBounds bounds;
    if (output.narrow != nullptr) {
        bounds = StoreNarrow(values, int32_t(count), output.narrow);
        if (!bounds.FitNarrow()) {
            // A value beyond 16 bits: the stroke is held in 32.
            output.values = output.memory->Widen(0);
            output.narrow = nullptr;
            std::copy_n(values, count, output.values);
        }
    } else {
        bounds = Bounds(values, int32_t(count));
        std::copy_n(values, count, output.values);
    }
    if (!findPeak)
        return 0;
    // Looked for in 16 bits where the values are held so: twice as many compared at a time.
    return output.narrow != nullptr ? FirstOfMagnitude(output.narrow, int32_t(count), Magnitude(bounds))
                                    : FirstOfMagnitude(values, int32_t(count), Magnitude(bounds));
}

CFrameDecoder::EResult CFrameDecoder::DecodeWhole(const uint8_t* data, uint32_t base, uint32_t size,
                                                  int32_t channels, CSmpStream& out, SScan& scan,
                                                  const SHeaderSink& sink, int32_t* peak)
{
    const uint8_t* const limit = data + size;
    const auto first = uint32_t(scan.position);
    int32_t* const staged = FrameBuffer(size_t(kStagedValues));
    const auto decodeFrame = [&](const SFrameHeader& header, const uint8_t* words, uint64_t before) {
        DecodeFrame(header, words, limit, channels, m_history, staged + before);
    };
    EResult result = Scan(data, base, size, channels, scan, UINT64_MAX, sink,
                          STakeUpTo<decltype(decodeFrame)&>{kStagedValues, decodeFrame});
    if (result != RESULT_OK)
        return result;
    const auto stagedCount = uint32_t(scan.values);
    const auto stoppedAt = uint32_t(scan.position);
    const bool whole = scan.ended;
    if (!whole) {
        result = Scan(data, base, size, channels, scan, UINT64_MAX, sink);
        if (result != RESULT_OK)
            return result;
    }
    if (scan.values > CSmpStreamMemory::kMaxValues)
        return RESULT_TRUNCATED;

    std::vector<int32_t> local;
    SOutput output = Grow(out, uint32_t(scan.values), local);
    // Growing the output may have grown the thread's frame buffer, moving the staged values.
    const int32_t* const values = FrameScratch().data();
    int32_t largest = StoreStaged(values, stagedCount, output, peak != nullptr);
    if (!whole) {
        // The rest, one frame after another from where the staging stopped, into the output;
        // its peak counts where it passes the staged values'. The staged frames' bytes are
        // done with, in front of the rest's.
        if (m_onConsumed && stoppedAt > first)
            m_onConsumed(base + first, stoppedAt - first);
        int32_t rest = 0;
        DecodeInOrder(data, limit, base, stoppedAt, stagedCount, channels, output.memory, output.narrow,
                      output.values, peak != nullptr ? &rest : nullptr);
        if (std::llabs(int64_t(rest)) > std::llabs(int64_t(largest)))
            largest = rest;
    }
    if (output.memory == nullptr)
        out.Append(local.data(), uint32_t(local.size()));
    if (peak)
        *peak = largest;
    return RESULT_OK;
}

// Decodes the frames from at to the terminator one after another, into the output or, where
// it holds 16 bits, through this thread's frame; answers the place after the terminator.
const uint8_t* CFrameDecoder::DecodeInOrder(const uint8_t* data, const uint8_t* limit, uint32_t base, uint32_t at,
                                            uint32_t decoded, int32_t channels, CSmpStreamMemory* memory,
                                            int16_t* narrow, int32_t* values, int32_t* largestOut)
{
    const int32_t headerBytes = m_params.headerBits / 8;
    const int32_t wordBytes = m_params.wordBits / 8;
    const uint8_t* p = data + at;
    const uint8_t* unreported = p;
    // The frame that first holds the largest magnitude so far: the peak is looked for in it
    // once the stroke is decoded, not in every frame that passes the one before, which at the
    // start of a stroke most do.
    int64_t largest = 0;
    uint32_t largestAt = 0;
    int32_t largestCount = 0;
    // Where a frame is decoded before it is stored in 16 bits: the thread's own, found once.
    int32_t* const scratch = FrameScratch().data();
    for (;;) {
        if (m_onConsumed && uint32_t(p - unreported) >= kConsumedStep) {
            m_onConsumed(uint32_t(base + (unreported - data)), uint32_t(p - unreported));
            unreported = p;
        }
        const SFrameHeader header = SFrameHeader::Unpack(LoadWord(p, headerBytes));
        p += headerBytes;
        if (header.IsTerminator())
            break;
        int32_t* frame = narrow != nullptr ? scratch : values + decoded;
        DecodeFrame(header, p, limit, channels, m_history, frame);
        p += FrameWords(header, channels) * wordBytes;
        const SBounds bounds =
            narrow != nullptr ? StoreNarrow(frame, header.count, narrow + decoded) : Bounds(frame, header.count);
        if (narrow != nullptr && !bounds.FitNarrow()) {
            // A value beyond 16 bits: the stroke goes on in 32.
            values = memory->Widen(decoded);
            narrow = nullptr;
            std::copy_n(frame, header.count, values + decoded);
        }
        if (const int64_t magnitude = Magnitude(bounds); magnitude > largest) {
            largest = magnitude;
            largestAt = decoded;
            largestCount = header.count;
        }
        decoded += uint32_t(header.count);
    }
    if (largestOut) {
        *largestOut = narrow != nullptr ? FirstOfMagnitude(narrow + largestAt, largestCount, largest)
                                        : FirstOfMagnitude(values + largestAt, largestCount, largest);
    }
    return p;
}

} // namespace Orsk::Codec::UD1
