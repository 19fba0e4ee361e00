#pragma once

#include "orsk/filestream/stypecode.h"

// Names of the file kinds that nearly every layer shares, and the type codes the instrument
// stores for them. Extensions carry no leading dot unless their name says so.
namespace Orsk::FileStream {

inline constexpr char kExtPiano[] = "upno";     // piano sounds
inline constexpr char kExtUSP[] = "usp";        // the older container (piano sounds)
inline constexpr char kExtSample[] = "usmp";    // sample files of the first formats
inline constexpr char kExtSampleDot[] = ".usmp";
inline constexpr char kExtSample3[] = "usmp3";  // sample files of format 3
inline constexpr char kExtSample4[] = "usmp4";  // sample files of format 4
inline constexpr char kExtPipe[] = "upip";      // pipe-organ sounds
inline constexpr char kExtPedal[] = "updl";     // piano-pedal sounds

// Type codes the instrument stores for these kinds; every sample format is stored as "usmp".
inline constexpr STypeCode kTypePiano{kExtPiano};
inline constexpr STypeCode kTypeSample{kExtSample};
inline constexpr STypeCode kTypePipe{kExtPipe};
inline constexpr STypeCode kTypePedal{kExtPedal};

} // namespace Orsk::FileStream
