/*
 * Keeps one tally per sweep name and judges them all when the program's tests are over. Offered
 * and Draw make a zero entry for a key and feature, Draw looks for a seed whose content suits the
 * case, and Checked raises the count. The tallies live in a registry that outlasts the single
 * tests. A global test environment reads it in its teardown, prints the summaries and turns
 * entries still at zero into failures.
 */
#include "tests/support/sweeptally.h"

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

namespace Sorvel::Test {

namespace {

// Seeds a case draws after its first lie this far apart: far beyond the seeds any sweep
// runs, a soak's included, so a drawn seed is no other case's.
constexpr uint32_t kDrawStride = 0x9E3779B1u;

std::map<std::string, std::unique_ptr<CSweepTally>>& Tallies()
{
    static std::map<std::string, std::unique_ptr<CSweepTally>> tallies;
    return tallies;
}

// Prints every sweep's line once the program's tests have run, and fails what went unchecked.
class CSweepTallyReport : public testing::Environment {
public:
    void TearDown() override
    {
        for (const auto& [sweep, tally] : Tallies()) {
            std::printf("%s\n", tally->Summary().c_str());
            for (const std::string& unchecked : tally->Unchecked())
                ADD_FAILURE() << "sweep " << sweep << ", " << unchecked << ": offered, and no case checked it";
        }
        std::fflush(stdout);
    }
};

// GoogleTest takes ownership of the environment and deletes it. The variable is there for its
// initializer, which registers the report before main runs the tests.
[[maybe_unused]] testing::Environment* const kReport = testing::AddGlobalTestEnvironment(new CSweepTallyReport);

} // namespace

CSweepTally& CSweepTally::Of(const std::string& sweep)
{
    // The subscript puts a null pointer in the map for a new name, and the reference lets reset
    // fill that very slot.
    std::unique_ptr<CSweepTally>& tally = Tallies()[sweep];
    if (!tally)
        tally.reset(new CSweepTally(sweep));
    return *tally;
}

void CSweepTally::Offered(const std::string& key, const std::string& feature) { m_counts[key][feature]; }

std::optional<uint32_t> CSweepTally::Draw(const std::string& key, const std::string& feature, uint32_t first,
                                          const std::string& precondition,
                                          const std::function<bool(uint32_t seed)>& met)
{
    SCount& count = m_counts[key][feature];
    for (uint32_t draw = 0; draw < kMostDraws; ++draw) {
        // Unsigned arithmetic wraps at 32 bits: from 5 the draws run 5, 0x9E3779B6, 0x3C6EF367.
        const uint32_t seed = first + draw * kDrawStride;
        if (met(seed))
            return seed;
        // A failure already recorded in this test ends the search, since another seed would not
        // clear it.
        if (testing::Test::HasFailure())
            return std::nullopt;
        ++count.redrawn;
    }
    ADD_FAILURE() << key << ", " << feature << ": no seed of " << kMostDraws << " from " << first
                  << " holds what the case needs: " << precondition;
    return std::nullopt;
}

void CSweepTally::Checked(const std::string& key, const std::string& feature,
                          const std::vector<std::string>& endFindings)
{
    for (const std::string& finding : endFindings)
        ADD_FAILURE() << "the end check found: " << finding;
    // Counted even with findings, so that the end report does not also call the feature unchecked.
    ++m_counts[key][feature].checked;
}

std::vector<std::string> CSweepTally::EndFindings(const std::vector<std::string>& told, size_t from)
{
    // The words every run's end box opens its list of differences with.
    static const std::string kDiffers = "The instrument does not hold what the ";
    std::vector<std::string> findings;
    for (size_t i = from; i < told.size(); ++i)
        if (told[i].find(kDiffers) != std::string::npos)
            findings.push_back(told[i]);
    return findings;
}

std::string CSweepTally::Summary() const
{
    // Two keys might read "sweep s, cases checked: A {x 3, y 2 (+1 seeds drawn)}; B {x 1}", in the
    // maps' sorted order.
    std::string line = "sweep " + m_sweep + ", cases checked:";
    const char* keySeparator = " ";
    for (const auto& [key, features] : m_counts) {
        line += keySeparator + key + " {";
        const char* featureSeparator = "";
        for (const auto& [feature, count] : features) {
            line += featureSeparator + feature + " " + std::to_string(count.checked);
            if (count.redrawn > 0)
                line += " (+" + std::to_string(count.redrawn) + " seeds drawn)";
            featureSeparator = ", ";
        }
        line += "}";
        keySeparator = "; ";
    }
    return line;
}

std::vector<std::string> CSweepTally::Unchecked() const
{
    std::vector<std::string> unchecked;
    for (const auto& [key, features] : m_counts)
        for (const auto& [feature, count] : features)
            if (count.checked == 0)
                unchecked.push_back(key + ": " + feature);
    return unchecked;
}

} // namespace Sorvel::Test
