#pragma once

// Conversions between the fixed-point values stored in sample files and the units of the
// in-memory sample model. All are pure functions; any thread may call them.
namespace Orsk::Codec {

// Linear gains are stored with unity at 2^20. A gain of 0 gives minus infinity.
double GainToDecibel(int gain);
// Rounds half up after scaling; very large values are not limited.
int DecibelToGain(double decibel);

// Tunes are stored in 1/256 semitone. Halves of a cent round away from zero.
int TuneToCents(int tune);
// Truncates toward zero, so -1 cent is -2/256 semitone.
int CentsToTune(int cents);

// A decay coefficient is the factor per rate step by which the level falls to 0.01
// (-40 dB) after the decay time. Only its low 24 bits count; 0x800000 there means no
// decay and gives 0 seconds.
double CoefficientToTime(int coefficient, double rate);
// A time of 0 or less gives the no-decay coefficient -8388608.
int TimeToCoefficient(double seconds, double rate);

struct SMantissa {
    int mantissa = 0; // the value scaled so that 0.5 <= |value| < 1 maps to 2^22 .. 2^23
    int exponent = 0; // the power of two that was taken out

    bool operator==(const SMantissa&) const = default;
};

// Splits a value into a 23-bit mantissa and a power-of-two exponent. 0, and values that
// are not finite (a scale factor computed from a silent sample), give (0, 0).
SMantissa SplitMantissa(double value);
// The inverse of SplitMantissa: mantissa x 2^-23 x 2^exponent.
double ScaleMantissa(int mantissa, int exponent);
// 2^(n - 1): PowerOfTwo(14) is 8192.
double PowerOfTwo(int n);

} // namespace Orsk::Codec
