// The generated instruments of every model key, judged by the program's own session and
// models: each seed's instrument connects and is listed without complaint, every file is of
// a kind and version its partition takes, every sound a program plays is there, the same
// seed always gives the same store, and over the seeds the store holds what the generator
// promises its users.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "sim/modelprofiles.h"
#include "sim/partitionfill.h"
#include "sim/virtualusbdevice.h"
#include "tests/orsk/protocolmanager/sessionwindow.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"

using Orsk::ProtocolManager::ICallback;
using Sorvel::Test::GeneratedProfile;
using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

// Seeds run from 1 up to at least this count, so a run meets the same stores each time. With a
// fault on about one seed in three, 24 seeds leave very little chance that one never falls.
constexpr uint32_t kSeeds = 24;

// Everything a profile's content says, to compare two of them.
std::string Described(const Sim::SInstrumentProfile& profile)
{
    // Written as text so that a failed comparison shows the entry that differs. Only what is
    // printed here is compared: a generated property that must stay the same for a seed has to be
    // added to this text.
    std::ostringstream out;
    for (const Sim::SPartitionProfile& partition : profile.partitions) {
        out << partition.name << " blocks " << partition.blockCount << "\n";
        for (const Sim::SPlacedFile& placed : partition.content) {
            out << placed.key.bank << "/" << placed.key.location << " \"" << placed.file.name << "\" "
                << placed.file.typeCode << " v" << placed.file.fileVersion << " c" << placed.file.category << " t"
                << placed.file.time << " crc " << placed.file.Crc();
            // The entries stay on their file's line and in their stored order, so the same sounds
            // listed in another order count as a different store.
            for (const SDepSpec& dependency : placed.file.dependencies)
                out << " | " << dependency.partition << ":" << dependency.bank << ":" << dependency.location << ":"
                    << dependency.GetName();
            out << "\n";
        }
    }
    return out.str();
}

// A key that tells one played sound from another, used to count repeats: partition 2, bank 0,
// location 5 and the name "Grand" give "2:0:5:Grand".
std::string Dependency(const SDepSpec& dependency)
{
    return std::to_string(dependency.partition) + ":" + std::to_string(dependency.bank) + ":" +
           std::to_string(dependency.location) + ":" + dependency.GetName();
}

// Whether the entry finds a file in the profile: by its place, or by its name.
bool Finds(const Sim::SInstrumentProfile& profile, const SDepSpec& entry)
{
    // An entry pointing at no partition of the profile has nothing to be looked up in, so it does
    // not count as missing. The check also keeps the index below in range.
    if (entry.partition < 0 || entry.partition >= static_cast<int32_t>(profile.partitions.size()))
        return true;
    // A name may match in whichever bank holds it, while an entry of another type needs both bank
    // and location to agree.
    for (const Sim::SPlacedFile& placed : profile.partitions[static_cast<size_t>(entry.partition)].content)
        if (entry.depType == SDepSpec::DEP_BY_NAME ? placed.file.name == entry.GetName()
                                                   : placed.key.bank == entry.bank && placed.key.location == entry.location)
            return true;
    return false;
}

// The files of the partition with an entry that finds no sound, by name.
std::set<std::string> Missing(const Sim::SInstrumentProfile& profile, const Sim::SPartitionProfile& partition)
{
    // A set of names, so a program with two lost sounds counts once, and the result can be
    // compared directly with the names the test gathers from WhatFilesPlay.
    std::set<std::string> missing;
    for (const Sim::SPlacedFile& placed : partition.content)
        for (const SDepSpec& entry : placed.file.dependencies)
            if (!Finds(profile, entry))
                missing.insert(placed.file.name);
    return missing;
}

// What the seeds of one model have shown so far.
struct SVariety {
    // Labels pile up over the seeds and are never taken back: one seed that shows a thing is
    // enough. The test looks them up by their exact text, so a label changed in NoteVariety must
    // change in its list of promises too.
    std::set<std::string> seen;
    void Note(bool happened, const std::string& what)
    {
        if (happened)
            seen.insert(what);
    }
};

