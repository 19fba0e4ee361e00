/*
 * Pins down what the Fennik 3, 3 HP, 4, 5 and 6 models answer for given device capabilities: the
 * class the factory picks, the piano and sample versions taken, the bank a stored file lands in,
 * key ranges and location labels. The tests typically walk a table, build a model from an SCaps
 * and compare its answers, with rows on both sides of a threshold. WithOs derives older or newer
 * units from the constants at the top, and the Make pointers let one loop build different classes.
 * Bank sorting and library banks go through the shared helpers ExpectConversions and
 * ExpectLibraryBanks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "orsk/product/factory.h"
#include "orsk/product/factoryresult.h"
#include "orsk/product/fennik/fennik3.h"
#include "orsk/product/fennik/fennik3hp.h"
#include "orsk/product/fennik/fennik3preupnov5.h"
#include "orsk/product/fennik/fennik4.h"
#include "orsk/product/fennik/fennik5.h"
#include "orsk/product/fennik/fennik6.h"
#include "orsk/product/sbundlesettings.h"
#include "orsk/product/spartition.h"
#include "tests/orsk/product/conversioncases.h"
#include "tests/orsk/product/factorycases.h"
#include "tests/orsk/product/librarybankcases.h"

using Orsk::FileStream::STypeCode;
using namespace Orsk::Product;
using namespace Sorvel::Test;

namespace {

// The values are product id, OS version, OS build, file transfer version and variant, so 314 with
// 400 is OS 3.14, build 400. Tests that probe one threshold rely on the other values here being
// past theirs; lowering the 9 of the Fennik 5, for example, would hide its set lists.
const SCaps kFennik3{7, 314, 400, 6, 1};
const SCaps kFennik3HP{11, 314, 140, 6, 3};
const SCaps kFennik4{35, 120, 210, 7, 1};
const SCaps kFennik5{39, 150, 400, 9, 0};
const SCaps kFennik6{41, 250, 607, 10, 0};

// Takes the capabilities by value, so the shared constants stay unchanged. Product id, protocol
// and variant are kept, which leaves the OS version and build as the sole cause of a changed
// answer.
SCaps WithOs(SCaps caps, uint32_t os, uint32_t build)
{
    caps.osVersion = os;
    caps.osBuild = build;
    return caps;
}

// The capabilities are a reference template parameter, so each class and constant pair becomes a
// function without arguments. That gives the pairs one common pointer type, which a lambda with
// captures could not offer. The constant must have static storage, as the namespace-scope ones do.
template <class T, const SCaps& kCaps>
std::unique_ptr<CProductBase> Make()
{
    return std::make_unique<T>(kCaps);
}

// OS 2.06 lies in the range 100 to 249, for which the factory test expects the older class. The
// variant is 2 here and 1 in kFennik3, which does not disturb the keyboard test, as that applies
// its own variants.
const SCaps kFennik3Older{7, 206, 300, 5, 2};

// Each Fennik class as the factory would build it.
using CMake = std::unique_ptr<CProductBase> (*)();
// These are pointers to builders and not finished models: each call returns a new model owned by
// the caller, so state set by one row, such as a key range, cannot reach the next.
constexpr CMake kFennik3Model = &Make<CFennik3, kFennik3>;
constexpr CMake kFennik3OlderModel = &Make<CFennik3_PreUPNOv5, kFennik3Older>;
constexpr CMake kFennik3HPModel = &Make<CFennik3HP, kFennik3HP>;
constexpr CMake kFennik4Model = &Make<CFennik4, kFennik4>;
constexpr CMake kFennik5Model = &Make<CFennik5, kFennik5>;
constexpr CMake kFennik6Model = &Make<CFennik6, kFennik6>;

// The highest sample version the sample library takes: 199 for format 1, 299 for format 2.
int32_t SampleFormatLimit(const CProductBase& model)
{
    // Reads the first primary kind alone. The result is the upper version bound, not a format
    // number, so a model that takes format 2 answers 299.
    return model.GetPartition("Samp Lib").GetKinds().GetPrimarySpecs().At(0).GetMaxVersion();
}

// For product 7 the OS version splits the range: 250 and up gives CFennik3, 100 to 249 the older
// class, and 99 is refused. OS 1 with build 1 is the exception and gets the current class, while
// OS 1 with build 2 is refused like other low versions.
TEST(Fennik, FactoryPicksTheClass)
{
    // A row holds the capabilities, the factory's result code and the expected dynamic type. The
    // type is kept as a pointer because a refused row has none to name.
    struct SCase {
        SCaps caps;
        int result;
        const std::type_info* model; // null when refused
    } const cases[] = {
        {{7, 250, 1, 6, 1}, FACTORY_CREATED, &typeid(CFennik3)},
        {{7, 1, 1, 6, 1}, FACTORY_CREATED, &typeid(CFennik3)}, // a development unit
        {{7, 249, 1, 6, 1}, FACTORY_CREATED, &typeid(CFennik3_PreUPNOv5)},
        {{7, 207, 1, 6, 1}, FACTORY_CREATED, &typeid(CFennik3_PreUPNOv5)}, // past its maximum
        {{7, 100, 1, 6, 1}, FACTORY_CREATED, &typeid(CFennik3_PreUPNOv5)},
        {{7, 99, 1, 6, 1}, FACTORY_OS_NOT_SUPPORTED, nullptr},
        {{7, 1, 2, 6, 1}, FACTORY_OS_NOT_SUPPORTED, nullptr},
        {{11, 0, 0, 6, 3}, FACTORY_CREATED, &typeid(CFennik3HP)},
        {{35, 120, 1, 7, 0}, FACTORY_PRODUCT_NOT_SUPPORTED, nullptr},
        {{35, 120, 1, 7, 1}, FACTORY_CREATED, &typeid(CFennik4)},
        {{35, 120, 1, 7, 3}, FACTORY_CREATED, &typeid(CFennik4)},
        {{35, 120, 1, 7, 4}, FACTORY_PRODUCT_NOT_SUPPORTED, nullptr},
        {{35, 120, 1, 7, 0x10002}, FACTORY_CREATED, &typeid(CFennik4)}, // low 16 bits count
        {{39, 100, 1, 9, 0}, FACTORY_CREATED, &typeid(CFennik5)},
        {{39, 99, 1, 9, 0}, FACTORY_OS_NOT_SUPPORTED, nullptr},
        {{39, 1, 1, 9, 0}, FACTORY_OS_NOT_SUPPORTED, nullptr}, // no exception for development units
        {{41, 0, 0, 10, 0}, FACTORY_CREATED, &typeid(CFennik6)},
    };
    // One factory serves the whole table. For product 35 the variant decides too: 1 to 3 are
    // taken, 0 and 4 refused. The row with 0x10002 has the low 16 bits 2, so it counts as variant
    // 2 and passes.
    const CFactory factory;
    for (const SCase& c : cases) {
        ExpectCreated(factory, c.caps, c.result, c.model);
    }
}

// Asks for the OS limits by product id, without building a model. Minimum and recommended version
// can be the same, as for id 41 with 250 and 250.
TEST(Fennik, OsRequirementsAndThrowAwayModels)
{
    const CFactory factory;
    struct SCase {
        int32_t id;
        unsigned minimum, recommended;
    } const cases[] = {{7, 100, 314}, {11, 100, 314}, {35, 100, 120}, {39, 100, 140}, {41, 250, 250},
                       {9, 100, 132}, {12, 100, 112}, {58, 100, 112}};
    // Both outputs start at 0 for each id. No row expects 0, so a value the call failed to write
    // shows up as a mismatch instead of passing with the numbers of the row before.
    for (const SCase& c : cases) {
        unsigned minimum = 0;
        unsigned recommended = 0;
        EXPECT_TRUE(factory.GetOsRequirements(c.id, minimum, recommended)) << c.id;
        EXPECT_EQ(minimum, c.minimum) << c.id;
        EXPECT_EQ(recommended, c.recommended) << c.id;
    }
    // The Fennik 4 is known only with a variant: the throw-away model is the 4D.
    const std::unique_ptr<CProductBase> fennik4 = factory.CreateProductForId(35);
    // ASSERT ends the test here on a null model; with EXPECT the next line would dereference it.
    // The extension then tells which variant was chosen.
    ASSERT_NE(fennik4, nullptr);
    EXPECT_EQ(fennik4->GetBackupExtension(), "uf4db");
}

// Compares the version ranges of the two Fennik 3 classes. One kind covers 400 to 599 on the
// current class, while the older class stops at 499, so version 500 is the first on which they
// differ.
TEST(Fennik3, PianoFilesOfEachOsRange)
{
    const CFennik3 current(kFennik3);
    const CFennik3_PreUPNOv5 older(kFennik3Older);
    const SPartition& pianos = current.GetPartition("Piano");
    const SPartition& olderPianos = older.GetPartition("Piano");
    // The size is asserted before At(0) is read. It also fixes that 4.x and 5.x share a single
    // kind here and are not listed as two.
    ASSERT_EQ(pianos.GetKinds().GetPrimarySpecs().Size(), 1u);
    EXPECT_EQ(pianos.GetKinds().GetPrimarySpecs().At(0).GetDescription(), "4.x or 5.x");
    EXPECT_EQ(olderPianos.GetKinds().GetPrimarySpecs().At(0).GetDescription(), "4.x");

    // The type code is the same in all rows, so a differing result can come from the version
    // alone. The rows sit on the edges: 399 and 400, 499 and 500, 599 and 600.
    const STypeCode piano("upno");
    struct SCase {
        uint32_t version;
        SPartition::ECheckResult current, older;
    } const cases[] = {
        {399, SPartition::CHECK_VERSION_OUT_OF_RANGE, SPartition::CHECK_VERSION_OUT_OF_RANGE},
        {400, SPartition::CHECK_ACCEPTED, SPartition::CHECK_ACCEPTED},
        {499, SPartition::CHECK_ACCEPTED, SPartition::CHECK_ACCEPTED},
        {500, SPartition::CHECK_ACCEPTED, SPartition::CHECK_VERSION_OUT_OF_RANGE},
        {599, SPartition::CHECK_ACCEPTED, SPartition::CHECK_VERSION_OUT_OF_RANGE},
        {600, SPartition::CHECK_VERSION_OUT_OF_RANGE, SPartition::CHECK_VERSION_OUT_OF_RANGE},
    };
    // Both classes are asked about the same version in one pass; the version in the message tells
    // which edge failed.
    for (const SCase& c : cases) {
        EXPECT_EQ(pianos.GetKinds().CheckTypeAndVersion(piano, c.version), c.current) << c.version;
        EXPECT_EQ(olderPianos.GetKinds().CheckTypeAndVersion(piano, c.version), c.older) << c.version;
    }
}

// Format 2 needs the OS version and the build together. On the Fennik 3 that is OS 311 with build
// 364: OS 310 with build 999 still gives 199, and so does OS 311 with build 363. The HP needs 313
// with 132, the Fennik 4 needs 119 with 204.
TEST(Fennik, SampleLibraryFormatFollowsTheOs)
{
    struct SCase {
        const char* what;
        std::unique_ptr<CProductBase> model;
        int32_t limit;
    };
    // Each row owns its model through a unique_ptr, so rows cannot be copied and the loop below
    // has to take them by reference.
    SCase cases[] = {
        {"Fennik 3, OS 3.10", std::make_unique<CFennik3>(WithOs(kFennik3, 310, 999)), 199},
        {"Fennik 3, build 363", std::make_unique<CFennik3>(WithOs(kFennik3, 311, 363)), 199},
        {"Fennik 3, OS 3.11 build 364", std::make_unique<CFennik3>(WithOs(kFennik3, 311, 364)), 299},
        {"Fennik 3 HP, OS 3.12", std::make_unique<CFennik3HP>(WithOs(kFennik3HP, 312, 132)), 199},
        {"Fennik 3 HP, build 131", std::make_unique<CFennik3HP>(WithOs(kFennik3HP, 313, 131)), 199},
        {"Fennik 3 HP, OS 3.13 build 132", std::make_unique<CFennik3HP>(WithOs(kFennik3HP, 313, 132)),
         299},
        {"Fennik 4, OS 1.18", std::make_unique<CFennik4>(WithOs(kFennik4, 118, 204)), 199},
        {"Fennik 4, build 203", std::make_unique<CFennik4>(WithOs(kFennik4, 119, 203)), 199},
        {"Fennik 4, OS 1.19 build 204", std::make_unique<CFennik4>(WithOs(kFennik4, 119, 204)), 299},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(SampleFormatLimit(*c.model), c.limit) << c.what;
    }
}

// The OS version alone is varied here, with the build held fixed: the second kind appears from 145
// on the Fennik 5 and from 121 on the Fennik 6.
TEST(Fennik, PianoKindFollowsTheOs)
{
    // Format-6 pianos add a second "upno" kind.
    EXPECT_EQ(CFennik5(WithOs(kFennik5, 144, 400)).GetPartition("Piano").GetKinds().GetPrimarySpecs().Size(), 1u);
    // The model is a temporary that lives to the end of the full expression, so the size must be
    // read in the same statement. Keeping the partition reference for a later line would leave it
    // dangling.
    EXPECT_EQ(CFennik5(WithOs(kFennik5, 145, 400)).GetPartition("Piano").GetKinds().GetPrimarySpecs().Size(), 2u);
    EXPECT_EQ(CFennik6(WithOs(kFennik6, 120, 607)).GetPartition("Piano").GetKinds().GetPrimarySpecs().Size(), 1u);
    EXPECT_EQ(CFennik6(WithOs(kFennik6, 121, 607)).GetPartition("Piano").GetKinds().GetPrimarySpecs().Size(), 2u);
}

// Each row gives type, container, category, stored bank and location, then the expected result,
// bank and location. Result 0 means a new place was found; result 1 with -7 twice means the file
// is not sorted.
TEST(Fennik, SortsStoredPianoFilesIntoThePianoBanks)
{
    CFennik3 fennik3(kFennik3);
    CFennik3_PreUPNOv5 fennik3Older(kFennik3Older);
    CFennik3HP fennik3HP(kFennik3HP);
    CFennik4 fennik4(kFennik4);
    // The four models share one mapping: stored banks 1 and 5 go to bank 0, 6 to bank 1, and 4 and
    // 7 to bank 4. Stored banks without an entry, such as 0, 8, 14 and -1, fall into bank 3. The
    // location passes through unchanged, even when it is -1. A raw file or a sample is not sorted,
    // although stored bank 7 has an entry.
    for (CProductBase* model : std::vector<CProductBase*>{&fennik3, &fennik3Older, &fennik3HP, &fennik4}) {
        ExpectConversions(*model, {
                                      {"upno", kMBIN, 0, 1, 4, 0, 0, 4},
                                      {"upno", kUSP, 0, 5, 4, 0, 0, 4},
                                      {"upno", kMBIN, 0, 6, 4, 0, 1, 4},
                                      {"upno", kMBIN, 0, 2, 4, 0, 2, 4},
                                      {"upno", kMBIN, 0, 3, 4, 0, 3, 4},
                                      {"upno", kMBIN, 0, 4, 4, 0, 4, 4},
                                      {"upno", kMBIN, 0, 7, 4, 0, 4, 4},
                                      {"upno", kMBIN, 0, 0, 4, 0, 3, 4},
                                      {"upno", kMBIN, 0, 8, 4, 0, 3, 4},
                                      {"upno", kMBIN, 0, 14, 4, 0, 3, 4},
                                      {"upno", kMBIN, 0, -1, -1, 0, 3, -1},
                                      {"upno", kRaw, 0, 7, 4, 1, -7, -7},
                                      {"usmp", kMBIN, 0, 7, 4, 1, -7, -7},
                                  });
    }

    CFennik5 fennik5(kFennik5);
    CFennik6 fennik6(kFennik6);
    // The two newer models agree on stored banks 1, 5, 6, 2 and 3 and part ways after that. Stored
    // bank 7 goes to bank 5 on the Fennik 5 and to bank 3 on the Fennik 6, and stored banks
    // without an entry land in bank 3 and bank 4 respectively.
    struct SCase {
        int bank, fennik5, fennik6;
    } const cases[] = {{1, 0, 0}, {5, 0, 0}, {6, 1, 1}, {2, 2, 2}, {3, 2, 2}, {4, 4, 3}, {7, 5, 3},
                       {15, 3, 5}, {0, 3, 4}, {8, 3, 4}, {14, 3, 4}, {16, 3, 4}, {-1, 3, 4}};
    // The Fennik 5 is asked with one container type and the Fennik 6 with the other; location 9
    // must come back unchanged from both.
    for (const SCase& c : cases) {
        ExpectConversions(fennik5, {{"upno", kMBIN, 0, c.bank, 9, 0, c.fennik5, 9}});
        ExpectConversions(fennik6, {{"upno", kUSP, 0, c.bank, 9, 0, c.fennik6, 9}});
    }
    // Raw files and samples are left unsorted on these models as well, so the widened mapping has
    // not widened the kinds of file it applies to.
    for (CProductBase* model : std::vector<CProductBase*>{&fennik5, &fennik6}) {
        ExpectConversions(*model, {{"upno", kRaw, 0, 7, 4, 1, -7, -7}, {"usmp", kMBIN, 0, 7, 4, 1, -7, -7}});
    }
}

// A row gives kind, instrument bank, result and the appended keys. A plain number such as 5 is a
// key with sub-category 0, since LibraryKey(5, 0) is 5.
TEST(Fennik, LibraryBanksOfInstrumentBanks)
{
    // The sample library and other kinds answer alike on every Fennik.
    for (CMake make : {kFennik3Model, kFennik3OlderModel, kFennik3HPModel, kFennik4Model,
                       kFennik5Model, kFennik6Model}) {
        // For kind 1, bank 2 answers LibraryKey(12, 2), which is 2 << 16 | 12 = 131084. Bank 25 is
        // the last and answers key 0; 26 and -1 give result 1 and append nothing. Kind 0 treats a
        // bank out of range differently: result 0 with the single key -1. Kind 2 is refused.
        ExpectLibraryBanks(*make(), {
                                        {1, 2, 0, {LibraryKey(12, 2)}},
                                        {1, 25, 0, {0}},
                                        {1, 26, 1, {}},
                                        {1, -1, 1, {}},
                                        {2, 0, 1, {}},
                                        {0, 6, 0, {-1}},
                                        {0, -1, 0, {-1}},
                                    });
    }

    // Banks 2 and 3 answer with the same four keys on both Fennik 3 classes. Bank 5 is already
    // past the last one with keys, so it gives -1.
    for (CMake fennik3 : {kFennik3Model, kFennik3OlderModel}) {
        ExpectLibraryBanks(*fennik3(), {
                                           {0, 0, 0, {5, 1, 16, 8, 0}},
                                           {0, 1, 0, {6}},
                                           {0, 2, 0, {3, 2, 14, 15}},
                                           {0, 3, 0, {3, 2, 14, 15}},
                                           {0, 4, 0, {4, 7}},
                                           {0, 5, 0, {-1}},
                                       });
    }
    // These two models divide what the Fennik 3 lists twice: 3 and 2 stay with bank 2, while 14
    // and 15 move to bank 3. Sharing the loop requires both lists to stay equal.
    for (CMake fennik4Lists : {kFennik3HPModel, kFennik4Model}) {
        ExpectLibraryBanks(*fennik4Lists(), {
                                              {0, 0, 0, {5, 1, 16, 8, 0}},
                                              {0, 1, 0, {6}},
                                              {0, 2, 0, {3, 2}},
                                              {0, 3, 0, {14, 15}},
                                              {0, 4, 0, {4, 7}},
                                              {0, 5, 0, {-1}},
                                          });
    }
    // Here keys 4 and 7, which shared bank 4 on the models above, have a bank each. Bank 5
    // therefore holds a real key, and the first bank to answer -1 is 6.
    ExpectLibraryBanks(CFennik5(kFennik5), {
                                               {0, 0, 0, {5, 1, 16, 8, 0}},
                                               {0, 1, 0, {6}},
                                               {0, 2, 0, {3, 2}},
                                               {0, 3, 0, {14, 15}},
                                               {0, 4, 0, {4}},
                                               {0, 5, 0, {7}},
                                           });
    // Keys 16, 8 and 0 stand in the last bank with 15 here, not in bank 0 as on the other models,
    // and 4 and 7 share bank 3. The order of keys within a bank is compared too.
    ExpectLibraryBanks(CFennik6(kFennik6), {
                                               {0, 0, 0, {5, 1}},
                                               {0, 1, 0, {6}},
                                               {0, 2, 0, {3, 2}},
                                               {0, 3, 0, {4, 7}},
                                               {0, 4, 0, {14}},
                                               {0, 5, 0, {15, 16, 8, 0}},
                                           });
}

// On the Fennik 5 a key belongs to a group, and the answer is the whole group in a fixed order,
// including the key asked about. On the Fennik 6 the keys of categories 12 and 18 form pairs, and
// the answer names just the partner.
TEST(Fennik, RelatedLibraryBanks)
{
    // The key asked about is in the table form (category high); keys come back in the
    // library form (category low).
    const auto entry = [](int category, int subCategory) { return category << 16 | subCategory; };
    // Example: entry(12, 1) is 12 << 16 | 1, and the Fennik 6 answers LibraryKey(18, 1), which is
    // 1 << 16 | 18. Passing LibraryKey(12, 1) instead reads as category 1, sub-category 12, for
    // which there is no entry, so nothing is appended.
    struct SCase {
        int key;
        std::vector<int> fennik5, fennik6;
    } const cases[] = {
        {entry(10, 0), {LibraryKey(10, 4), LibraryKey(10, 0), LibraryKey(10, 7)}, {}},
        {entry(10, 4), {LibraryKey(10, 4), LibraryKey(10, 0), LibraryKey(10, 7)}, {}},
        {entry(10, 7), {LibraryKey(10, 4), LibraryKey(10, 0), LibraryKey(10, 7)}, {}},
        {entry(10, 3), {LibraryKey(1, 0), LibraryKey(10, 3)}, {}},
        {entry(1, 0), {LibraryKey(1, 0), LibraryKey(10, 3)}, {}},
        {entry(10, 1), {}, {}},
        {entry(12, 1), {}, {LibraryKey(18, 1)}},
        {entry(18, 1), {}, {LibraryKey(12, 1)}},
        {entry(12, 2), {}, {LibraryKey(18, 2)}},
        {entry(18, 2), {}, {LibraryKey(12, 2)}},
        {entry(12, 3), {}, {}},
        {LibraryKey(12, 1), {}, {}}, // a key in the library form is no table entry
        {-1, {}, {}},
    };
    const CFennik5 fennik5(kFennik5);
    const CFennik6 fennik6(kFennik6);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        // The list starts with an unrelated key, so a model that cleared the list would fail as
        // surely as one that appended the wrong keys.
        std::vector<int> keys = {99};
        fennik5.GetRelatedLibraryBanks(c.key, keys);
        std::vector<int> expected = {99};
        expected.insert(expected.end(), c.fennik5.begin(), c.fennik5.end());
        EXPECT_EQ(keys, expected);

        // The list is set back before the second model is asked; otherwise the keys from the
        // Fennik 5 would still stand in it.
        keys = {99};
        fennik6.GetRelatedLibraryBanks(c.key, keys);
        expected = {99};
        expected.insert(expected.end(), c.fennik6.begin(), c.fennik6.end());
        EXPECT_EQ(keys, expected);
    }
}

// Walks known and unknown variants of each class. Result 0 comes with a key range and result 5
// with none. The same number can mean different things: variant 1 is 36 to 96 on the Fennik 3 and
// 4, 29 to 101 on the Fennik 5 and 28 to 100 on the Fennik 6.
TEST(Fennik, VariantsSetTheKeyboard)
{
    struct SCase {
        CMake model;
        uint16_t variant;
        int result, lowest, highest; // an unknown variant leaves the keys at 0
    } const cases[] = {
        {kFennik3Model, 0, 5, 0, 0},         {kFennik3Model, 1, 0, 36, 96},
        {kFennik3Model, 2, 0, 29, 101},      {kFennik3Model, 3, 5, 0, 0},
        {kFennik3OlderModel, 1, 0, 36, 96},  {kFennik3OlderModel, 2, 0, 29, 101},
        {kFennik3HPModel, 1, 5, 0, 0},       {kFennik3HPModel, 2, 5, 0, 0},
        {kFennik3HPModel, 3, 0, 29, 101},    {kFennik4Model, 1, 0, 36, 96},
        {kFennik4Model, 2, 0, 29, 101},      {kFennik4Model, 3, 0, 29, 101},
        {kFennik4Model, 4, 5, 0, 0},         {kFennik5Model, 0, 0, 36, 96},
        {kFennik5Model, 1, 0, 29, 101},      {kFennik5Model, 2, 0, 29, 101},
        {kFennik5Model, 3, 5, 0, 0},         {kFennik6Model, 0, 0, 28, 100},
        {kFennik6Model, 1, 0, 28, 100},      {kFennik6Model, 2, 0, 36, 96},
        {kFennik6Model, 3, 5, 0, 0},
    };
    for (const SCase& c : cases) {
        // A new model for each row keeps the keys of an earlier variant out of the check. The
        // refused rows also show that building a model sets no range by itself: kFennik3 carries
        // variant 1, yet the keys are 0 after variant 0 is refused.
        const std::unique_ptr<CProductBase> model = c.model();
        SCOPED_TRACE(testing::Message() << model->GetName() << " variant " << c.variant);
        EXPECT_EQ(model->ApplyVariant(c.variant), c.result);
        EXPECT_EQ(model->GetLowestKey(), c.lowest);
        EXPECT_EQ(model->GetHighestKey(), c.highest);
    }
}

// Labels are worked out from a location that counts from 0, in a form that depends on both model
// and partition.
TEST(Fennik, LocationLabels)
{
    struct SCase {
        const char* partition;
        uint32_t location;
        const char* label;
    };
    // The models passed in are temporaries, which stay alive until the call returns. The lambda
    // must therefore not keep a reference to one.
    const auto expectLabels = [](const CProductBase& model, std::initializer_list<SCase> cases) {
        for (const SCase& c : cases) {
            EXPECT_EQ(model.GetPartition(c.partition).FormatLocation(c.location), c.label)
                << model.GetName() << " " << c.partition << " " << c.location;
        }
    };
    // Two programs share a number: location 3 is 3 / 2 + 1 = 2 with remainder 1, giving "2B".
    // Samples are simply counted from 1.
    expectLabels(CFennik3(kFennik3), {{"Program", 0, "1A"}, {"Program", 1, "1B"}, {"Program", 3, "2B"},
                                      {"Program", 19, "10B"}, {"Samp Lib", 3, "4"}});
    // Four programs to a page, with the page padded to two digits: location 39 is 39 / 4 + 1 = 10
    // and 39 % 4 + 1 = 4, giving "10:4". Location 40 opens page 11.
    expectLabels(CFennik3HP(kFennik3HP), {{"Program", 3, "01:4"}, {"Program", 5, "02:2"},
                                          {"Program", 39, "10:4"}, {"Program", 40, "11:1"}});
    expectLabels(CFennik4(kFennik4), {{"Program", 0, "01:1"}, {"Program", 5, "02:2"}});
    // Sample labels stay within two characters by going on with letters after 99. Location 109 is
    // 10 past location 99, so the letter moves from A to B and the digit returns to 0. Programs
    // have no such limit and reach "100".
    expectLabels(CFennik5(kFennik5), {{"Samp Lib", 0, "1"},
                                      {"Samp Lib", 98, "99"},
                                      {"Samp Lib", 99, "A0"},
                                      {"Samp Lib", 108, "A9"},
                                      {"Samp Lib", 109, "B0"},
                                      {"Program", 99, "100"},
                                      {"Set List", 4, "5"}});
    // Four programs to a page again, but without padding or colon: location 3 is "14" and location
    // 4 starts the second page as "21".
    expectLabels(CFennik6(kFennik6), {{"Program", 3, "14"}, {"Program", 4, "21"}, {"Samp Lib", 4, "5"}});
}

// Set lists depend on the file transfer version, with 9 as the first that offers them. Below that
// the partition can still be looked up; it is marked hidden, and its slot count, noun and bundle
// name are empty.
TEST(Fennik5, SetListsNeedTheirProtocol)
{
    for (uint32_t protocol : {8u, 9u, 10u}) {
        SCOPED_TRACE(protocol);
        SCaps caps = kFennik5;
        caps.fileTransferVersion = protocol;
        const CFennik5 model(caps);
        const SPartition& setList = model.GetPartition("Set List");
        const bool listed = protocol >= 9;
        EXPECT_EQ(setList.GetFlags().hidden, !listed);
        EXPECT_EQ(setList.HasBundle(), listed);
        EXPECT_EQ(setList.GetBankLayout().entryCount, listed ? 4u : 0u);
        EXPECT_EQ(setList.GetBankLayout().slotNoun, listed ? "Program" : "");
        EXPECT_EQ(setList.GetBundleName(), listed ? "Song Bundle" : "");
        EXPECT_FALSE(setList.CanSetCategory());
        // The program partition changes along with the set lists: it counts as a dependency target
        // only when they are offered.
        EXPECT_EQ(model.GetPartition("Program").GetFlags().dependencyTarget, listed);
    }
}

// Both limits must be met, OS version 101 and build 379. The two refused rows each miss one: build
// 900 does not make up for OS 100, nor OS 140 for build 378.
TEST(Fennik5, SampleCategoriesFollowTheOs)
{
    struct SCase {
        uint32_t os, build;
        bool settable;
    } const cases[] = {{101, 379, true}, {100, 900, false}, {140, 378, false}, {150, 400, true}};
    for (const SCase& c : cases) {
        const CFennik5 model(WithOs(kFennik5, c.os, c.build));
        EXPECT_EQ(model.GetPartition("Samp Lib").GetFlags().categoriesSettable, c.settable)
            << c.os << " build " << c.build;
    }
}

// Collects single answers that need no table of their own, mostly by setting the Fennik 5 against
// the Fennik 6.
TEST(Fennik, ModelAnswers)
{
    const CFennik5 fennik5(kFennik5);
    const CFennik6 fennik6(kFennik6);
    EXPECT_TRUE(fennik5.HasUniqueFileNames());
    EXPECT_TRUE(fennik6.HasUniqueFileNames());
    EXPECT_FALSE(fennik5.SupportsSampleConversion());
    EXPECT_TRUE(fennik6.SupportsSampleConversion());
    EXPECT_FALSE(CFennik3(kFennik3).HasUniqueFileNames());
    EXPECT_TRUE(CFennik3(kFennik3).HasRequiredOSBuild());
    // OS 0 with build 0 still passes, so this model sets no requirement at all, unlike the Fennik
    // 6 below.
    EXPECT_TRUE(CFennik4(WithOs(kFennik4, 0, 0)).HasRequiredOSBuild());
    EXPECT_TRUE(fennik5.HasRequiredOSBuild());

    struct SBuild {
        uint32_t os, build;
        bool required;
    } const builds[] = {{215, 607, true}, {250, 900, true}, {214, 900, false}, {300, 606, false}};
    // The Fennik 6 needs at least OS 215 and build 607, both at once: 214 with build 900 fails on
    // the OS, 300 with build 606 on the build.
    for (const SBuild& b : builds) {
        EXPECT_EQ(CFennik6(WithOs(kFennik6, b.os, b.build)).HasRequiredOSBuild(), b.required)
            << b.os << " build " << b.build;
    }

    // Only the older sample format needs converting, and its extension is compared exactly.
    EXPECT_TRUE(fennik6.NeedsSampleConversion("/samples/Pad.usmp"));
    EXPECT_FALSE(fennik6.NeedsSampleConversion("/samples/Pad.USMP"));
    EXPECT_FALSE(fennik6.NeedsSampleConversion("/samples/Pad.usmp3"));
    EXPECT_FALSE(fennik6.NeedsSampleConversion("/samples/Pad"));
    // The same path that the Fennik 6 would convert is turned down here, in line with
    // SupportsSampleConversion being false for this model.
    EXPECT_FALSE(fennik5.NeedsSampleConversion("/samples/Pad.usmp"));

    EXPECT_TRUE(fennik5.GetBundleSettings().set);
    // Both models have bundle settings, but setDependencies differs, 1 here and 0 on the Fennik 6.
    // Checking the set flag alone would miss that.
    EXPECT_EQ(fennik5.GetBundleSettings().setDependencies, 1);
    EXPECT_TRUE(fennik6.GetBundleSettings().set);
    EXPECT_EQ(fennik6.GetBundleSettings().setDependencies, 0);
    EXPECT_FALSE(CFennik4(kFennik4).GetBundleSettings().set);
}

// A full backup has to carry the version set on the model, here 1. A bundle may also carry -1, but
// a bundle with 0 is refused like a full backup.
TEST(Fennik6, TakesContentVersionOneOnly)
{
    CFennik6 model(kFennik6);
    // The expected version is set before the first check, because the table compares against it.
    model.SetContentVersion(1);
    struct SCase {
        bool bundle;
        int version;
        int result;
    } const cases[] = {
        {false, 1, CProductBase::ARCHIVE_ACCEPTED}, {false, 0, CProductBase::ARCHIVE_REFUSED},
        {false, -1, CProductBase::ARCHIVE_REFUSED}, {true, -1, CProductBase::ARCHIVE_ACCEPTED},
        {true, 1, CProductBase::ARCHIVE_ACCEPTED},  {true, 0, CProductBase::ARCHIVE_REFUSED},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(model.CheckArchiveVersion(c.bundle, "/nowhere", c.version), c.result)
            << "bundle " << c.bundle << " version " << c.version;
    }
    // The message belongs to the latest refusal, so this depends on the last row of the table
    // being a refused version 0. Adding a refused row with another version after it would break
    // the check.
    EXPECT_TRUE(model.GetLastError().Contains("v0"));
}

} // namespace
