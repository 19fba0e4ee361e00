// The first Brallo generation: one base, five classes by product id and OS range.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "orsk/product/brallo/brallo.h"
#include "orsk/product/brallo/bralloex.h"
#include "orsk/product/brallo/bralloexpreupnov5.h"
#include "orsk/product/brallo/brallopreupnov5.h"
#include "orsk/product/brallo/bralloprev400.h"
#include "orsk/product/factory.h"
#include "orsk/product/factoryresult.h"
#include "orsk/product/spartition.h"
#include "tests/orsk/product/conversioncases.h"
#include "tests/orsk/product/factorycases.h"
#include "tests/orsk/product/librarybankcases.h"

using Orsk::FileStream::STypeCode;
using namespace Orsk::Product;
using namespace Sorvel::Test;

namespace {

// The rows sit on both sides of each limit. Product 3 changes class at OS 500 and 400 and is
// refused below 312; product 8 changes at 550 and is refused below 400. OS 1 with build 1 is the
// exception and gets the newest class, while OS 1 with build 2 is refused like any other low
// number.
TEST(Brallo, FamilySelectorPicksTheClassOfTheOs)
{
    struct SCase {
        uint32_t id, os, build;
        int result;
        const std::type_info* model; // null when refused
        // This does not follow from the class alone: CBrallo_PreUPNOv5 has the flag at OS 411 but
        // not at 412, and CBralloEX_PreUPNOv5 has it at 509 but not at 510.
        bool multiLocationPianos;
    } const cases[] = {
        {3, 500, 1, FACTORY_CREATED, &typeid(CBrallo), false},
        {3, 1, 1, FACTORY_CREATED, &typeid(CBrallo), false}, // a development unit
        {3, 1, 2, FACTORY_OS_NOT_SUPPORTED, nullptr, false},
        {3, 499, 1, FACTORY_CREATED, &typeid(CBrallo_PreUPNOv5), false},
        {3, 412, 1, FACTORY_CREATED, &typeid(CBrallo_PreUPNOv5), false},
        {3, 411, 1, FACTORY_CREATED, &typeid(CBrallo_PreUPNOv5), true},
        {3, 400, 1, FACTORY_CREATED, &typeid(CBrallo_PreUPNOv5), true},
        {3, 399, 1, FACTORY_CREATED, &typeid(CBralloPreV400), true},
        {3, 312, 1, FACTORY_CREATED, &typeid(CBralloPreV400), true},
        {3, 311, 1, FACTORY_OS_NOT_SUPPORTED, nullptr, false},
        {8, 550, 1, FACTORY_CREATED, &typeid(CBralloEX), false},
        {8, 1, 1, FACTORY_CREATED, &typeid(CBralloEX), false},
        {8, 549, 1, FACTORY_CREATED, &typeid(CBralloEX_PreUPNOv5), false},
        {8, 510, 1, FACTORY_CREATED, &typeid(CBralloEX_PreUPNOv5), false},
        {8, 509, 1, FACTORY_CREATED, &typeid(CBralloEX_PreUPNOv5), true},
        {8, 400, 1, FACTORY_CREATED, &typeid(CBralloEX_PreUPNOv5), true},
        {8, 399, 1, FACTORY_OS_NOT_SUPPORTED, nullptr, false},
    };
    const CFactory factory;
    for (const SCase& c : cases) {
        const auto model = ExpectCreated(factory, {c.id, c.os, c.build, 5, 0}, c.result, c.model);
        // Without a model, as in the refused rows, there is no partition or name to look at.
        if (model == nullptr) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "id " << c.id << " OS " << c.os << " build " << c.build);
        EXPECT_EQ(model->GetPartition("Piano").GetFlags().multiLocationFiles, c.multiLocationPianos);
        EXPECT_EQ(model->GetName(), c.id == 8 ? "Ulvo Brallo EX" : "Ulvo Brallo");
    }
}

// Separates the two ways a file can fail. A known type with too high a version is out of range:
// 600 for the newest classes, 500 already for the two before them. The oldest class does not know
// the type "upno" at all, so there each version gives "not accepted", even 499.
TEST(Brallo, PianoFilesOfEachOsRange)
{
    const STypeCode piano("upno");
    const STypeCode usp("usp");
    struct SCase {
        std::unique_ptr<CProductBase> model;
        SPartition::ECheckResult version499, version500, version599, version600, uspFile;
    };
    constexpr auto kIn = SPartition::CHECK_ACCEPTED;
    constexpr auto kOut = SPartition::CHECK_VERSION_OUT_OF_RANGE;
    constexpr auto kRefused = SPartition::CHECK_NOT_ACCEPTED;
    SCase cases[] = {
        {std::make_unique<CBrallo>(SCaps{3, 508, 1, 5, 0}), kIn, kIn, kIn, kOut, kIn},
        {std::make_unique<CBralloEX>(SCaps{8, 608, 1, 5, 0}), kIn, kIn, kIn, kOut, kIn},
        {std::make_unique<CBrallo_PreUPNOv5>(SCaps{3, 420, 1, 5, 0}), kIn, kOut, kOut, kOut, kIn},
        {std::make_unique<CBralloEX_PreUPNOv5>(SCaps{8, 516, 1, 5, 0}), kIn, kOut, kOut, kOut, kIn},
        {std::make_unique<CBralloPreV400>(SCaps{3, 350, 1, 5, 0}), kRefused, kRefused, kRefused,
         kRefused, kIn},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model->GetMinOSVersion());
        const SPartition& pianos = c.model->GetPartition("Piano");
        EXPECT_EQ(pianos.GetKinds().CheckTypeAndVersion(piano, 499), c.version499);
        EXPECT_EQ(pianos.GetKinds().CheckTypeAndVersion(piano, 500), c.version500);
        EXPECT_EQ(pianos.GetKinds().CheckTypeAndVersion(piano, 599), c.version599);
        EXPECT_EQ(pianos.GetKinds().CheckTypeAndVersion(piano, 600), c.version600);
        // The largest possible version shows that "usp" files have no upper limit in any of the
        // classes.
        EXPECT_EQ(pianos.GetKinds().CheckTypeAndVersion(usp, 0xFFFFFFFF), c.uspFile);
        // The instrument numbers the six piano locations in its own order.
        EXPECT_EQ(pianos.MapLocation(0), 3u);
        // The three pairs fit a shift by three places modulo six: 0 gives 3, 5 gives 8 mod 6 = 2,
        // and 4 leads back to 1, since 1 + 3 = 4. Mapping and unmapping have to stay inverse to
        // each other.
        EXPECT_EQ(pianos.MapLocation(5), 2u);
        EXPECT_EQ(pianos.UnmapLocation(4), 1);
    }
}