// Notes what one generated store holds of what the generator promises.
void NoteVariety(const Sim::SInstrumentProfile& profile, const Orsk::Product::CProductBase& model, SVariety& variety)
{
    // Counts the programs playing each sound over the whole store, so two programs in different
    // partitions that share a sound are counted together.
    std::map<std::string, int> played;
    for (const Sim::SPartitionProfile& partition : profile.partitions) {
        variety.Note(!Missing(profile, partition).empty(), "a program naming a missing sound");
        // From8BitData turns each byte of the name into one character, so bytes beyond ASCII need
        // no valid encoding to get through.
        const Orsk::Product::SPartitionFlags& flags =
            model.GetPartition(wxString::From8BitData(partition.name.c_str())).GetFlags();
        std::map<int32_t, std::set<uint8_t>> pianoBanks;  // the bank bytes of the pianos of each bank
        // This pass must finish before the category check below, which needs the bank bytes of all
        // pianos of a bank. The size test comes first because both the four-byte tag and byte 24
        // are read after it.
        for (const Sim::SPlacedFile& placed : partition.content)
            if (placed.file.data.size() > 24 && std::equal(placed.file.data.begin(), placed.file.data.begin() + 4, "MUSP")) {
                // Noted only where pianos have more than one category bank to be filed in, since
                // the test promises a piano outside its bank on the strength of this label.
                variety.Note(flags.categoryBanks && partition.banks.size() > 1, "a piano");
                pianoBanks[placed.key.bank].insert(placed.file.data[24]);
                // Versions are compared by their hundreds. Where 400 and 500 are both taken, a
                // piano of version 512 has major 5 and shows that an older format is taken beside
                // it; one of version 400 has major 4 and counts as older, because 500 is taken
                // too.
                const uint32_t major = placed.file.fileVersion / 100;
                variety.Note(major > 4 && partition.TakesVersion(placed.file.typeCode, (major - 1) * 100),
                             "a piano in the newest format beside an older one taken");
                variety.Note(major < 6 && partition.TakesVersion(placed.file.typeCode, (major + 1) * 100),
                             "a piano an older firmware wrote");
            }
        const Orsk::Product::SPartition& kinds = model.GetPartition(wxString::From8BitData(partition.name.c_str()));
        // The instrument and the program each set a limit, and the shorter one rules: 16 and 14
        // give 14.
        const size_t longest = std::min<size_t>(partition.maxNameLength, kinds.GetNameLimit());
        size_t room = 0;
        for (const Sim::SBankProfile& bank : partition.banks)
            room += bank.size;
        std::map<std::string, std::set<int32_t>> banksOfName;
        std::map<std::pair<std::string, int32_t>, int> inBank;
        bool anyPlays = false;
        bool anySilent = false;
        // A piano whose bank byte is that of every piano of another bank, which is full.
        if (flags.categoryBanks)
            for (const Sim::SPlacedFile& placed : partition.content) {
                if (placed.file.data.size() <= 24 || !std::equal(placed.file.data.begin(), placed.file.data.begin() + 4, "MUSP"))
                    continue;
                // A bank is the home of this piano's category when its pianos carry this piano's
                // bank byte and no other. With byte 7 on a piano in bank 3, bank 1 counts if its
                // bytes are {7} and its 20 locations hold 20 files.
                for (const auto& [bank, bytes] : pianoBanks) {
                    size_t held = 0;
                    // Whatever lies in the bank takes up a location, so all files are counted here
                    // and not just pianos.
                    for (const Sim::SPlacedFile& other : partition.content)
                        held += other.key.bank == bank;
                    // The order of the conditions matters: the bank is checked against the number
                    // of banks before its size is read.
                    variety.Note(bank != placed.key.bank && bytes == std::set<uint8_t>{placed.file.data[24]} &&
                                     bank < static_cast<int32_t>(partition.banks.size()) &&
                                     held == partition.banks[static_cast<size_t>(bank)].size,
                                 "a piano outside its full category bank");
                }
            }
        for (const Sim::SPlacedFile& placed : partition.content) {
            const std::string& name = placed.file.name;
            banksOfName[name].insert(placed.key.bank);
            // The count is kept per name and bank together, so the same name in two banks stays at
            // one in each and is left to banksOfName.
            variety.Note(++inBank[{name, placed.key.bank}] == 2, "two files of one name in one bank");
            variety.Note(name == "." || name == "..", "\".\" or \"..\"");
            for (const char* part : {"#", "_", "/", "%", " "})
                variety.Note(name.find(part) != std::string::npos, std::string("a name with \"") + part + "\"");
            // The cast is needed because char may be signed: a byte such as 0xE9 would then be
            // negative and never reach 0xA0.
            variety.Note(std::any_of(name.begin(), name.end(), [](char c) { return static_cast<uint8_t>(c) >= 0xA0; }),
                         "a name with a letter beyond ASCII");
            std::set<std::string> own;
            for (const SDepSpec& dependency : placed.file.dependencies) {
                // The insert fails when this program has already listed the sound, which is what
                // marks a repeat.
                variety.Note(!own.insert(Dependency(dependency)).second, "a program playing one sound twice");
                variety.Note(dependency.depType == SDepSpec::DEP_BY_NAME, "a sound played by name");
                variety.Note(dependency.depType == SDepSpec::DEP_BY_LOCATION, "a sound played by place");
            }
            // Goes over the distinct sounds, so each program adds one at most. A program playing a
            // sound twice leaves its count at 1; a second program playing it brings the count to
            // 2.
            for (const std::string& sound : own)
                variety.Note(++played[sound] == 2, "two programs playing one sound");
            anyPlays |= !placed.file.dependencies.empty();
            anySilent |= placed.file.dependencies.empty();
        }
        // Both must hold within one partition. A partition of sounds, where no file lists
        // anything, therefore does not pass for one with a silent program.
        variety.Note(anyPlays && anySilent, "a program that plays nothing");
        for (const auto& [name, banks] : banksOfName)
            variety.Note(banks.size() > 1, "two files of one name in two banks");
        // Unlike the labels, this must hold on each seed and for each partition with files, so it
        // is checked at once and not gathered over the run.
        if (!partition.content.empty()) {
            EXPECT_TRUE(std::any_of(partition.content.begin(), partition.content.end(),
                                    [&](const Sim::SPlacedFile& placed) { return placed.file.name.size() == longest; }))
                << partition.name << ": no name as long as the partition takes";
        }
        for (const Sim::SPlacedFile& placed : partition.content)
            variety.Note(placed.file.fileStatus == Sim::SStoredFile::kBroken, "a file the instrument cannot read");
        variety.Note(partition.content.size() == room, "a partition without a free location");
        // A location must still be free here, so that running out of blocks is told apart from
        // running out of locations.
        variety.Note(partition.content.size() < room && Sim::FreeBlocks(partition) == 0,
                     "a partition without a free block");
        variety.Note(partition.content.size() <= 3, "a nearly empty partition");
    }
}

