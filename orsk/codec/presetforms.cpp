/*
 * Converts preset values between a compact, a full and an extended form, with the full form in the
 * middle. Compact codes select fixed values laid over the default preset, and thresholds turn full
 * values back into codes, so that direction loses detail. The extended form keeps the full one as
 * its base and derives its other fields from it.
 */
#include "orsk/codec/internal/presetforms.h"

#include <algorithm>

#include "orsk/codec/internal/presetinfo.h"

namespace Orsk::Codec {

namespace {

constexpr int32_t kMaxValue = 127;

// A negative value becomes a huge unsigned one, so the range tests below place it with the largest
// values.
uint32_t U(int32_t value) { return uint32_t(value); }

} // namespace

PresetFull CompactToFull(const PresetCompact& c)
{
    PresetFull f = SPresetInfo().m_full;
    // Any other value here leaves f[4], f[10], f[12], f[14] and f[16] at their defaults.
    if (c[3] == 1) {
        switch (c[4]) {
        case 0: f[4] = 0; break;
        case 1: f[4] = 32; break;
        case 2:
        case 3: f[4] = kMaxValue; break;
        default: break;
        }
        f[10] = 0;
        f[14] = 3;
        switch (c[5]) {
        case 0: f[12] = 127, f[16] = 0; break;
        case 1: f[12] = 65, f[16] = 63; break;
        case 2: f[12] = 41, f[16] = 87; break;
        default: break;
        }
    }
    switch (c[0]) {
    case 0: f[1] = 127, f[2] = 127; break;
    case 1: f[1] = 102, f[2] = 0; break;
    case 2: f[1] = 75, f[2] = 0; break;
    default: break;
    }
    switch (c[1]) {
    case 0: f[3] = 11; break;
    case 1: f[3] = 32; break;
    case 2: f[3] = 43; break;
    case 3: f[3] = 62; break;
    default: break;
    }
    return f;
}

PresetCompact FullToCompact(const PresetFull& f)
{
    PresetCompact c{};
    c[3] = 1;
    // The values CompactToFull writes, 0, 32 and 127, come back as 0, 1 and 2; code 3 also returns
    // as 2.
    c[4] = U(f[4]) <= 31 ? 0 : U(f[4]) <= 126 ? 1 : 2;
    c[5] = U(f[12]) >= 101 ? 0 : U(f[12]) >= 51 ? 1 : 2;
    c[0] = U(f[2]) == 127 ? 0 : U(f[1]) < 76 ? 2 : 1;
    c[1] = U(f[3]) <= 22 ? 0 : U(f[3]) <= 38 ? 1 : U(f[3]) <= 49 ? 2 : 3;
    return c;
}

void FullToExtended(const PresetFull& f, SPresetV4& v4)
{
    v4.m_base = f;
    if (f[12] == 127) {
        v4.m_extC = 6;
    } else {
        switch (f[10]) {
        case 0: v4.m_extC = f[11] == 0 ? 2 : f[11] == 1 ? 1 : 0; break;
        case 6: v4.m_extC = 3; break;
        case 7: v4.m_extC = f[11] == 0 ? 5 : 4; break;
        default: v4.m_extC = 1; break;
        }
    }
    v4.m_extB = (f[4] * 4) >> 7;
    v4.m_extA = f[2] == 0 ? 1 : 0;
    v4.m_bytesA = {f[3], f[3], f[3]};
    v4.m_bytesB = {0, 0, 0};
    int32_t step = 0;
    switch (f[14]) {
    case 1: step = 4; break;
    case 2: step = 8; break;
    case 3: step = 12; break;
    default: break;
    }
    // With f[12] at 100 and a step of 12 the bytes are 100, 124 and 127, the last capped from 148.
    v4.m_bytesC = {f[12], std::min(f[12] + 2 * step, kMaxValue), std::min(f[12] + 4 * step, kMaxValue)};
    v4.m_flagA = false;
    v4.m_extE = 0;
    v4.m_flagB = false;
}

void CopyPresetForm(SPresetInfo& preset) { preset.m_full = preset.m_v4.m_base; }

} // namespace Orsk::Codec
