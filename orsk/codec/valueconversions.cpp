#include "orsk/codec/internal/valueconversions.h"

#include <cmath>
#include <cstdint>

namespace Orsk::Codec {

namespace {

constexpr double kUnityGain = 1048576.0;   // 2^20
constexpr int kNoDecay = -8388608;          // -2^23: the coefficient of a level that stays
constexpr double kMantissaScale = 8388608.0; // 2^23
constexpr double kDecayFloor = 0.01;        // the level a decay ends at (-40 dB)

} // namespace

double GainToDecibel(int gain)
{
    return 20.0 * std::log10(gain / kUnityGain);
}

int DecibelToGain(double decibel)
{
    return static_cast<int>(std::pow(10.0, decibel / 20.0) * kUnityGain + 0.5);
}

int TuneToCents(int tune)
{
    // The product is formed in 64 bits; stored tunes are 24-bit, so the result is the same
    // as the 32-bit product's without its overflow for values no file holds.
    const double cents = static_cast<double>(static_cast<int64_t>(tune) * 100) / 256.0;
    return static_cast<int>(tune >= 0 ? cents + 0.5 : cents - 0.5);
}

int CentsToTune(int cents)
{
    return static_cast<int>(static_cast<int64_t>(cents) * 256 / 100);
}

double CoefficientToTime(int coefficient, double rate)
{
    // Bits 24 to 31 set make the stored 24 bits a negative 32-bit number.
    const auto widened = static_cast<int32_t>(static_cast<uint32_t>(coefficient) | 0xFF000000u);
    if (widened == kNoDecay) {
        return 0.0;
    }
    const double factor = -static_cast<double>(widened) / kMantissaScale;
    return 1.0 / ((std::log10(factor) / std::log10(kDecayFloor)) * rate);
}

int TimeToCoefficient(double seconds, double rate)
{
    if (!(seconds > 0.0)) {
        return kNoDecay;
    }
    return static_cast<int>(std::pow(kDecayFloor, 1.0 / (seconds * rate)) * kNoDecay);
}

SMantissa SplitMantissa(double value)
{
    SMantissa result;
    if (value == 0.0 || !std::isfinite(value)) {
        // Halving infinity never ends; a silent sample's scale factor is infinite.
        return result;
    }
    while (std::fabs(value) >= 1.0) {
        ++result.exponent;
        value /= 2.0;
    }
    while (std::fabs(value) < 0.5) {
        --result.exponent;
        value *= 2.0;
    }
    result.mantissa = static_cast<int>(value * kMantissaScale);
    return result;
}

double ScaleMantissa(int mantissa, int exponent)
{
    return std::ldexp(static_cast<double>(mantissa), exponent - 23);
}

double PowerOfTwo(int n)
{
    return std::ldexp(1.0, n - 1);
}

} // namespace Orsk::Codec
