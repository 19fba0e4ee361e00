#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "orsk/codec/codecparams.h"

class wxString;

namespace Orsk::Codec {
class CBinStream;
class CSmpStream;
}

namespace Orsk::Codec::UD1 {

// Turns one stroke's frames back into sample values. The decoder is the decode state of
// one stroke: two channel histories and a frame's residuals.
//
// Corrupt frames end the stroke with a result, never with a read outside the input: the
// input stream yields zeros past its end and is failed from then on, which the decoder
// reports as truncated.
class CFrameDecoder {
public:
    enum EResult {
        RESULT_OK = 0,
        RESULT_TRUNCATED = 1,    // the frames run past the end of the input
        RESULT_BAD_HEADER = 2,   // a 32-bit frame header with its top byte set
        RESULT_BAD_ORDER = 3,    // a predictor order above 7
        RESULT_BAD_CHANNELS = 4, // a stroke of other than one or two channels
    };
    static wxString GetResultText(EResult result);

    static constexpr int32_t kMaxChannels = 2;

    explicit CFrameDecoder(const SCodecParams& params) : m_params(params) {}

    // Decodes frames from the input's position up to and including the terminator and
    // appends the values to out (channels interleaved). beforeHeader, when given, is
    // called with the input position in front of every header, the terminator's too.
    // The histories start at zero for every stroke.
    EResult Decode(CBinStream& in, int32_t channels, CSmpStream& out,
                   const std::function<void(uint32_t position)>& beforeHeader = {});

private:
    struct SChannel {
        std::array<int32_t, 32> history{};
        uint32_t index = 0;
    };

    bool ReadResiduals(CBinStream& in, int32_t width, int32_t count, int32_t channels, bool perChannel);
    void Predict(int32_t order, int32_t count, int32_t channels);

    SCodecParams m_params;
    std::array<SChannel, kMaxChannels> m_channels;
    std::vector<int32_t> m_residuals;
    std::array<std::vector<uint32_t>, kMaxChannels> m_words;
    std::vector<uint8_t> m_order;
};

} // namespace Orsk::Codec::UD1
