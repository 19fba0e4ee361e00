#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/instrumentprofile.h"

namespace Sorvel::Test {

// Faults of instruments in use that generated instruments hold, each on about one seed in
// three where the model can hold it. All are on unless a sweep switches one off by name,
// where it finds the program failing on it.
struct SStoreFaults {
    // A file whose checksum fails: the instrument lists it as broken and refuses to read it.
    bool unreadableFile = true;
    // A program naming a sound that is not there: by a place without a file, or a name no
    // file of the partition has.
    bool missingSound = true;
    // A piano held outside the bank its category is filed in, where that bank is full, as an
    // instrument whose OS, since updated, put it there keeps it.
    bool pianoOutsideFullBank = true;
    // Pianos an older firmware of the model wrote, in an older format this one still takes.
    bool olderFirmwareFiles = true;

    static SStoreFaults None() { return {false, false, false, false}; }
    // For runs that need every file read, as a backup does: it fails on a file the
    // instrument cannot read, naming it.
    static SStoreFaults Readable() { return {false, true, true, true}; }
};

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
// content. Then the faults asked for, on the seeds they fall on; the content besides them
// is the same with or without them.
Sim::SInstrumentProfile GeneratedProfile(std::string_view modelKey, uint32_t seed, const SStoreFaults& faults = {});

// Moves one sound of a generated profile, of a partition the model files by category, to a
// free place of another bank, and points the programs that play it by place there: an
// instrument holds such a sound where its OS, since updated, filed its category in another
// bank, and keeps it there. The sound moved as "partition/bank/location", where it is now;
// none where the model files no sounds by category or no other bank has room. The same
// profile, key and seed always move the same sound.
std::optional<std::string> HoldASoundOutsideItsBank(Sim::SInstrumentProfile& profile, std::string_view modelKey,
                                                    uint32_t seed);

// Whether the model files the sounds of a backed-up partition in category banks, of which it
// has more than one: where HoldASoundOutsideItsBank has a sound to move, given room.
bool FilesSoundsByCategory(std::string_view modelKey);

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
// The model keys whose instruments tell what their programs play (a partition whose files
// carry dependency lists), of the keys given.
std::vector<std::string> KeysListingPrograms(const std::vector<std::string>& keys);
// Of those, the keys where files of a backed-up partition play files of a backed-up
// partition: where a backup and a restore carry programs and what they play alike.
std::vector<std::string> KeysWhoseProgramsPlayBackedUpFiles(const std::vector<std::string>& keys);
// Of the keys given, those whose model makes bundles, as the program offers them: of a
// partition whose files keep lists of what they play.
std::vector<std::string> KeysMakingBundles(const std::vector<std::string>& keys);
// Of the keys given, those whose model has a partition of pianos or of library samples that
// takes the sound library's files of them.
std::vector<std::string> KeysTakingLibrarySounds(const std::vector<std::string>& keys);
// The keys of the keys given whose generated files play sounds of a partition of sounds:
// where GiveASoundANamesake has a sound to give one.
std::vector<std::string> KeysWhoseFilesPlaySounds(const std::vector<std::string>& keys);

// The name of a test of a model key and a case of it: the key as a test name takes it
// ("fennik4_sw"), then the case.
std::string ModelTestName(std::string modelKey, const std::string& caseName);

} // namespace Sorvel::Test
