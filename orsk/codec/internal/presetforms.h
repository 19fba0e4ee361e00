#pragma once

#include <array>
#include <cstdint>

namespace Orsk::Codec {

struct SPresetInfo;
struct SPresetV4;

using PresetCompact = std::array<int32_t, 9>;
using PresetFull = std::array<int32_t, 24>;

// The conversions between the three layouts of a preset. Each container stores one
// layout; the others are derived when it is read, so that any layout can be written from
// any source. Values compare as unsigned, as the instruments store them in bytes.

// The compact form of the older containers widened to the 24 values of the newer ones;
// values the compact form cannot say keep the full form's defaults.
PresetFull CompactToFull(const PresetCompact& compact);
PresetCompact FullToCompact(const PresetFull& full);
// Sets the first 24 values of the variant-4 form to the full form and derives the
// extended values that depend on it; the other extended values stay as they are.
void FullToExtended(const PresetFull& full, SPresetV4& v4);
// The full form becomes the first 24 values of the variant-4 form.
void CopyPresetForm(SPresetInfo& preset);

} // namespace Orsk::Codec
