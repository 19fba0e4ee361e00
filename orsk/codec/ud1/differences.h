#pragma once

#include <array>
#include <cstdint>

#include "orsk/codec/ud1/predictor.h"
#include "orsk/codec/ud1/widesteps.h"

namespace Orsk::Codec::UD1 {

// The residuals of the encoder's predictor orders 0 to 4 over a stroke's values: order 0
// is the values themselves, order k the difference of order k - 1 from its previous value
// of the same channel. The previous values carry over from call to call, so consecutive
// blocks see one continuous stroke; they start at 0, as the decoder's history does. Every
// call starts with channel 0 and takes whole groups of channels.
class CDifferences {
public:
    using TWidths = std::array<int32_t, kEncoderOrders>;
    // No residual set is narrower than this.
    static constexpr int32_t kMinWidth = 2;
    static constexpr int32_t kMaxChannels = 2;

    // One or two channels. wide: the differences are taken in AVX2's registers, which only
    // a processor that has them may ask for (WideStepsRun); they are the same.
    explicit CDifferences(int32_t channels, bool wide = WideStepsRun()) : m_channels(channels), m_wide(wide) {}

    // The width of every order's residuals over count values (channels interleaved): what
    // the planner chooses a block's coding from, without the residuals themselves.
    TWidths Widths(const int32_t* values, int32_t count);
    // The widths of blocks that follow each other in values, sizes[b] values each, as calls
    // of Widths block by block give them: in one call, each block after the first finds the
    // values before it where they lie, and only the first is staged behind the history.
    void Widths(const int32_t* values, const int32_t* sizes, int32_t blocks, TWidths* widths);
    // The residuals of one order over count values, with the same history as Widths: a
    // writer that replays a stroke's values gets the residuals the planner saw without
    // anyone holding them in between.
    void ComputeOrder(const int32_t* values, int32_t count, int32_t order, int32_t* residuals);
    // Takes count values as the history of the next call, as if their residuals had been
    // taken: where a piece of a stroke starts, the values before it.
    void Follow(const int32_t* values, int32_t count);

private:
    // The last kPrimingValues values of every channel, interleaved as they came: the
    // differences of the next ones follow from them alone, so a call's first values are
    // taken in vector lanes like the rest.
    using THistory = std::array<int32_t, kPrimingValues * kMaxChannels>;

    int32_t m_channels;
    bool m_wide;
    THistory m_previous{};
};

} // namespace Orsk::Codec::UD1
