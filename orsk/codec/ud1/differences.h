#pragma once

#include <array>
#include <cstdint>

#include "orsk/codec/ud1/predictor.h"

namespace Orsk::Codec::UD1 {

// The residuals of the encoder's predictor orders 0 to 4 over a stroke's values: order 0
// is the values themselves, order k the difference of order k - 1 from its previous value
// of the same channel. The previous values carry over from call to call, so consecutive
// blocks see one continuous stroke; they start at 0, as the decoder's history does.
class CDifferences {
public:
    using TWidths = std::array<int32_t, kEncoderOrders>;
    // No residual set is narrower than this.
    static constexpr int32_t kMinWidth = 2;
    static constexpr int32_t kMaxChannels = 2;

    // One or two channels.
    explicit CDifferences(int32_t channels) : m_channels(channels) {}

    // The residuals of every order over count values (channels interleaved, starting with
    // channel 0), order k into residuals[k], and the width of each order.
    TWidths Compute(const int32_t* values, int32_t count, const std::array<int32_t*, kEncoderOrders>& residuals);
    // The residuals of one order over count values, with the same history as Compute: a
    // writer that replays a stroke's values gets the residuals the planner saw without
    // anyone holding them in between.
    void ComputeOrder(const int32_t* values, int32_t count, int32_t order, int32_t* residuals);

private:
    // A channel's previous value and its previous differences of orders 1 to 3.
    using THistory = std::array<uint32_t, kEncoderOrders - 1>;

    int32_t m_channels;
    std::array<THistory, kMaxChannels> m_previous{};
};

} // namespace Orsk::Codec::UD1
