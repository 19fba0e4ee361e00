#pragma once

#include <cstddef>

namespace Orsk::SoundLibrary {

// The factory sounds' names, one zero-padded ASCII name per row, in the order the tables
// take them (the first of two equal ids wins). Piano names end in a version; sample names
// carry none.
constexpr std::size_t kBuiltInPianoCount = 118;
constexpr std::size_t kBuiltInPianoWidth = 56;
constexpr std::size_t kBuiltInSampleCount = 2029;
constexpr std::size_t kBuiltInSampleWidth = 60;

extern const char kBuiltInPianoNames[kBuiltInPianoCount][kBuiltInPianoWidth];
extern const char kBuiltInSampleNames[kBuiltInSampleCount][kBuiltInSampleWidth];

} // namespace Orsk::SoundLibrary
