#pragma once

#include <cstddef>
#include <cstdint>

namespace Orsk::Codec {
class CBinStream;
struct SKeyMap;
}

namespace Orsk::Codec::UD1 {

// The stored forms of the key map's gains and tunes: a gain is a 24-bit linear value with
// unity at 2^20, a tune a signed 24-bit count of 1/256 semitones.

double ReadGainDb(CBinStream& in);
void WriteGainDb(CBinStream& out, double gainDb);
int32_t ReadTuneCents(CBinStream& in);
void WriteTuneCents(CBinStream& out, int32_t cents);

// The master gain (limited to what the instruments play) and tune.
void ReadMaster(CBinStream& in, SKeyMap& map);
void WriteMaster(CBinStream& out, const SKeyMap& map);

// Key k's gain and tune.
void ReadKey(CBinStream& in, SKeyMap& map, size_t k);
void WriteKey(CBinStream& out, const SKeyMap& map, size_t k);

} // namespace Orsk::Codec::UD1
