#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/ud1/frameat.h"
#include "orsk/codec/ud1/pieceends.h"
#include "orsk/codec/ud1/predictor.h"


namespace Orsk::Codec {
class CBinStream;
class CSmpStream;
class CSmpStreamMemory;
}

namespace Orsk::Codec::UD1 {
class CSplit;
struct SFrameHeader;

// Turns one stroke's frames back into sample values. The decoder is the decode state of
// one stroke: two channel histories; what a frame needs besides is kept per thread.
//
// Corrupt frames end the stroke with a result, never with a read outside the input: frames
// that run past the input's end are reported as truncated.
//
// The frames are read straight from memory (a stream over a block in memory hands its
// block over; any other stream is read into one first). On one thread, a stroke's first
// frames are unpacked and predicted as their headers are walked, into a buffer of the
// thread's own, and once the walk ends, the output grows once by the stroke's value count
// and takes them in one step, in 16 bits where it holds values so and all of them fit, in
// 32 otherwise. The rest of a stroke longer than that buffer, and a stroke that several
// threads may share, is walked to its end first, then unpacked and predicted frame by frame
// into the output, those held in 16 bits through a frame of the thread's own, going on in 32
// bits from the first value that does not fit. A long stroke on several threads is cut into
// pieces while its headers are walked, where each piece starts being all the walk keeps:
// the other threads find what each piece leaves from zero histories meanwhile, going from
// header to header through its frames themselves, the true histories in front of each
// piece follow from those, and once the output has grown every piece is decoded once,
// straight into it.
class CFrameDecoder {
public:
    enum EResult {
        RESULT_OK = 0,
        RESULT_TRUNCATED = 1,    // the frames run past the end of the input
        RESULT_BAD_HEADER = 2,   // a 32-bit frame header with its top byte set
        RESULT_BAD_ORDER = 3,    // a predictor order above 7
        RESULT_BAD_CHANNELS = 4, // a stroke of other than one or two channels
    };
    static std::string GetResultText(EResult result);

    static constexpr int32_t kMaxChannels = 2;

    explicit CFrameDecoder(const SCodecParams& params) : m_params(params) {}

    // A long stroke is decoded by several threads in pieces of this many values, cut at
    // its multiples from the stroke's first value: a piece's values fill half a huge page
    // of 16-bit output, so where the output begins on a huge page (a long stroke's block of
    // its own does), no more than two threads write into one, and the first to come brings
    // it in for both. Pieces of a whole huge page would hold more of the loaded file at
    // once, each piece's bytes going back only when it is done. The pieces are many enough
    // for the threads to even out, and each small enough that its ends and then its values
    // are found while its frames are in the cache.
    static constexpr uint32_t kPieceValues = 1u << 19;
    // The stroke's last stretch, this many pieces a thread, is cut into pieces of a quarter
    // as many values. The pieces under way as the decode ends hold the loaded file's last
    // huge pages while nearly all the values are written: in pieces of the full length, a
    // stroke of 50 MB of values decoded on eight threads peaked at 1.15 times its values
    // (the median of 15 runs), in these at 1.08. A stretch of three short pieces a thread
    // did not do it: the full pieces in front of it were still under way when its last
    // values were written.
    static constexpr uint32_t kLastPiecesPerThread = 8;
    static constexpr uint32_t kLastPieceDivisor = 4;

    // How many threads may decode one long stroke together; the values are the same
    // whatever the count.
    void SetPieces(int32_t pieces) { m_pieces = pieces; }
    // Pieces of another length, above 0: a test's short strokes are cut into many.
    void SetPieceValues(uint32_t values) { m_pieceValues = values; }
    // Where in the input the stroke's frames are expected to end (its section's end), for
    // the pieces of its last stretch; 0, or a place that is wrong, only cuts them otherwise.
    void SetExpectedEnd(uint32_t at) { m_expectedEnd = at; }
    // Hears, while the frames decode, of ranges of the input (where they start and how many
    // bytes) whose bytes the stroke's values no longer need: one call at a time, front to
    // back on one thread, in the order the pieces are done on several. With a listener, the
    // pieces' values start only while the output's pages they bring in and the pages of
    // frames still held stay within the stroke's values and a small share beyond them.
    void SetOnConsumed(std::function<void(uint32_t at, uint32_t bytes)> onConsumed)
    {
        m_onConsumed = std::move(onConsumed);
    }

