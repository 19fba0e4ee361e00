#pragma once

#include <array>
#include <cstdint>

#include "orsk/codec/ud1/predictor.h"

namespace Orsk::Codec::UD1 {

// The residuals of the encoder's predictor orders 0 to 4 over a stroke's values: order 0
// is the values themselves, order k the difference of order k - 1 from its previous value
// of the same channel. The previous values carry over from call to call, so consecutive
// blocks or frames see one continuous stroke; they start at 0, as the decoder's history
// does.
class CDifferences {
public:
    using TWidths = std::array<int32_t, kEncoderOrders>;
    // No residual set is narrower than this.
    static constexpr int32_t kMinWidth = 2;

    explicit CDifferences(int32_t channels) : m_channels(channels) {}

    void Reset();
    // The width of every order's residuals over count values (channels interleaved,
    // starting with channel 0).
    TWidths Widths(const int32_t* values, int32_t count);
    // The residuals of one order over count values; the widest one's width is returned.
    int32_t Residuals(const int32_t* values, int32_t count, int32_t order, int32_t* out);

private:
    static constexpr int32_t kMaxChannels = 2;
    using THistory = std::array<uint32_t, kEncoderOrders - 1>;

    // Advances one channel's history by one value and gives its residuals of all orders.
    static void Step(THistory& previous, int32_t value, std::array<uint32_t, kEncoderOrders>& residuals)
    {
        residuals[0] = uint32_t(value);
        for (int32_t k = 1; k < kEncoderOrders; ++k) {
            residuals[k] = residuals[k - 1] - previous[k - 1];
            previous[k - 1] = residuals[k - 1];
        }
    }

    int32_t m_channels;
    std::array<THistory, kMaxChannels> m_previous{};
};

} // namespace Orsk::Codec::UD1
