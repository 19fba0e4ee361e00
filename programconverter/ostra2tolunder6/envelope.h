#pragma once

#include <optional>

namespace programConverter::ostra2ToLunder6 {

// Stands for a value that has no Lunder 6 release.
inline constexpr int kNoRelease = -1;

// A combined decay/release value of an Ostra 2 or Lunder 5 from -60 to -1 (a decay setting)
// as a Lunder 6 release of 0 to 59; kNoRelease for any other value.
int MapEnvelopeRelease(int value);

// The Lunder 6 amplitude envelope of a combined decay/release value.
struct SEnvelope {
    int decay;
    int release;
    // 0 has no release of its own: the envelope only comes near it.
    bool approximated = false;
};

// Negative values are decay settings, positive ones release settings, whose Lunder 6 release
// the source model gives (kNoRelease for a value it has none for). Nothing for a value
// outside -60 to 60 or one without a release.
std::optional<SEnvelope> ConvertEnvelope(int value, int (*releaseSetting)(int));

} // namespace programConverter::ostra2ToLunder6