    // Decodes frames from the input's position up to and including the terminator and
    // appends the values to out (channels interleaved); the input is left behind the
    // terminator. beforeHeader, when given, is called with the input position in front of
    // every header, the terminator's too, and the count of values in front of it, in the
    // headers' order as they are checked (so perhaps before a failure is found). peak,
    // when given, receives the decoded value of largest magnitude (the first of them; 0
    // for none). The histories start at zero for every stroke. A failed decode leaves the
    // output with as many values as it had, or more.
    EResult Decode(CBinStream& in, int32_t channels, CSmpStream& out,
                   const std::function<void(uint32_t position, uint32_t values)>& beforeHeader = {},
                   int32_t* peak = nullptr);

    // The values in front of the frame headers at a few input positions: all a stroke's
    // reader needs of its headers, found without a call for every header.
    struct SHeaderMarks {
        static constexpr size_t kMarks = 3;
        std::array<uint64_t, kMarks> at{};
        // Bit i is set once the header at at[i] is checked, values[i] then holding the
        // values in front of it.
        uint32_t found = 0;
        std::array<uint32_t, kMarks> values{};
        static constexpr uint32_t kAllFound = (1u << kMarks) - 1;
    };
    // Decode, telling marks of the headers at its positions instead of beforeHeader of each.
    EResult Decode(CBinStream& in, int32_t channels, CSmpStream& out, SHeaderMarks& marks, int32_t* peak = nullptr);

private:
    using THistory = TChannelHistory;
    using THistories = TChannelHistories;

    using TBeforeHeader = std::function<void(uint32_t position, uint32_t values)>;
    // Who hears of the headers walked: a listener of each, the marks, or nobody.
    struct SHeaderSink {
        const TBeforeHeader* each = nullptr;
        SHeaderMarks* marks = nullptr;
    };
    // Where a walk over the frame headers stands: the next header's place and the values in
    // front of it, or, once the terminator is passed, the place behind it.
    struct SScan {
        uint64_t position = 0;
        uint64_t values = 0;
        bool ended = false;
        // The payload in front of this is asked for already.
        uint64_t prefetched = 0;
    };
    // Where the decoded values go.
    struct SOutput {
        CSmpStreamMemory* memory = nullptr;
        int16_t* narrow = nullptr;
        int32_t* values = nullptr;
    };

    // A stroke's frames in memory: base is the input position of data[0], size the bytes
    // from there, at the place of the first frame in data.
    struct SInMemory {
        const uint8_t* data = nullptr;
        uint32_t base = 0;
        uint32_t size = 0;
        uint32_t at = 0;
    };

