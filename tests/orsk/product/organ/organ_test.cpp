// The organs: pipe sounds and programs of a fixed organ category list.
#include <gtest/gtest.h>

#include <memory>

#include "orsk/product/factory.h"
#include "orsk/product/organ/merk2.h"
#include "orsk/product/organ/merk2d.h"
#include "orsk/product/organ/tolva3.h"
#include "orsk/product/spartition.h"

using Orsk::FileStream::STypeCode;
using namespace Orsk::Product;

namespace {

// One row pairs a model with the three answers in which the organs differ. Rows are filled by
// position, so the order of the three flags matters: swapping two would still compile.
struct SOrganModel {
    std::unique_ptr<CProductBase> model;
    bool pipeNativeTakesAnyKind;
    bool pipesBackedUp;
    bool programBundles;
};

std::vector<SOrganModel> Organs()
{
    // Rows are pushed one at a time because the unique_ptr makes them move-only; a braced list of
    // rows would have to copy them.
    std::vector<SOrganModel> organs;
    organs.push_back({std::make_unique<CMerk2>(SCaps{9, 132, 1, 5, 0}), true, true, false});
    organs.push_back({std::make_unique<CMerk2D>(SCaps{12, 112, 1, 5, 0}), false, false, false});
    organs.push_back({std::make_unique<CTolva3>(SCaps{58, 112, 1, 10, 0}), false, false, true});
    return organs;
}

TEST(Organ, PipesProgramsAndBackups)
{
    for (const SOrganModel& organ : Organs()) {
        const CProductBase& model = *organ.model;
        SCOPED_TRACE(model.GetName());
        // "Pipe (Native)" has no kinds: only its flag lets a download of any file in.
        const SPartition& pipeNative = model.GetPartition("Pipe (Native)");
        EXPECT_EQ(pipeNative.GetFlags().acceptsAnyKind, organ.pipeNativeTakesAnyKind);
        EXPECT_EQ(pipeNative.GetKinds().CheckExtension("upip"), SPartition::CHECK_NOT_ACCEPTED);

        EXPECT_EQ(model.GetPartition("Pipe").GetFlags().backedUp, organ.pipesBackedUp);
        EXPECT_FALSE(model.GetPartition("Live").GetFlags().backedUp);
        // A version as high as 12345 must pass, so a version ceiling below that on the "Pipe"
        // kinds would fail here.
        EXPECT_EQ(model.GetPartition("Pipe").GetKinds().CheckTypeAndVersion(STypeCode("upip"), 12345),
                  SPartition::CHECK_ACCEPTED);

        // The categories are shown but cannot be changed.
        const SPartition& program = model.GetPartition("Program");
        EXPECT_EQ(program.GetCategoryList().size(), 5u);
        EXPECT_FALSE(program.CanSetCategory());
        // Categories are found by id, not by place in the list: 26 and 18 resolve although the
        // list has five entries, and 21, between them, has no name.
        EXPECT_EQ(program.FormatCategory(26), "Pipe");
        EXPECT_EQ(program.FormatCategory(18), "B3");
        EXPECT_EQ(program.FormatCategory(21), "Undefined");

        EXPECT_EQ(program.HasBundle(), organ.programBundles);
        EXPECT_EQ(program.GetBundleName(), organ.programBundles ? "Program Bundle" : "");
        EXPECT_EQ(program.GetBankLayout().entryCount, 0u);

        // Everything else is the base model's.
        std::vector<int> keys = {4};
        // The key list starts with 4 so the check can tell that the call replaces the contents
        // with a single -1 instead of appending or leaving them alone.
        EXPECT_EQ(model.GetLibraryBanks(CProductBase::LIBRARY_KIND_OTHER, 1, keys), CProductBase::LIBRARY_BANKS_ANSWERED);
        EXPECT_EQ(keys, std::vector<int>{-1});
        EXPECT_TRUE(model.IsContentVersionSupported(0));
        EXPECT_FALSE(model.IsContentVersionSupported(1));
    }
}

TEST(Organ, ServedWhateverTheOs)
{
    const CFactory factory;
    // The OS number 50 is below the 132 and 112 used in Organs(), yet creation must still return 0
    // and hand over a model.
    for (uint32_t id : {9u, 12u, 58u}) {
        std::unique_ptr<CProductBase> model;
        EXPECT_EQ(factory.Create({id, 50, 1, 5, 0}, model), 0) << id;
        EXPECT_NE(model, nullptr) << id;
    }
}

} // namespace
