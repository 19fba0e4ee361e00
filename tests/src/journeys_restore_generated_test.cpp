// A backup and restore as a user runs them from the menu, over an instrument of every model
// holding generated content (same-named sounds, category banks, programs naming their sounds
// by place and by name, full partitions, names at the longest length): restored into an
// empty instrument of the model, the second holds what the first held, every program playing
// what it played; a second restore keeps it.
#include <algorithm>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "orsk/product/productbase.h"
#include "sim/modelprofiles.h"
#include "tests/src/restorejourney.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"

namespace {

using Sorvel::Test::EveryFilePlays;
using Sorvel::Test::FileWrites;
using Sorvel::Test::GeneratedProfile;
using Sorvel::Test::RestoreJourney;
using Sorvel::Test::SInstrumentSnapshot;
using Sorvel::Test::Snapshot;

// From this file-transfer version on the instrument reports every file's CRC, so a restore
// can tell a file in place from a changed one; before it, it sends again what it cannot tell.
constexpr int32_t kFirstVersionWithCrcs = 10;

// Every model key that backs up, one seed each unless a soak asks for more; the session's own
// property test runs more.
std::vector<std::string> Keys()
{
    std::vector<std::string> keys = Sorvel::Test::ModelKeys();
    // The generic instrument's backup is refused on restore ("File is not of the required type").
    keys.erase(std::remove(keys.begin(), keys.end(), "generic"), keys.end());
    return keys;
}

// A seed of its own for each model and round, so that the models together see many stores.
uint32_t SeedOf(const std::string& key, uint32_t round)
{
    return static_cast<uint32_t>(std::hash<std::string>{}(key) % 1000 + 100 + 1000 * round);
}

class GeneratedRestoreJourney : public RestoreJourney,
                                public ::testing::WithParamInterface<std::tuple<std::string, uint32_t>> {};

TEST_P(GeneratedRestoreJourney, TheRestoredInstrumentPlaysWhatTheBackedUpOnePlayed)
{
    const auto& [key, round] = GetParam();
    const uint32_t seed = SeedOf(key, round);
    const std::string journey = "generated-" + key + (round == 0 ? "" : "-" + std::to_string(seed));
    m_journey = journey.c_str();
    // Without the generator's faults: a backup fails on a file the instrument cannot read.
    const Sim::SInstrumentProfile profile =
        Sorvel::Test::BackedUpOnly(GeneratedProfile(key, seed, Sorvel::Test::SStoreFaults::None()));
    Open();
    auto first = Connect(profile);
    const SInstrumentSnapshot backedUp = Snapshot(*first);
    const auto played = EveryFilePlays(*first);
    const wxString archive = BackUpFromMenu("Generated");
    ASSERT_FALSE(archive.empty()) << "seed " << seed;
    Step("backed-up");

    auto second = Replace(*first, Sim::GetModelProfile(key));
    EXPECT_EQ(Restore(archive), "Restore completed successfully.") << "seed " << seed;
    EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*second));
    EXPECT_EQ(EveryFilePlays(*second), played) << "seed " << seed;
    Step("restored");

    const size_t writes = FileWrites(*second);
    const wxString again = Restore(archive);
    if (profile.FileTransferVersion() >= kFirstVersionWithCrcs) {
        EXPECT_EQ(again, "Restore completed: Instrument is up to date.") << "seed " << seed;
        EXPECT_EQ(FileWrites(*second), writes) << "a second restore sent files again; seed " << seed;
    }
    EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*second));
    EXPECT_EQ(EveryFilePlays(*second), played) << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(EveryModel, GeneratedRestoreJourney,
                         ::testing::Combine(::testing::ValuesIn(Keys()),
                                            ::testing::Range<uint32_t>(
                                                0, static_cast<uint32_t>(Sorvel::Test::SweepSeeds(1)))),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, uint32_t>>& info) {
                             const std::string& key = std::get<0>(info.param);
                             const uint32_t round = std::get<1>(info.param);
                             std::string name = key;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return round == 0 ? name : name + "_seed" + std::to_string(SeedOf(key, round));
                         });

} // namespace