    EResult DecodeWith(CBinStream& in, int32_t channels, CSmpStream& out, const SHeaderSink& sink, int32_t* peak);
    // The frames from the input's position on: the stream's own block, or what is left of
    // the stream read into copy.
    static SInMemory InMemory(CBinStream& in, std::vector<uint8_t>& copy);
    // Stores the values staged while the headers were walked at the front of the output,
    // which goes on in 32 bits from there where one does not fit 16; answers their peak as
    // Decode does when findPeak says so, 0 otherwise.
    static int32_t StoreStaged(const int32_t* values, uint32_t count, SOutput& output, bool findPeak);
    // Checks the frame headers from scan's place and counts their values, up to the
    // terminator or to the first header with until values or more in front of it, whichever
    // comes first, and tells sink of each header checked (base is the input position of
    // data[0]).
    EResult Scan(const uint8_t* data, uint32_t base, uint32_t length, int32_t channels, SScan& scan,
                 uint64_t until, const SHeaderSink& sink) const;
    // Scan that hands each frame checked to take as well: take.Fits(values) tells whether
    // a frame that ends with that many values in front of its end may be taken, the walk
    // stopping in front of the first that may not; take(header, words, values) takes a
    // frame, its words and the values in front of it.
    template <typename TTake>
    EResult Scan(const uint8_t* data, uint32_t base, uint32_t length, int32_t channels, SScan& scan,
                 uint64_t until, const SHeaderSink& sink, TTake&& take) const;
    // Scan with headers and words of Bytes bytes; notify(position, values) hears of each
    // header checked.
    template <int32_t Bytes, typename TNotify, typename TTake>
    EResult ScanWords(const uint8_t* data, uint32_t base, uint32_t length, int32_t channels, SScan& scan,
                      uint64_t until, TNotify&& notify, TTake&& take) const;
    // Decodes a stroke whose frames are not cut into pieces: its first frames while they are
    // walked, into the thread's frame buffer, and the rest, when they do not fit there, as
    // a walk to the end and then one by one into the output; answers the result and, in
    // scan, the place behind the terminator.
    EResult DecodeWhole(const uint8_t* data, uint32_t base, uint32_t size, int32_t channels, CSmpStream& out,
                        SScan& scan, const SHeaderSink& sink, int32_t* peak);
    // The words that a frame with this header takes, its header not counted.
    int32_t FrameWords(const SFrameHeader& header, int32_t channels) const;
    // The output grown once by count values, in 16 bits where it holds them so; an output
    // not in memory gets them from local once they are decoded.
    static SOutput Grow(CSmpStream& out, uint32_t count, std::vector<int32_t>& local);
    // Unpacks and predicts one frame, its words at words (limit the end of the input), into
    // frame from the histories given, which are left as they are after the frame.
    void DecodeFrame(const SFrameHeader& header, const uint8_t* words, const uint8_t* limit, int32_t channels,
                     THistories& history, int32_t* frame);
    // Unpacks and predicts the frames from the header at at up to the one at end one by one
    // into a frame of the thread's own from the histories given, which are left as they are
    // after the frames, and hands each to store(values in front of it, its values, their
    // count), the first frame having values in front of it.
    template <typename TStore>
    void DecodeFrames(const uint8_t* data, uint32_t at, uint32_t end, uint32_t values, int32_t channels,
                      THistories& history, TStore&& store);
    // What the frames from at up to end leave after zero histories, as DecodeFrames leaves
    // them, without storing their values.
    void FindEnds(const uint8_t* data, uint32_t at, uint32_t end, int32_t channels, SPieceEnds& ends);
    // limit is the end of the input; decoded is the count of values in the output in front
    // of the frame at at.
    const uint8_t* DecodeInOrder(const uint8_t* data, const uint8_t* limit, uint32_t base, uint32_t at,
                                 uint32_t decoded, int32_t channels, CSmpStreamMemory* memory, int16_t* narrow,
                                 int32_t* values, int32_t* largestOut);
    // Decodes a long stroke's frames in pieces on several threads, the frames walked up to
    // scan's place and cut at cuts (the stroke's first frame first); the values are those of
    // one thread. largest receives the largest value as Decode's peak does. base is the
    // input position of data[0], for the ranges reported consumed.
    EResult DecodeSplit(const uint8_t* data, uint32_t base, uint32_t size, int32_t channels, CSmpStream& out,
                        SScan& scan, std::span<const SFrameAt> cuts, const SHeaderSink& sink, int32_t& largest);
    // Walks the rest of a split stroke's frames and cuts them into pieces as they come.
    EResult WalkPieces(const uint8_t* data, uint32_t base, uint32_t size, int32_t channels, SScan& scan,
                       CSplit& split, const SHeaderSink& sink) const;
    // How many values the next piece is cut at multiples of, once the frames are walked from
    // from up to scan: fewer in the stroke's last stretch, as far as the bytes a value took
    // on that walk tell.
    uint64_t PieceStep(const SScan& scan, uint32_t base, const SScan& from) const;
    // One piece of a split stroke, the frames from the header at at up to the one at end, on
    // the thread that took it: its true values from the histories in front of it, stored, or
    // only the histories it leaves when decoded from zero histories.
    void DecodePiece(CSplit& split, bool values, size_t piece, uint32_t at, uint32_t end, THistories history);
    // A restart frame's residuals, its words packed per channel, into residuals with the
    // channels side by side.
    void ReadPerChannel(const uint8_t* words, int32_t width, int32_t count, int32_t channels, int32_t* residuals);

    SCodecParams m_params;
    int32_t m_pieces = 1;
    uint32_t m_pieceValues = kPieceValues;
    uint32_t m_expectedEnd = 0;
    std::function<void(uint32_t at, uint32_t bytes)> m_onConsumed;
    THistories m_history{};
};

} // namespace Orsk::Codec::UD1
