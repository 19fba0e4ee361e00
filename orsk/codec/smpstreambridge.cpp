/*
 * Turns a source's floating-point samples into integer values at the resolution its header gives.
 * Import reads the whole source into one buffer, optionally filters it channel by channel, then
 * scales and truncates each value into the stream. The peak is measured on both sides of the
 * filter, and the stored header carries the two results as level and peak.
 */
#include "orsk/codec/internal/smpstreambridge.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orsk::Codec {

namespace {

// Out-of-range products (and NaN) become the smallest 32-bit value, as the processor's own
// conversion does, instead of undefined behaviour.
int32_t TruncateToInt32(double value)
{
    // Truncation goes toward zero, so -2147483648.5 still fits and the lower bound lies one below
    // the smallest value. The test is negated because NaN fails both comparisons.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return int32_t(value);
}

// The value of largest magnitude, signed.
float Peak(const std::vector<float>& values)
{
    if (values.empty())
        return 0.0f;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return std::fabs(*low) > std::fabs(*high) ? *low : *high;
}

double FilterCoefficient(int32_t filter)
{
    switch (filter) {
    case CSmpStreamBridge::kFilterStrong: return 0.6857;
    case CSmpStreamBridge::kFilterWeak: return 0.5725;
    default: return 0.0;
    }
}

void Emphasise(std::vector<float>& values, uint32_t channels, double a)
{
    const size_t frames = values.size() / channels;
    for (uint32_t channel = 0; channel < channels; ++channel) {
        double previous = 0.0;
        for (size_t frame = 0; frame < frames; ++frame) {
            float& value = values[frame * channels + channel];
            const double x = value;
            // previous holds the unfiltered input. Dividing by 1 - a leaves a constant signal
            // unchanged after its first frame, but that first frame grows, by about 3.18 times
            // with 0.6857.
            value = float((x - a * previous) / (1.0 - a));
            previous = x;
        }
    }
}

} // namespace

void CSmpStreamBridge::Import()
{
    m_source = GetSourceHeader();
    // A source without values or channels has nothing to import (and nothing to divide by).
    const uint32_t count = m_source.end > 0 && m_source.channels > 0 ? uint32_t(m_source.end) : 0;
    const uint32_t channels = uint32_t(std::max(m_source.channels, 1));
    std::vector<float> buffer(count);
    if (count != 0)
        ReadSource(buffer.data(), count / channels);

    // At 16 bits the scale is 32767, so 1.0 becomes 32767 and -1.0 becomes -32767.
    const double scale = std::ldexp(1.0, m_source.bits - 1) - 1.0;
    const int32_t before = TruncateToInt32(Peak(buffer) * scale);
    if (m_filter == kFilterStrong || m_filter == kFilterWeak)
        Emphasise(buffer, channels, FilterCoefficient(m_filter));
    const int32_t after = TruncateToInt32(Peak(buffer) * scale);

    Reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        *At(i) = TruncateToInt32(buffer[i] * scale);

    SSmpHeader header = m_source;
    header.level = before;
    header.peak = after;
    SetHeader(header);
}

} // namespace Orsk::Codec
