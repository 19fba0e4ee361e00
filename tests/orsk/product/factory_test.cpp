/*
 * Checks how a product id, OS version, build and protocol lead to a model class, and what the
 * factory remembers afterwards. Create and CreateProductForId hand a new model to the caller,
 * while Select replaces the one the factory holds and records the id. The tests cover the choice
 * of class first, then the held model, the OS requirements and the message texts. The last test
 * goes through the free functions over the process-wide factory, whose state carries over from
 * call to call, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "orsk/product/currentproduct.h"
#include "orsk/product/dremo/dremo.h"
#include "orsk/product/dremo/dremo2.h"
#include "orsk/product/factory.h"
#include "orsk/product/factory/createmodel.h"
#include "orsk/product/factory/generic.h"
#include "orsk/product/factoryresult.h"
#include "orsk/product/lunder/lunder.h"
#include "orsk/product/lunder/lunder2.h"
#include "orsk/product/lunder/lunder3.h"
#include "orsk/product/lunder/lunder4.h"
#include "orsk/product/lunder/lunder5.h"
#include "orsk/product/lunder/lunder6.h"
#include "orsk/product/ostra/ostra.h"
#include "orsk/product/ostra/ostra2.h"
#include "orsk/product/spartition.h"
#include "orsk/product/varro/quin.h"
#include "orsk/product/varro/varro4ftv7.h"
#include "orsk/product/varro/varro4ftv8.h"
#include "orsk/product/webaddress.h"
#include "tests/orsk/product/factorycases.h"

using namespace Orsk::Product;

namespace {

// One request and its expected answer. The class is held by pointer because std::type_info cannot
// be copied; objects named by typeid live until the program ends.
struct SCreateCase {
    const char* what;
    SCaps caps;
    bool allowGeneric;
    int result;
    const std::type_info* model; // null when refused
};

TEST(ProductFactory, CreatesTheModelOfEachProductId)
{
    // The generic model only stands in for unknown ids: Ostra 2 gets its own class although
    // generic is allowed. Being below the minimum is not refused for each product: Dremo at OS 100
    // is still created, while Lunder 2 at 99 is refused, even with build 900. OS 1 build 1 passes
    // for Lunder 2 but not for Lunder 5. For Varro 4 the protocol picks the class, 7 or from 8 up,
    // whatever the OS.
    const SCreateCase cases[] = {
        {"unknown id", {99, 100, 1, 10, 0}, false, FACTORY_PRODUCT_NOT_SUPPORTED, nullptr},
        {"unknown id, generic allowed", {99, 100, 1, 10, 0}, true, FACTORY_CREATED, &typeid(CGeneric)},
        {"id 0", {0, 100, 1, 10, 0}, false, FACTORY_PRODUCT_NOT_SUPPORTED, nullptr},
        {"Dremo", {5, 214, 626, 6, 0}, false, FACTORY_CREATED, &typeid(CDremo)},
        {"Dremo below its minimum", {5, 100, 1, 6, 0}, false, FACTORY_CREATED, &typeid(CDremo)},
        {"Varro 4, protocol 7", {36, 150, 1, 7, 0}, false, FACTORY_CREATED, &typeid(CVarro4_FTv7)},
        {"Varro 4, protocol 7, any OS", {36, 5, 1, 7, 0}, false, FACTORY_CREATED, &typeid(CVarro4_FTv7)},
        {"Varro 4, protocol 8", {36, 50, 1, 8, 0}, false, FACTORY_CREATED, &typeid(CVarro4_FTv8)},
        {"Varro 4, protocol 10", {36, 130, 1, 10, 0}, false, FACTORY_CREATED, &typeid(CVarro4_FTv8)},
        {"Ostra", {43, 150, 231, 8, 0}, false, FACTORY_CREATED, &typeid(COstra)},
        {"Ostra 2", {56, 100, 1, 10, 1}, true, FACTORY_CREATED, &typeid(COstra2)},
        {"Lunder", {32, 0, 0, 6, 0}, false, FACTORY_CREATED, &typeid(CLunder)},
        {"Lunder 2", {34, 100, 2, 7, 0}, false, FACTORY_CREATED, &typeid(CLunder2)},
        {"Lunder 2 below its minimum", {34, 99, 900, 7, 0}, false, FACTORY_OS_NOT_SUPPORTED, nullptr},
        {"Lunder 2, development unit", {34, 1, 1, 7, 0}, false, FACTORY_CREATED, &typeid(CLunder2)},
        {"Varro A1", {37, 0, 0, 8, 0}, false, FACTORY_CREATED, &typeid(CQuin)},
        {"Lunder 3", {40, 0, 0, 8, 0}, false, FACTORY_CREATED, &typeid(CLunder3)},
        {"Lunder 4 below its minimum", {42, 100, 1, 8, 0}, false, FACTORY_CREATED, &typeid(CLunder4)},
        {"Dremo 2", {44, 0, 0, 8, 0}, false, FACTORY_CREATED, &typeid(CDremo2)},
        {"Lunder 5", {45, 100, 1, 10, 0}, false, FACTORY_CREATED, &typeid(CLunder5)},
        {"Lunder 5 below its minimum", {45, 99, 900, 10, 0}, false, FACTORY_OS_NOT_SUPPORTED, nullptr},
        {"Lunder 5, development unit", {45, 1, 1, 10, 0}, false, FACTORY_OS_NOT_SUPPORTED, nullptr},
        {"Lunder 6", {57, 0, 0, 10, 0}, false, FACTORY_CREATED, &typeid(CLunder6)},
    };
    for (const SCreateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new factory for each case keeps the generic setting of one from reaching the next.
        CFactory factory;
        factory.AllowGenericProduct(c.allowGeneric);
        Sorvel::Test::ExpectCreated(factory, c.caps, c.result, c.model);
    }
}

// A family of three OS ranges, newest first, as the factory serves products whose OS
// changed the layout of their content.
template <uint32_t kMinimum>
class CRangeModel : public CProductBase {
public:
    explicit CRangeModel(const SCaps& caps) : CProductBase("Range", caps)
    {
        // The minimum is what tells the three classes apart in the test. No upper limit is set, so
        // the ranges overlap: OS 500 meets all three minimums, and the order of the template
        // arguments has to decide for 500.
        SetOSVersions(kMinimum, kMinimum, kNoMaxOSVersion);
    }
};
using CNewest = CRangeModel<500>;
using CMiddle = CRangeModel<400>;
using COldest = CRangeModel<312>;

TEST(ProductFactory, FamilySelectorTriesTheNewestRangeFirst)
{
    // OS 499 misses 500 but meets 400, so it gets the middle class; 312 just meets the oldest and
    // 311 meets none. The pair 1/1 skips this comparison.
    struct SCase {
        uint32_t os, build;
        int result;
        uint32_t minimum; // of the class chosen
    } const cases[] = {
        {1, 1, FACTORY_CREATED, 500},          // a development unit gets the newest class
        {1, 2, FACTORY_OS_NOT_SUPPORTED, 0},   // only the exact pair counts
        {2, 1, FACTORY_OS_NOT_SUPPORTED, 0},
        {500, 1, FACTORY_CREATED, 500},
        {0xEFFFFFFF, 1, FACTORY_CREATED, 500}, // compared unsigned
        {499, 1, FACTORY_CREATED, 400},
        {450, 1, FACTORY_CREATED, 400},
        {400, 1, FACTORY_CREATED, 400},
        {312, 1, FACTORY_CREATED, 312},
        {311, 1, FACTORY_OS_NOT_SUPPORTED, 0},
        {0, 0, FACTORY_OS_NOT_SUPPORTED, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "OS " << c.os << " build " << c.build);
        // Starts out non-null so that a refusal must be seen to clear the pointer. Starting from
        // null, the check below would pass even if the selector never touched it.
        std::unique_ptr<CProductBase> model = std::make_unique<CGeneric>(SCaps{});
        // The extra parentheses keep the macro from splitting its arguments at the commas of the
        // template list.
        EXPECT_EQ((SelectFamily<CNewest, CMiddle, COldest>(SCaps{3, c.os, c.build, 10, 0}, model)),
                  c.result);
        if (c.result == FACTORY_CREATED) {
            // Fatal, because the next line dereferences the model.
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->GetMinOSVersion(), c.minimum);
        } else {
            EXPECT_EQ(model, nullptr);
        }
    }
}

TEST(ProductFactory, HoldsAGenericPlaceholderUntilTheFirstSelection)
{
    CFactory factory;
    const CProductBase* placeholder = factory.GetProduct();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetName(), "Generic");
    EXPECT_TRUE(placeholder->GetPartitionMap().empty());
    EXPECT_EQ(placeholder->GetMinOSVersion(), 0u);
    // The placeholder's own id is not what GetProductId reports: the factory keeps the selected id
    // apart from the model, and it is 0 until the first Select.
    EXPECT_EQ(placeholder->GetCaps().productId, 0xFFFFFFFEu);
    EXPECT_EQ(placeholder->GetCaps().osVersion, 0xFFFFFFFFu);
    // The partition map is empty, yet the lookup still returns a partition, so an empty map does
    // not mean that GetPartition has no answer.
    EXPECT_EQ(placeholder->GetPartition("Generic").GetId(), 13);
    EXPECT_EQ(factory.GetProductId(), 0);
    // Holding a generic model is not the same as being in generic mode.
    EXPECT_FALSE(factory.IsGenericMode());
    EXPECT_FALSE(factory.IsGenericProductAllowed());
}

TEST(ProductFactory, SelectReplacesTheModelAndRemembersTheIdEvenWhenRefused)
{
    CFactory factory;
    // The variant 0x10001 has a 1 in each half, so a model given the whole value would not see
    // variant 1. Keys 28 to 100 make a keyboard of 73 keys.
    ASSERT_EQ(factory.Select({56, 100, 1, 10, 0x10001}), FACTORY_CREATED);
    const CProductBase* ostra2 = factory.GetProduct();
    ASSERT_NE(ostra2, nullptr);
    // The variant's low 16 bits reach the model: variant 1 has the short keyboard.
    EXPECT_EQ(ostra2->GetLowestKey(), 28);
    EXPECT_EQ(ostra2->GetHighestKey(), 100);
    EXPECT_EQ(factory.GetProductId(), 56);

    EXPECT_EQ(factory.Select({77, 100, 1, 10, 0}), FACTORY_PRODUCT_NOT_SUPPORTED);
    // A refused selection does not keep the earlier model, while the id moves on to 77. Callers
    // have to check for null and fetch the pointer anew after each Select.
    EXPECT_EQ(factory.GetProduct(), nullptr);
    EXPECT_EQ(factory.GetProductId(), 77);

    // A refusal does not block the factory; the next selection works as usual.
    ASSERT_EQ(factory.Select({43, 150, 231, 8, 0}), FACTORY_CREATED);
    EXPECT_EQ(factory.GetProduct()->GetName(), "Ulvo Ostra");
    EXPECT_EQ(factory.GetProduct()->GetHighestKey(), 108); // set by the variant, not before
}

TEST(ProductFactory, ThrowAwayModelsLeaveTheHeldModelAlone)
{
    CFactory factory;
    ASSERT_EQ(factory.Select({5, 214, 626, 6, 0}), FACTORY_CREATED);
    // Kept to compare the address at the end: the held model must be the same object, not just an
    // equal one.
    const CProductBase* held = factory.GetProduct();

    const std::unique_ptr<CProductBase> ostra = factory.CreateProductForId(43);
    ASSERT_NE(ostra, nullptr);
    EXPECT_EQ(ostra->GetName(), "Ulvo Ostra");
    // With only an id to go by, the factory fills in 0xEFFFFFFF for OS and build, a value that
    // meets the minimum of each product when compared unsigned.
    EXPECT_EQ(ostra->GetCaps().osVersion, 0xEFFFFFFFu);
    EXPECT_EQ(ostra->GetCaps().osBuild, 0xEFFFFFFFu);
    // Built for the newest OS: the Varro 4 of the newest protocol is not asked for, the
    // oldest is what protocol 0 gets.
    EXPECT_EQ(typeid(*factory.CreateProductForId(36)), typeid(CVarro4_FTv7));
    // An unknown id gives null here until the generic product is allowed.
    EXPECT_EQ(factory.CreateProductForId(99), nullptr);
    factory.AllowGenericProduct(true);
    EXPECT_EQ(factory.CreateProductForId(99)->GetName(), "Generic");

    EXPECT_EQ(factory.GetProduct(), held);
    // Still the id from Select, although models for 43, 36 and 99 were asked for in between.
    EXPECT_EQ(factory.GetProductId(), 5);
}

TEST(ProductFactory, OsRequirementsOfEachProduct)
{
    struct SCase {
        int32_t id;
        bool allowGeneric;
        bool known;
        unsigned minimum, recommended;
    } const cases[] = {
        {36, false, true, 100, 130}, // the oldest class's minimum, the newest's recommendation
        {43, false, true, 150, 150},
        {56, false, true, 100, 100},
        {5, false, true, 200, 214},
        {99, false, false, 7, 7},
        {99, true, true, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        CFactory factory;
        factory.AllowGenericProduct(c.allowGeneric);
        // No known product in the table has 7 as a requirement, so {7, 7} for the unknown id shows
        // that the outputs were left alone. With generic allowed, the same id counts as known and
        // overwrites both with 0.
        unsigned minimum = 7;
        unsigned recommended = 7;
        EXPECT_EQ(factory.GetOsRequirements(c.id, minimum, recommended), c.known);
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(recommended, c.recommended);
    }
}

TEST(ProductFactory, ResultTextsPointToTheMakersSite)
{
    // Built from the same function the texts are expected to use, so a change of the address needs
    // no change here.
    const wxString visit = "\n\nPlease visit " + GetMakerWebAddress() + " for the latest software updates.";
    EXPECT_EQ(GetFactoryResultTitle(), "Product Not Supported");
    // Success has no text at all, not even the hint to visit the site.
    EXPECT_EQ(GetFactoryResultText(FACTORY_CREATED, "Ulvo Ostra"), "");
    EXPECT_EQ(GetFactoryResultText(FACTORY_PRODUCT_NOT_SUPPORTED, "Ulvo Ostra"),
              "Connected product is not supported. Please check about box for supported products." +
                  visit);
    // The product name appears only in this text; the one for an unsupported product ignores it.
    EXPECT_EQ(GetFactoryResultText(FACTORY_OS_NOT_SUPPORTED, "Ulvo Ostra"),
              "The OS version of the connected Ulvo Ostra is not supported.\n\nPlease check about "
              "box for supported OS versions." +
                  visit);
    // A value outside the named results still has to give a usable message.
    EXPECT_EQ(GetFactoryResultText(static_cast<EFactoryResult>(9), "Ulvo Ostra"), "Unable to connect product. Unknown error." + visit);
}

// The process-wide factory, as the connection, the about box and the command line use it.
TEST(CurrentProduct, CommandLineSwitchesAndSelection)
{
    // Either switch alone is enough to turn generic mode on, so each is tried without the other.
    for (const auto& [generic, expert] : {std::pair{true, false}, std::pair{false, true}}) {
        ApplyCommandLineSwitches(generic, expert);
        EXPECT_TRUE(IsGenericMode());
        ASSERT_EQ(SelectProduct({99, 100, 1, 10, 0}), FACTORY_CREATED);
        EXPECT_EQ(GetProduct()->GetName(), "Generic");
        EXPECT_EQ(GetProduct()->GetPartition("anything").GetName(), "Generic");
    }

    // Clearing both switches also withdraws the generic product: id 99, accepted a moment ago, is
    // now refused.
    ApplyCommandLineSwitches(false, false);
    EXPECT_FALSE(IsGenericMode());
    EXPECT_EQ(SelectProduct({99, 100, 1, 10, 0}), FACTORY_PRODUCT_NOT_SUPPORTED);
    EXPECT_EQ(GetProduct(), nullptr);
    EXPECT_EQ(GetProductId(), 99);
    // The throw-away call returns null as well and leaves the held model null.
    EXPECT_EQ(CreateProductForId(99), nullptr);
    EXPECT_EQ(GetProduct(), nullptr);

    // A successful selection takes the process-wide factory out of its refused state, and the
    // calls for 36 and 5 below do not need that model.
    ASSERT_EQ(SelectProduct({43, 150, 231, 8, 0}), FACTORY_CREATED);
    EXPECT_EQ(GetProductId(), 43);
    EXPECT_EQ(GetProduct()->GetName(), "Ulvo Ostra");
    unsigned minimum = 0;
    unsigned recommended = 0;
    EXPECT_TRUE(GetOsRequirements(36, minimum, recommended));
    EXPECT_EQ(minimum, 100u);
    EXPECT_EQ(CreateProductForId(5)->GetName(), "Ulvo Dremo");

    SetGenericMode(true);
    EXPECT_TRUE(IsGenericMode());
    SetGenericMode(false);
    // Mode and permission are separate settings: with the mode off, the permission alone makes id
    // 99 yield a generic model.
    AllowGenericProduct(true);
    EXPECT_EQ(CreateProductForId(99)->GetName(), "Generic");
    // The setting belongs to the process and would otherwise outlast this test.
    AllowGenericProduct(false);
}

} // namespace
