#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Sorvel::Test {

// What a sweep over generated instruments checked, by model key and feature. A case draws
// its seeds through Draw until the content meets its precondition, and says Checked once it
// has carried its check through; the end of the test program prints one line per sweep with
// the counts, and fails a model key that offers a feature no case of it checked. So a sweep
// never passes on cases that checked nothing.
class CSweepTally {
public:
    // How many seeds a case draws before it fails for want of content that meets its
    // precondition: enough for one that about half the seeds meet, as room for a bundle
    // added to a generated instrument, whose partitions are full on about one seed in two.
    static constexpr uint32_t kMostDraws = 24;

    // The tally of the sweep of that name; the same object for the same name.
    static CSweepTally& Of(const std::string& sweep);

    // The key offers the feature: the end fails it while no case has checked it.
    void Offered(const std::string& key, const std::string& feature);

    // Draws seeds for a case of the feature on the key (offering it): first, then seeds that
    // no case of a sweep runs, even a soak's, until met(seed), which sets the case up on that
    // seed's content, says the precondition holds. The seed it held on; none, with the test
    // failed naming the precondition, when no seed within the bound met it.
    std::optional<uint32_t> Draw(const std::string& key, const std::string& feature, uint32_t first,
                                 const std::string& precondition, const std::function<bool(uint32_t seed)>& met);

    // One case of the feature carried through on the key. What the end check of the run
    // found on the instrument comes with it; a finding fails the test.
    void Checked(const std::string& key, const std::string& feature, const std::vector<std::string>& endFindings = {});

    // Of what the case's runs told the user (their boxes and status texts), from the text at
    // from on, each in which a run's end check names a difference between the instrument and
    // the end it was to reach. A run stopped on purpose names what it lost in the same words:
    // a case passes from past its stopped runs.
    static std::vector<std::string> EndFindings(const std::vector<std::string>& told, size_t from = 0);

    // The line the end of the program prints: per key and feature the cases checked, and the
    // seeds drawn past a case's first where its content did not meet the precondition.
    std::string Summary() const;
    // Each key and feature offered with no case checked, as "key: feature".
    std::vector<std::string> Unchecked() const;

private:
    explicit CSweepTally(std::string sweep) : m_sweep(std::move(sweep)) {}

    struct SCount {
        size_t checked = 0;
        size_t redrawn = 0;
    };

    std::string m_sweep;
    std::map<std::string, std::map<std::string, SCount>> m_counts;  // by key, then feature
};

} // namespace Sorvel::Test
