#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "orsk/codec/ud1/predictor.h"
#include "orsk/codec/ud1/risingbinomial.h"

namespace Orsk::Codec::UD1 {

// The backward differences of orders 0 to order - 1 at the last value of a history.
inline std::array<uint32_t, 7> HistoryDifferences(const std::array<int32_t, 7>& history, int32_t order)
{
    static constexpr uint32_t kChoose[7][7] = {{1},
                                                {1, 1},
                                                {1, 2, 1},
                                                {1, 3, 3, 1},
                                                {1, 4, 6, 4, 1},
                                                {1, 5, 10, 10, 5, 1},
                                                {1, 6, 15, 20, 15, 6, 1}};
    std::array<uint32_t, 7> differences{};
    for (int32_t k = 0; k < order; ++k) {
        uint32_t sum = 0;
        for (int32_t j = 0; j <= k; ++j) {
            const uint32_t term = kChoose[k][j] * uint32_t(history[size_t(j)]);
            sum = j % 2 == 0 ? sum + term : sum - term;
        }
        differences[size_t(k)] = sum;
    }
    return differences;
}

// What a frame does to the history of one channel when its residuals are all 0: a predictor
// of order n continues the polynomial of degree n - 1 through the last n values, so the
// history after mine values of the channel follows from the history before in closed form.
// Prediction is linear, so a piece's values decoded from zero histories differ from its
// true values by exactly what the true histories give this way.
inline void Carry(std::array<int32_t, 7>& history, int32_t order, int32_t mine)
{
    const std::array<uint32_t, 7> differences = HistoryDifferences(history, order);
    std::array<int32_t, 7> after{};
    for (int32_t i = 0; i < 7; ++i) {
        const int32_t t = mine - 1 - i;
        if (t < 0) {
            after[size_t(i)] = history[size_t(i - mine)];
            continue;
        }
        uint32_t value = 0;
        for (int32_t k = 0; k < order; ++k)
            value += RisingBinomial(uint32_t(t), k) * differences[size_t(k)];
        after[size_t(i)] = int32_t(value);
    }
    history = after;
}

// The backward differences of orders 0 to 6 at the last value of a channel, carried over
// a frame of at least seven values of the channel whose residuals are all 0: the frame's
// values hold the whole history after it, on the polynomial of degree order - 1 that the
// differences below the order continue, so the differences from the order up are 0, and
// those below it are stepped mine values along in closed form, d'[k] the sum over j >= k of
// C(mine - 1 + j - k, j - k) d[j].
class CDifferenceSteps {
public:
    void Step(std::array<uint32_t, 7>& d, int32_t order, int32_t mine)
    {
        for (int32_t i = 0; i < order; ++i)
            m_steps[size_t(i)] = RisingBinomial(uint32_t(mine - 1), i);
        const auto orders = std::make_integer_sequence<int32_t, kMaxPredictorOrder + 1>();
        StepOrder(d, order, orders);
    }

private:
    // Carrying the histories from piece to piece is the one part of a long stroke's decode
    // that no two threads share: each step is unrolled for its order, where loops over the
    // order took most of the carry's time, and the differences above the order are cleared
    // in place, not by a call for a few bytes.
    template <int32_t... Orders>
    void StepOrder(std::array<uint32_t, 7>& d, int32_t order, std::integer_sequence<int32_t, Orders...>) const
    {
        ((order == Orders ? StepOf<Orders>(d) : void()), ...);
    }
    template <int32_t Order>
    void StepOf(std::array<uint32_t, 7>& d) const
    {
#pragma GCC unroll 7
        for (int32_t k = 0; k < Order; ++k) {
            uint32_t sum = 0;
#pragma GCC unroll 7
            for (int32_t j = k; j < Order; ++j)
                sum += m_steps[size_t(j - k)] * d[size_t(j)];
            d[size_t(k)] = sum;
        }
#pragma GCC unroll 7
        for (int32_t k = Order; k < 7; ++k)
            d[size_t(k)] = 0;
    }

    std::array<uint32_t, 7> m_steps{};
};

// The history whose backward differences of orders 0 to 6 are d.
inline std::array<int32_t, 7> FromDifferences(std::array<uint32_t, 7> d)
{
    std::array<int32_t, 7> history{};
    for (int32_t i = 0; i < 7; ++i) {
        history[size_t(i)] = int32_t(d[0]);
        for (int32_t k = 0; k + 1 < 7; ++k)
            d[size_t(k)] -= d[size_t(k + 1)];
    }
    return history;
}

} // namespace Orsk::Codec::UD1
