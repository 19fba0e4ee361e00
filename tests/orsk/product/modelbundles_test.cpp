// Which partitions of each model offer the bundle commands: those whose instrument reports
// dependencies and whose model makes bundles of them. Instruments report dependencies on
// partitions their model makes no bundles of; the features must not offer bundles there.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"
#include "orsk/product/factory.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "sim/demo/profilecaps.h"
#include "sim/modelprofiles.h"

using Orsk::Product::CProductBase;
using Orsk::Product::SPartition;

namespace {

// Gives the model for a profile without any connection: the caps come straight from the profile
// and the product is handed to the caller, so it outlives the local factory. The result is null
// when Create yields no model, and the caller has to check it before use.
std::unique_ptr<CProductBase> ModelOf(const Sim::SInstrumentProfile& profile)
{
    Orsk::Product::CFactory factory;
    // The generic profile is among those walked below, so its product has to be allowed here for
    // its row to be checked.
    factory.AllowGenericProduct(true);
    std::unique_ptr<CProductBase> model;
    factory.Create(Sim::Demo::CapsOf(profile), model);
    if (model)
        model->ApplyVariant(profile.variant);
    return model;
}

struct SOffer {
    std::string bundles;         // "Program: Program Bundle (ub2pb)", one per partition, "; " between
    std::string withoutBundles;  // partitions with dependencies the model makes no bundles of
};

// Every model key; a key added without a row fails.
const std::map<std::string, SOffer> kExpected = {
    {"generic", {"", ""}},
    {"varro4-ftv7", {"Program: Program Bundle (uv4sbundle)", ""}},
    {"varro4-ftv8", {"Program: Program Bundle (uv4sbundle)", ""}},
    {"ostra", {"Program: Program Bundle (uopbundle)", ""}},
    {"ostra2", {"Program: Program Bundle (uo2pbundle)", ""}},
    {"ostra2-73", {"Program: Program Bundle (uo2pbundle)", ""}},
    {"merk2", {"", "Program"}},
    {"merk2d", {"", "Program"}},
    {"varro-a1", {"Program: Program Bundle (uvasbundle)", ""}},
    {"tolva3", {"Program: Program Bundle (ut3pbundle)", ""}},
    {"brallo2", {"Program: Program Bundle (ub2pb)", ""}},
    {"brallo2-ftv6", {"", "Program"}},
    {"brallo3", {"Program: Program Bundle (ub3fb)", ""}},
    {"brallo4", {"Program: Program Bundle (ub4pbundle)", ""}},
    {"brallo", {"", "Program"}},
    {"brallo-preupnov5", {"", "Program"}},
    {"brallo-prev400", {"", "Program"}},
    {"brallo-ex", {"", "Program"}},
    {"brallo-ex-preupnov5", {"", "Program"}},
    {"fennik3", {"", "Program"}},
    {"fennik3-preupnov5", {"", "Program"}},
    {"fennik3hp", {"", "Program"}},
    {"fennik4d", {"Program: Program Bundle (uf4pb)", ""}},
    {"fennik4-sw", {"Program: Program Bundle (uf4pb)", ""}},
    {"fennik5", {"Program: Program Bundle (uf5pbundle)", ""}},
    {"fennik5-ftv8", {"Program: Program Bundle (uf5pbundle)", ""}},
    {"fennik6", {"Program: Program Bundle (uf6pbundle)", ""}},
    {"lunder", {"", "Program"}},
    {"lunder2", {"Program: Program Bundle (ul2pb)", ""}},
    {"lunder2-early", {"Program: Program Bundle (ul2pb)", ""}},
    {"lunder3", {"Program: Program Bundle (ul3pbundle)", ""}},
    {"lunder3-early", {"Program: Program Bundle (ul3pbundle)", ""}},
    {"lunder4", {"Program: Program Bundle (ul4pbundle)", ""}},
    {"lunder4-early", {"Program: Program Bundle (ul4pbundle)", ""}},
    {"lunder5", {"Program: Program Bundle (ul5pbundle)", ""}},
    {"lunder6", {"Program: Program Bundle (ul6pbundle)", ""}},
    {"dremo", {"", "Program"}},
    {"dremo-old-samples", {"", "Program"}},
    {"dremo2", {"Program: Program Bundle (ud2pbundle)", ""}},
    {"dremo2-24-banks", {"Program: Program Bundle (ud2pbundle)", ""}},
    {"dremo2-unsorted", {"Program: Program Bundle (ud2pbundle)", ""}},
};

// Puts the separator before an item unless the list is still empty: "Program" alone stays as it
// is, and adding "Synth" after it gives "Program; Synth".
void Append(std::string& list, const std::string& item) { list += (list.empty() ? "" : "; ") + item; }

// Walks the profiles, gathers the flagged partitions of each into one SOffer and compares both
// texts with the row. Partitions without the dependency flag are left out even if the model makes
// bundles of them, so a row lists only what could be offered on that instrument.
TEST(ModelBundles, OfferedOnlyOnPartitionsTheModelMakesBundlesOf)
{
    for (const Sim::SModelProfile& entry : Sim::GetModelProfiles()) {
        const std::string key(entry.key);
        SCOPED_TRACE(key);
        const std::unique_ptr<CProductBase> model = ModelOf(entry.profile);
        ASSERT_TRUE(model);
        SOffer offer;
        for (const Sim::SPartitionProfile& partition : entry.profile.partitions) {
            if (!partition.flags[Sim::SPartitionProfile::FLAG_DEPENDENCIES])
                continue;
            const SPartition& described = model->GetPartition(partition.name);
            // The flag as the instrument describes the partition to the program.
            Orsk::Protocol::FileTransfer::SPartitionInfo info;
            // Nothing else is set in the info, so a difference between two partitions can only
            // come from what the model knows of them.
            info.flags[Sim::SPartitionProfile::FLAG_DEPENDENCIES] = 1;
            Orsk::FileManager::View::SPartitionFeatures features;
            described.GetFeatures(info, 8, features);
            // The flag has to come through even where no bundle is offered; without this check a
            // lost flag would look like a correct refusal.
            ASSERT_TRUE(features.hasDependencies);
            if (features.bundles)
                Append(offer.bundles, partition.name + ": " + described.GetBundleName().ToStdString() + " (" +
                                          described.GetBundleExtension().ToStdString() + ")");
            else
                Append(offer.withoutBundles, partition.name);
            // Ties the offer to the model: a flagged partition is offered bundles exactly when it
            // has one, as the Program of brallo2 has and that of brallo2-ftv6 has not.
            EXPECT_EQ(features.bundles, described.HasBundle());
        }
        const auto expected = kExpected.find(key);
        // The iterator is read below, so a missing row has to end the test here, which leaves
        // later profiles unvisited.
        ASSERT_NE(expected, kExpected.end()) << "no row for " << key;
        EXPECT_EQ(offer.bundles, expected->second.bundles);
        EXPECT_EQ(offer.withoutBundles, expected->second.withoutBundles);
    }
    // Each profile key was found among the rows by now, so with distinct profile keys an equal
    // count means that no row is left over.
    EXPECT_EQ(kExpected.size(), Sim::GetModelProfiles().size()) << "a row for a key no profile has";
}

} // namespace
