/*
 * Builds a simulated instrument's content in two passes over its partitions. The first moves the
 * samples up one bank and points the programs' dependencies after them; the second gives sounds
 * real data and writes the moved dependencies into the programs, so the passes cannot be swapped.
 * The kinds the model takes are applied last, to whatever files remain.
 */
#include "tests/src/bundleprofile.h"

#include <algorithm>
#include <iterator>

#include "sim/contentdependencies.h"
#include "sim/modelprofiles.h"
#include "sim/testcontent.h"
#include "tests/src/journeyfixture.h"
#include "tests/support/containerwriter.h"
#include "tests/support/testprofile.h"

namespace Sorvel::Test {

// Bundled files are dropped after their partition's data is made, so the seeds, and with them the
// other files' data, are the same with and without the bundle.
Sim::SInstrumentProfile BundleProfile(bool withTheBundle)
{
    Sim::SInstrumentProfile profile = ProfileWithTestContent("brallo4");
    // The demo's first category is the second bank.
    const int32_t samples = PartitionIndex(profile, "Samp Lib");
    for (Sim::SPartitionProfile& partition : profile.partitions)
        for (Sim::SPlacedFile& placed : partition.content) {
            if (partition.name == "Samp Lib") {
                ++placed.key.bank;
                // The category holds the bank in its upper half: a sample moved from bank 0 to
                // bank 1 gets 0x10000.
                placed.file.category = placed.key.bank << 16;
            }
            for (auto& dependency : placed.file.dependencies)
                if (dependency.partition == samples)
                    ++dependency.bank;
        }
    uint32_t seed = 0;
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        for (Sim::SPlacedFile& placed : partition.content) {
            // Sounds the instrument reads: piano data for pianos, a sample container of the
            // model's format, filed in the category of its bank, for samples.
            if (partition.name == "Piano")
                placed.file.data = SoundData(placed.file.size, ++seed);
            if (partition.name == "Samp Lib")
                placed.file.data = SampleData(4, 0, static_cast<uint8_t>(placed.key.bank), 0, placed.file.size + ++seed);
            if (partition.name == "Program")
                placed.file.data = Sim::WithDependencies(placed.file.data, placed.file.dependencies);
            placed.file.size = static_cast<uint32_t>(placed.file.data.size());
        }
        if (!withTheBundle)
            std::erase_if(partition.content, [](const Sim::SPlacedFile& placed) {
                return std::find(std::begin(kBundledFiles), std::end(kBundledFiles), placed.file.name) !=
                       std::end(kBundledFiles);
            });
    }
    TakeTheModelsKinds(profile);
    return profile;
}

} // namespace Sorvel::Test
