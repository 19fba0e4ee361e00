#include "orsk/codec/ud1/framedecoder.h"

#include <utility>

#include <wx/string.h>

#include "orsk/codec/binstream.h"
#include "orsk/codec/smpstream.h"
#include "orsk/codec/ud1/frameheader.h"
#include "orsk/codec/ud1/framewordreader.h"
#include "orsk/codec/ud1/predictor.h"
#include "orsk/codec/ud1/residualunpacker.h"
#include "orsk/codec/ud1/residualwords.h"

namespace Orsk::Codec::UD1 {

wxString CFrameDecoder::GetResultText(EResult result)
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

CFrameDecoder::EResult CFrameDecoder::Decode(CBinStream& in, int32_t channels, CSmpStream& out,
                                             const std::function<void(uint32_t position)>& beforeHeader)
{
    if (channels < 1 || channels > kMaxChannels)
        return RESULT_BAD_CHANNELS;
    m_channels = {};
    m_residuals.resize(SFrameHeader::kMaxCount + 1);
    CFrameWordReader words(in, m_params.headerBits);
    const bool perChannelSet = m_params.wordPerChannel != 0 && channels > 1;
    for (;;) {
        if (beforeHeader)
            beforeHeader(words.Tell());
        uint32_t word = 0;
        if (!words.Read(word))
            return RESULT_TRUNCATED;
        if (word >> 24 != 0)
            return RESULT_BAD_HEADER;
        const SFrameHeader header = SFrameHeader::Unpack(word);
        if (header.IsTerminator())
            return RESULT_OK;
        if (header.order > kMaxPredictorOrder)
            return RESULT_BAD_ORDER;
        if (!ReadResiduals(in, header.width, header.count, channels, perChannelSet && header.restart))
            return RESULT_TRUNCATED;
        Predict(header.order, header.count, channels);
        out.Append(m_residuals.data(), uint32_t(header.count));
    }
}

bool CFrameDecoder::ReadResiduals(CBinStream& in, int32_t width, int32_t count, int32_t channels, bool perChannel)
{
    const int32_t wordBits = m_params.wordBits;
    CFrameWordReader words(in, wordBits);
    uint32_t word = 0;
    if (!perChannel) {
        CResidualUnpacker unpacker(width, wordBits);
        const int32_t total = ResidualWords(width, count, wordBits);
        int32_t taken = 0;
        for (int32_t w = 0; w < total; ++w) {
            if (!words.Read(word))
                return false;
            unpacker.Put(word);
            while (unpacker.Available() && taken < count)
                m_residuals[size_t(taken++)] = unpacker.Take();
        }
        return true;
    }

    PerChannelWordOrder(width, count, channels, wordBits, m_order);
    for (auto& list : m_words)
        list.clear();
    for (uint8_t channel : m_order) {
        if (!words.Read(word))
            return false;
        m_words[channel].push_back(word);
    }
    for (int32_t channel = 0; channel < channels; ++channel) {
        CResidualUnpacker unpacker(width, wordBits);
        int32_t next = channel;
        for (uint32_t packed : m_words[size_t(channel)]) {
            unpacker.Put(packed);
            for (; unpacker.Available() && next < count; next += channels)
                m_residuals[size_t(next)] = unpacker.Take();
        }
    }
    return true;
}

namespace {

// Prediction of one order over one channel's values (every channels-th residual), which
// become the values in place. Arithmetic wraps at 32 bits, as the instrument's does.
template <int32_t Order>
void PredictChannel(std::array<int32_t, 32>& history, uint32_t& index, int32_t* residuals, int32_t count,
                    int32_t channels)
{
    const TPredictorRow& row = kPredictor[size_t(Order)];
    for (int32_t j = 0; j < count; j += channels) {
        uint32_t prediction = 0;
        for (int32_t k = 1; k <= Order; ++k)
            prediction += uint32_t(row[size_t(k - 1)]) * uint32_t(history[(index - uint32_t(k)) & 31]);
        const int32_t value = int32_t(prediction + uint32_t(residuals[j]));
        history[index] = value;
        index = (index + 1) & 31;
        residuals[j] = value;
    }
}

template <int32_t... Orders>
void PredictOrder(int32_t order, std::array<int32_t, 32>& history, uint32_t& index, int32_t* residuals,
                  int32_t count, int32_t channels, std::integer_sequence<int32_t, Orders...>)
{
    ((order == Orders ? PredictChannel<Orders>(history, index, residuals, count, channels) : void()), ...);
}

} // namespace

void CFrameDecoder::Predict(int32_t order, int32_t count, int32_t channels)
{
    for (int32_t c = 0; c < channels && c < count; ++c) {
        SChannel& channel = m_channels[size_t(c)];
        PredictOrder(order, channel.history, channel.index, m_residuals.data() + c, count - c, channels,
                     std::make_integer_sequence<int32_t, kMaxPredictorOrder + 1>());
    }
}

} // namespace Orsk::Codec::UD1
