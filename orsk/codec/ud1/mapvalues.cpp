/*
 * Turns the stored 24-bit big-endian gains and tunes into the decibels and cents the key map
 * holds, and back. The master and per-key functions go through the same four converters, gain
 * first and tune second, so a reader and its writer must keep that order.
 */
#include "orsk/codec/ud1/mapvalues.h"

#include "orsk/codec/binstream.h"
#include "orsk/codec/internal/valueconversions.h"
#include "orsk/codec/keymap.h"
#include "orsk/codec/ud1/sectionvalues.h"

namespace Orsk::Codec::UD1 {

double ReadGainDb(CBinStream& in) { return GainToDecibel(int(in.ReadU24BE())); }

void WriteGainDb(CBinStream& out, double gainDb) { out.WriteU24BE(uint32_t(DecibelToGain(gainDb))); }

int32_t ReadTuneCents(CBinStream& in) { return TuneToCents(ReadS24BE(in)); }

void WriteTuneCents(CBinStream& out, int32_t cents) { out.WriteU24BE(uint32_t(CentsToTune(cents))); }

void ReadMaster(CBinStream& in, SKeyMap& map)
{
    // Only the master gain goes through the clamp; ReadKey stores a key's gain as converted.
    ClampMasterGain(map, ReadGainDb(in));
    map.m_tuneCents = ReadTuneCents(in);
}

void WriteMaster(CBinStream& out, const SKeyMap& map)
{
    WriteGainDb(out, map.m_gainDb);
    WriteTuneCents(out, map.m_tuneCents);
}

void ReadKey(CBinStream& in, SKeyMap& map, size_t k)
{
    map.m_keyGainDb[k] = ReadGainDb(in);
    map.m_keyTuneCents[k] = ReadTuneCents(in);
}

void WriteKey(CBinStream& out, const SKeyMap& map, size_t k)
{
    WriteGainDb(out, map.m_keyGainDb[k]);
    WriteTuneCents(out, map.m_keyTuneCents[k]);
}

} // namespace Orsk::Codec::UD1
