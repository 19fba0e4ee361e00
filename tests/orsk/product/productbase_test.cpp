/*
 * Exercises the product base class through a small model built here, then through models from the
 * factory and the generic model. The model registers its partitions in its constructor; the tests
 * look them up by name, by the index order the instrument reports, or by file extension. Changes
 * such as a new index order or a replaced file kind stay in the model, so each test builds its own
 * and the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/product/factory.h"
#include "orsk/product/filespec.h"
#include "orsk/product/factory/generic.h"
#include "orsk/product/productbase.h"
#include "orsk/product/sbundlesettings.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpianov6.h"
#include "orsk/product/partition/spartitionprogram.h"
#include "orsk/product/webaddress.h"

using Orsk::FileStream::STypeCode;
using namespace Orsk::Product;

namespace {

wxArrayString Names(std::initializer_list<const char*> names)
{
    wxArrayString array;
    for (const char* name : names) {
        array.Add(name);
    }
    return array;
}

// A small model: pianos, programs with bundles and a native area.
class CTestModel : public CProductBase {
public:
    // The backup extension can be chosen so that a test can make it collide with the extension of
    // a partition's own kind.
    explicit CTestModel(const wxString& backupExtension = "utb")
        : CProductBase("Ulvo Test", SCaps{70, 100, 1, 10, 0})
    {
        // The backup's description is given in full, while partition and bundle names are given
        // without the model name, which GetFileTypeName puts in front: "Program Bundle" is
        // reported as "Ulvo Test Program Bundle".
        SetBackupKind(backupExtension, "Ulvo Test Backup");
        AddNewPartition<SPartitionPianoV6>();
        // AddNewPartition returns a reference to the partition it added, which is how the bundle
        // is attached afterwards.
        SPartition& program = AddNewPartition<SPartitionProgram>(CFileSpec("utp", STypeCode("utp")));
        program.SetBundle({true, "Program Bundle", "utpbundle"});
        AddNewPartition<SPartitionNative>("E2P FFS");
    }

    // A second partition of a name already listed is kept but not listed.
    void AddDuplicate() { AddNewPartition<SPartitionNative>("E2P FFS").GetFlags().backedUp = true; }
};

// A failed lookup still returns a partition, recognisable by its empty name and, where checked,
// the id 13. Callers therefore get a reference in every case and must look at the name or ask
// HasPartition.
TEST(ProductBase, PartitionsByNameAndByTheInstrumentsIndex)
{
    CTestModel model;
    // Before the instrument's list is read there is no index order.
    EXPECT_EQ(model.GetPartitionByIndex(0).GetId(), 13);
    EXPECT_EQ(model.GetPartitionByIndex(0).GetName(), "");

    EXPECT_EQ(model.GetPartition("Piano").GetId(), 0);
    EXPECT_TRUE(model.HasPartition("Piano"));
    EXPECT_EQ(model.GetPartition("piano").GetName(), ""); // letter case counts
    EXPECT_FALSE(model.HasPartition("piano"));

    // An unknown name keeps its place in the order: index 1 answers with the empty partition, and
    // "Piano" stays at index 2 instead of moving up. Index 3 lies past the end of the list.
    model.UpdatePartitionIndex(Names({"Program", "Unknown", "Piano"}));
    EXPECT_EQ(model.GetPartitionByIndex(0).GetName(), "Program");
    EXPECT_EQ(model.GetPartitionByIndex(1).GetId(), 13);
    EXPECT_EQ(&model.GetPartitionByIndex(2), &model.GetPartition("Piano"));
    EXPECT_EQ(model.GetPartitionByIndex(3).GetName(), "");

    // A new list replaces the previous order rather than extending it, so index 0 changes from
    // "Program" to "E2P FFS".
    model.UpdatePartitionIndex(Names({"E2P FFS"}));
    EXPECT_EQ(model.GetPartitionByIndex(0).GetName(), "E2P FFS");
    EXPECT_EQ(model.GetPartitionByIndex(1).GetName(), "");

    // The first partition of a name wins. The duplicate has backedUp set, so reading false here
    // proves that the lookup still reaches the earlier one, and the map stays at three names.
    model.AddDuplicate();
    EXPECT_EQ(model.GetPartitionMap().size(), 3u);
    EXPECT_FALSE(model.GetPartition("E2P FFS").GetFlags().backedUp);
}

// Extensions match in either letter case, as "UTP" and "UTB" show, and an unsupported one is
// repeated in the answer, even when it is empty.
TEST(ProductBase, FileTypeNames)
{
    const CTestModel model;
    EXPECT_EQ(model.GetFileTypeName("upno"), "Ulvo Test Piano");
    EXPECT_EQ(model.GetFileTypeName("UTP"), "Ulvo Test Program");
    EXPECT_EQ(model.GetFileTypeName("utpbundle"), "Ulvo Test Program Bundle");
    EXPECT_EQ(model.GetFileTypeName("UTB"), "Ulvo Test Backup");
    EXPECT_EQ(model.GetFileTypeName("xyz"), "Unsupported File Extension: xyz");
    EXPECT_EQ(model.GetFileTypeName(""), "Unsupported File Extension: ");

    // A kind that a partition takes is named by the partition, even as the backup kind.
    EXPECT_EQ(CTestModel("utp").GetFileTypeName("utp"), "Ulvo Test Program");
}

TEST(ProductBase, ArchiveVersionCheck)
{
    struct SCase {
        bool bundle;
        int version;
        int result;
    } const cases[] = {
        {true, -1, CProductBase::ARCHIVE_ACCEPTED}, // the bundle names no version
        {true, 0, CProductBase::ARCHIVE_ACCEPTED},
        {false, 0, CProductBase::ARCHIVE_ACCEPTED},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bundle " << c.bundle << " version " << c.version);
        // A new model for each row makes sure that the error text read below comes from this row's
        // check.
        CTestModel model;
        EXPECT_EQ(model.CheckArchiveVersion(c.bundle, "/nowhere", c.version), c.result);
        EXPECT_EQ(model.GetLastError(), "Success");
    }

    // Both refusal messages share this ending. It starts with the bracket that closes "(archive is
    // v1, instrument is v3".
    const wxString advice = ").\n\nMake sure you are using the latest version of both Sorvel and "
                            "the instrument OS.\n\nDownload the latest software from " +
                            GetMakerWebAddress() + ".";
    CTestModel model;
    // With the instrument at version 3, archives of version 1 and 2 are refused; the flag only
    // changes whether the text speaks of a backup archive or a bundle.
    model.SetContentVersion(3);
    EXPECT_EQ(model.GetContentVersion(), 3);
    EXPECT_EQ(model.CheckArchiveVersion(false, "/nowhere", 1), CProductBase::ARCHIVE_REFUSED);
    EXPECT_EQ(model.GetLastError(),
              "The backup archive you have selected does not match the content version of the "
              "connected instrument (archive is v1, instrument is v3" +
                  advice);
    // A refused bundle is explained as well, not left to read "Success".
    EXPECT_EQ(model.CheckArchiveVersion(true, "/nowhere", 2), CProductBase::ARCHIVE_REFUSED);
    EXPECT_EQ(model.GetLastError(),
              "The bundle you have selected does not match the content version of the connected "
              "instrument (archive is v2, instrument is v3" +
                  advice);
}

TEST(ProductBase, SetFileSpecReplacesTheKindOfAnExtension)
{
    CTestModel model;
    // An unknown partition name is reported with false, and the piano's two kinds stay as they
    // were.
    EXPECT_FALSE(model.SetFileSpec("Pianos", "upno", 600, 650, "6.0 to 6.5"));
    EXPECT_EQ(model.GetPartition("Piano").GetKinds().GetPrimarySpecs().Size(), 2u);

    // The 5.x kind is replaced; the 6.x kind stays.
    ASSERT_TRUE(model.SetFileSpec("Piano", "upno", 600, 650, "6.0 to 6.5"));
    const SPartition& piano = model.GetPartition("Piano");
    ASSERT_EQ(piano.GetKinds().GetPrimarySpecs().Size(), 2u);
    EXPECT_EQ(piano.GetKinds().GetPrimarySpecs().At(1).GetDescription(), "6.0 to 6.5");
    // Version 550 fell in the replaced kind and is now outside both ranges. Version 690 is above
    // the new limit of 650, so its acceptance comes from the kind that stayed.
    EXPECT_EQ(piano.GetKinds().CheckTypeAndVersion(STypeCode("upno"), 550), SPartition::CHECK_VERSION_OUT_OF_RANGE);
    EXPECT_EQ(piano.GetKinds().CheckTypeAndVersion(STypeCode("upno"), 690), SPartition::CHECK_ACCEPTED);

    // An extension the partition does not take yet is added.
    ASSERT_TRUE(model.SetFileSpec("Piano", "upip", -1, -1, ""));
    EXPECT_EQ(piano.GetKinds().GetPrimarySpecs().Size(), 3u);
    EXPECT_EQ(piano.GetKinds().CheckTypeCode(STypeCode("upip")), SPartition::CHECK_ACCEPTED);
}

// Pins what a model answers when it overrides nothing, so a change to a default in the base class
// shows up here.
TEST(ProductBase, DefaultAnswers)
{
    CTestModel model;
    // The two old keys must be gone afterwards: the call replaces the vector's content with the
    // single entry -1 instead of appending to it.
    std::vector<int> keys = {7, 8};
    EXPECT_EQ(model.GetLibraryBanks(CProductBase::LIBRARY_KIND_SAMPLE_LIBRARY, 3, keys), CProductBase::LIBRARY_BANKS_ANSWERED);
    EXPECT_EQ(keys, std::vector<int>{-1});
    model.GetRelatedLibraryBanks(5, keys);
    EXPECT_EQ(keys, std::vector<int>{-1});
    for (uint16_t variant : {0, 1, 0xFFFF}) {
        EXPECT_EQ(model.ApplyVariant(variant), CProductBase::VARIANT_APPLIED);
    }
    EXPECT_EQ(model.GetLowestKey(), 0);
    EXPECT_EQ(model.GetHighestKey(), 0);
    EXPECT_TRUE(model.IsContentVersionSupported(0));
    EXPECT_FALSE(model.IsContentVersionSupported(1));
    EXPECT_EQ(model.GetContentVersion(), 0);
    EXPECT_FALSE(model.NeedsBundleConversion(1));
    EXPECT_FALSE(model.HasUniqueFileNames());
    EXPECT_FALSE(model.NeedsSampleConversion("/a/b.usmp"));
    EXPECT_FALSE(model.GetBundleSettings().set);
    EXPECT_EQ(model.GetBundleSettings().setDependencies, 0);
    EXPECT_TRUE(model.HasSoundPartitions());

    // The starting value -5 shows whether the converter wrote to the output. A nonzero result
    // means nothing was converted, and the bank keeps its value.
    int bank = -5;
    int location = -5;
    EXPECT_NE(model.GetConvert().Convert(STypeCode("upno"), 1, 0, 3, 4, &bank, &location), 0);
    EXPECT_EQ(bank, -5);
}

// These models come from the factory by id, so the answers depend on the partitions each real
// model registers.
TEST(ProductBase, SoundPartitions)
{
    CFactory factory;
    EXPECT_TRUE(factory.CreateProductForId(5)->HasSoundPartitions());   // a sample library only
    EXPECT_TRUE(factory.CreateProductForId(43)->HasSoundPartitions());
    EXPECT_FALSE(factory.CreateProductForId(36)->HasSoundPartitions()); // programs only
}

// The comparisons are by address, since an equal name alone would not prove that it is the same
// partition. Unlike the other models, this one answers unknown names, an empty name and indexes
// far past the list with its only partition.
TEST(GenericModel, AnswersEveryLookupWithItsOnePartition)
{
    CGeneric model(SCaps{99, 100, 1, 10, 0});
    const SPartition& generic = model.GetPartition("Generic");
    EXPECT_EQ(generic.GetName(), "Generic");
    EXPECT_EQ(&model.GetPartition("Program"), &generic);
    EXPECT_EQ(&model.GetPartition(""), &generic);
    EXPECT_EQ(&model.GetPartitionByIndex(0), &generic);
    model.UpdatePartitionIndex(Names({"Program", "Samp Lib"}));
    EXPECT_EQ(&model.GetPartitionByIndex(1), &generic);
    EXPECT_EQ(&model.GetPartitionByIndex(1000), &generic);
    // HasPartition does not follow the catch-all lookup: "Program" is answered by GetPartition but
    // does not count as present.
    EXPECT_FALSE(model.HasPartition("Program"));

    // Here version 57 passes, whereas the plain base model supports 0 and refuses 1.
    EXPECT_TRUE(model.IsContentVersionSupported(57));
    EXPECT_EQ(model.CheckArchiveVersion(false, "/nowhere", 57), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(generic.FormatCategory(48), "Undefined");
    EXPECT_EQ(generic.FormatCategory(2), "Wind");
}

} // namespace