// Runs once per model key. The session fixture supplies the session, the connection and the window
// whose recorded lines, errors and checks the test reads.
class GeneratedStore : public testing::TestWithParam<std::string>, public Sorvel::Test::CSessionFixture {
protected:
    // The generic product is allowed only for its own key. TearDown withdraws it even when an
    // ASSERT ends the test early, so the setting does not reach the next test.
    void SetUp() override { Orsk::Product::AllowGenericProduct(GetParam() == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    // Every file of the instrument as the session lists it is of a kind and version its
    // partition takes and no longer than its partition's names.
    void ExpectValidFiles(const Sim::SInstrumentProfile& profile) const
    {
        // The product is the one in force once the instrument is connected, so this is called
        // after Connect.
        const Orsk::Product::CProductBase& model = *Orsk::Product::GetProduct();
        for (const Sim::SPartitionProfile& partition : profile.partitions) {
            const Orsk::Product::SPartition& kinds = model.GetPartition(wxString::From8BitData(partition.name.c_str()));
            // Without primary specs, or with a first one that takes any type, there is no kind to
            // hold a file to, and only the name length is checked.
            const bool anyKind =
                kinds.GetKinds().GetPrimarySpecs().Size() == 0 || kinds.GetKinds().GetPrimarySpecs().At(0).GetType().IsAny();
            for (const Sim::SPlacedFile& placed : partition.content) {
                SCOPED_TRACE(partition.name + " \"" + placed.file.name + "\"");
                EXPECT_LE(placed.file.name.size(), std::min<size_t>(partition.maxNameLength, kinds.GetNameLimit()));
                if (!anyKind) {
                    EXPECT_EQ(kinds.GetKinds().GetPrimarySpecs().Match(
                                  Orsk::FileStream::STypeCode::FromInt(static_cast<int32_t>(placed.file.typeCode)),
                                  static_cast<int32_t>(placed.file.fileVersion)),
                              Orsk::Product::CFileSpecList::FOUND);
                }
            }
        }
    }
};

TEST_P(GeneratedStore, EverySeedIsListedWithoutComplaintAndEveryProgramPlaysASoundThatIsThere)
{
    // Declared outside the loop, as are the flags below: the promises are judged over all seeds
    // together, and the flags tell which of them this model can keep.
    SVariety variety;
    bool duplicatesAllowed = false;
    bool programsPlay = false;
    // A partition can be full by its locations only where its blocks take a file in each.
    bool locationsFit = false;
    // A soak adds seeds; fewer than the everyday count would not show the variety promised.
    const size_t seeds = std::max<size_t>(kSeeds, Sorvel::Test::SweepSeeds(kSeeds));
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Sim::SInstrumentProfile profile = GeneratedProfile(GetParam(), seed);
        // Generates the store a second time from the same key and seed. An ASSERT, since results
        // from a store that changes between calls could not be reproduced by seed.
        ASSERT_EQ(Described(profile), Described(GeneratedProfile(GetParam(), seed))) << "the same seed, another store";
        // The session of the previous seed goes before a new one is made, so nothing listed or
        // recorded for one instrument is judged against the next.
        Discard();
        Make();
        auto device = Connect(profile);
        ASSERT_TRUE(m_window.Has("SessionReady 0")) << testing::PrintToString(m_window.m_lines);
        for (const auto& [text, title] : m_window.m_errors)
            ADD_FAILURE() << title << ": " << text;
        // A broken file is all the model's checks may warn of, where a partition checks its
        // files' status.
        for (const auto& [partition, check] : m_window.m_checks) {
            const auto& content = profile.partitions.at(static_cast<size_t>(partition)).content;
            const bool broken = std::any_of(content.begin(), content.end(), [](const Sim::SPlacedFile& placed) {
                return placed.file.fileStatus == Sim::SStoredFile::kBroken;
            });
            // A check that did not pass is accepted only if the partition really holds a broken
            // file and the message speaks of it; either one alone fails.
            EXPECT_TRUE(check.first == ICallback::CHECK_PASSED || (broken && check.second.Contains("broken")))
                << "partition " << partition << ": " << check.second;
        }
        EXPECT_TRUE(Differences(*device).empty()) << testing::PrintToString(Differences(*device));
        ExpectValidFiles(profile);
        const Sim::SInstrumentProfile& model = Sim::GetModelProfile(GetParam());
        for (size_t p = 0; p < profile.partitions.size(); ++p) {
            const Sim::SPartitionProfile& partition = profile.partitions[p];
            // An instrument holds no more than its partition takes: what fits on the first
            // instrument fits on an empty one of the model.
            uint64_t used = partition.reservedBlocks;
            // Blocks are worked out file by file, on top of the reserved ones, because each file
            // takes up blocks of its own.
            for (const Sim::SPlacedFile& placed : partition.content)
                used += partition.BlocksFor(placed.file.size);
            EXPECT_LE(used, partition.blockCount) << partition.name << " holds more blocks than it has";
            // Only the program whose sound the generator lost plays nothing.
            const std::set<std::string> missing = Missing(profile, partition);
            EXPECT_LE(missing.size(), 1u);
            std::set<std::string> playingNothing;
            for (const auto& [file, plays] : Sorvel::Test::WhatFilesPlay(*device, partition.name)) {
                if (plays.find("nothing") != std::string::npos)
                    playingNothing.insert(file);
                programsPlay |= !plays.empty();
            }
            // Equality works both ways: a program shown as playing nothing though its sounds are
            // there fails, and so does one with a lost sound that is not shown so.
            EXPECT_EQ(playingNothing, missing) << partition.name;
            uint64_t locations = 0;
            for (const Sim::SBankProfile& bank : partition.banks)
                locations += bank.size;
            // Takes the smallest file for each location. With 10 reserved blocks, 100 locations
            // and one block a file, 110 are needed: a model partition of 128 blocks fits, one of
            // 100 does not. One fitting partition is enough to expect the label.
            locationsFit |=
                partition.reservedBlocks + locations * partition.BlocksFor(1) <= model.partitions[p].blockCount;
            // Repeated names need both sides to agree: the partition's flag on the instrument, and
            // a product that does not insist on unique names.
            duplicatesAllowed |= partition.Flag(Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES) &&
                                 !Orsk::Product::GetProduct()->HasUniqueFileNames();
        }
        NoteVariety(profile, *Orsk::Product::GetProduct(), variety);
    }

    // These are expected of every model. What follows is added only where the model was seen to
    // have the means for it, so a model without programs or pianos is not failed for lacking them.
    std::vector<std::string> promised = {"\".\" or \"..\"",
                                         "a name with \"#\"",
                                         "a name with \"_\"",
                                         "a name with \"/\"",
                                         "a name with \"%\"",
                                         "a name with \" \"",
                                         "a name with a letter beyond ASCII",
                                         "a partition without a free block",
                                         "a nearly empty partition"};
    if (locationsFit)
        promised.push_back("a partition without a free location");
    if (duplicatesAllowed) {
        promised.push_back("two files of one name in one bank");
    }
    promised.push_back("a file the instrument cannot read");
    if (Sorvel::Test::FilesSoundsByCategory(GetParam()) && variety.seen.count("a piano"))
        promised.push_back("a piano outside its full category bank");
    // A piano in the newer format, on a partition that also takes the one before, shows that an
    // older file was possible.
    if (variety.seen.count("a piano in the newest format beside an older one taken"))
        promised.push_back("a piano an older firmware wrote");
    if (programsPlay) {
        // The protocol version decides how programs name their sounds: below 9 by name, from 9 on
        // by place. Any seed would do for asking, as the version belongs to the model.
        promised.insert(promised.end(), {"a program playing one sound twice", "two programs playing one sound",
                                         "a program that plays nothing", "a program naming a missing sound",
                                         GeneratedProfile(GetParam(), 1).FileTransferVersion() < 9
                                             ? "a sound played by name"
                                             : "a sound played by place"});
    }
    for (const std::string& what : promised)
        EXPECT_TRUE(variety.seen.count(what)) << "no seed holds " << what;
}

INSTANTIATE_TEST_SUITE_P(EveryModel, GeneratedStore, testing::ValuesIn(Sorvel::Test::ModelKeys()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // Test names take only letters, digits and underscores, so
                             // "fennik4-sw" becomes "fennik4_sw". Only the copy is changed;
                             // GetParam still returns the real key. Keys must stay distinct after
                             // the change, since test names may not repeat.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
