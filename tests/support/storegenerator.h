#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/instrumentprofile.h"

namespace Sorvel::Test {

// A model's virtual instrument holding content that varies with the seed, for tests that
// run over many instruments rather than the demo alone. Every file is valid for its
// partition and placed where the model files it, its metadata what its data says, and
// every sound a program plays is there. Across seeds it holds: files of one name in one
// bank and in several (where the partition allows it); sounds in the model's category
// banks; programs naming their sounds by place, or by name where the protocol carries only
// names; several programs playing one sound, one program playing a sound twice, programs
// that play nothing; partitions without a free location or a free block beside nearly
// empty ones; names with "#", "_", "/", "%", blanks, letters beyond ASCII, "." and "..",
// and one as long as the partition takes. The same key and seed always give the same
// content.
Sim::SInstrumentProfile GeneratedProfile(std::string_view modelKey, uint32_t seed);

// Moves one sound of a generated profile, of a partition the model files by category, to a
// free place of another bank, and points the programs that play it by place there: an
// instrument holds such a sound where its OS, since updated, filed its category in another
// bank, and keeps it there. The sound moved as "partition/bank/location", where it is now;
// none where the model files no sounds by category or no other bank has room. The same
// profile, key and seed always move the same sound.
std::optional<std::string> HoldASoundOutsideItsBank(Sim::SInstrumentProfile& profile, std::string_view modelKey,
                                                    uint32_t seed);

// Gives a sound of a generated profile that programs play a namesake: a sound after it in
// its partition that no program plays takes its name, and the partition takes repeated
// names, as an instrument's whose sound partitions take them would. Programs that name the
// sound still play it: it is the first of its name. The sound as "partition/bank/location";
// none where no partition holds two such sounds. The same profile, key and seed always give
// the same pair.
std::optional<std::string> GiveASoundANamesake(Sim::SInstrumentProfile& profile, std::string_view modelKey,
                                               uint32_t seed);

// Every model key a virtual instrument can be.
std::vector<std::string> ModelKeys();

// The name of a test of a model key and a case of it: the key as a test name takes it
// ("fennik4_sw"), then the case.
std::string ModelTestName(std::string modelKey, const std::string& caseName);

} // namespace Sorvel::Test