// In the accepted rows the fourth value selects the bank, which is the seventh, and the fifth
// comes back unchanged as the last. 1 and 8 go to bank 5, 3 to bank 1, 4 and 7 to bank 2, 5 to
// bank 3 and 6 to bank 4. Other values, negative ones included, fall into bank 0 and are not
// refused. A raw file or one of a foreign type ends with 1 and gets no place.
TEST(Brallo, SortsStoredPianoFilesIntoThePianoBanks)
{
    CBrallo brallo({3, 508, 1, 5, 0});
    CBralloEX bralloEX({8, 608, 1, 5, 0});
    CBrallo_PreUPNOv5 older({3, 420, 1, 5, 0});
    // The three classes differ in the piano versions they accept but share one sorting, so a
    // change to it for one of them shows up here.
    for (CProductBase* model : {static_cast<CProductBase*>(&brallo), static_cast<CProductBase*>(&bralloEX),
                                static_cast<CProductBase*>(&older)}) {
        ExpectConversions(*model, {
                                      {"upno", kMBIN, 0, 1, 3, 0, 5, 3},
                                      {"upno", kMBIN, 0, 8, 3, 0, 5, 3},
                                      {"upno", kUSP, 0, 3, 3, 0, 1, 3},
                                      {"upno", kMBIN, 0, 4, 3, 0, 2, 3},
                                      {"upno", kMBIN, 0, 7, 3, 0, 2, 3},
                                      {"upno", kMBIN, 0, 5, 3, 0, 3, 3},
                                      {"upno", kMBIN, 0, 6, 3, 0, 4, 3},
                                      {"upno", kMBIN, 0, 0, 3, 0, 0, 3},
                                      {"upno", kMBIN, 0, 2, 3, 0, 0, 3},
                                      {"upno", kMBIN, 0, 9, 3, 0, 0, 3},
                                      {"upno", kMBIN, 0, 12, 3, 0, 0, 3},
                                      {"upno", kMBIN, 0, -4, 3, 0, 0, 3},
                                      {"usp", kUSP, 0, 8, 3, 0, 5, 3},
                                      {"upno", kRaw, 0, 8, 3, 1, -7, -7},
                                      {"ubpg", kMBIN, 0, 8, 3, 1, -7, -7},
                                  });
    }
    // The oldest range converts files of the older container only.
    CBralloPreV400 oldest({3, 350, 1, 5, 0});
    // The file type decides here: "usp" is converted from either container listed, and "upno" is
    // refused even in the container the newer classes take it from.
    ExpectConversions(oldest, {
                                  {"usp", kUSP, 0, 8, 3, 0, 5, 3},
                                  {"usp", kMBIN, 0, 6, 1, 0, 4, 1},
                                  {"upno", kMBIN, 0, 8, 3, 1, -7, -7},
                              });
}

// The piano rows repeat the Brallo lists through a model, which shows that the class passes on the
// right list. Banks 0 and 1 share one list. Bank 6 and bank -1 are answered with -1, whereas
// sample bank 26 and the unknown kind 2 end with 1 and an empty list.
TEST(Brallo, LibraryBanksOfInstrumentBanks)
{
    const CBralloEX model({8, 608, 1, 5, 0});
    ExpectLibraryBanks(model, {
                                  {0, 0, 0, {3, 2, 14, 15, 16, 8, 0}},
                                  {0, 1, 0, {3, 2, 14, 15, 16, 8, 0}},
                                  {0, 2, 0, {4, 7}},
                                  {0, 3, 0, {5}},
                                  {0, 4, 0, {6}},
                                  {0, 5, 0, {1}},
                                  {0, 6, 0, {-1}},
                                  {0, -1, 0, {-1}},
                                  {1, 3, 0, {LibraryKey(12, 1)}},
                                  {1, 26, 1, {}},
                                  {2, 0, 1, {}},
                              });
}

// The minimum of each family is the lowest OS the selector accepts in the first test, 312 and 400,
// so the two have to be changed together. The recommended versions, 508 and 608, lie in the range
// of the newest class of their family.
TEST(Brallo, OsRequirementsOfTheFamilies)
{
    const CFactory factory;
    struct SCase {
        int32_t id;
        unsigned minimum, recommended;
    } const cases[] = {{3, 312, 508}, {8, 400, 608}};
    for (const SCase& c : cases) {
        // Both start at 0, which is no expected value, so a call that returns true without filling
        // them in is noticed.
        unsigned minimum = 0;
        unsigned recommended = 0;
        EXPECT_TRUE(factory.GetOsRequirements(c.id, minimum, recommended)) << c.id;
        EXPECT_EQ(minimum, c.minimum) << c.id;
        EXPECT_EQ(recommended, c.recommended) << c.id;
    }
}

} // namespace
