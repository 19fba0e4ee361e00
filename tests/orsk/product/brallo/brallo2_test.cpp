/*
 * Checks the Brallo 2 model, whose partitions, key range and piano sorting depend on what the
 * connected unit reports. OS, build and file-transfer version decide the partitions and the file
 * versions they take, and the variant sets the keys and the backup extension. The content version
 * set afterwards chooses the bank for Wurlitzer pianos and which backups can be restored. The last
 * tests build an unpacked older backup on disk and let the archive check rewrite it, since its
 * Wurlitzers must move to another bank before they fit a newer unit.
 */
#include <gtest/gtest.h>

#include "orsk/product/brallo/brallo2.h"
#include "orsk/product/spartition.h"
#include "tests/orsk/product/conversioncases.h"
#include "tests/support/containerwriter.h"
#include "tests/support/scratchfolder.h"

using Orsk::FileStream::STypeCode;
using namespace Orsk::Product;
using namespace Sorvel::Test;

namespace {

// The defaults describe a unit with file-transfer version 8 and variant 1, so a test names only
// what it varies.
CBrallo2 MakeBrallo2(uint32_t os, uint32_t build, uint32_t ft = 8, uint16_t variant = 1)
{
    return CBrallo2(SCaps{33, os, build, ft, variant});
}

// The OS is compared before the build: 171 with build 900 lacks settable categories although 172
// with build 768 has them. Build 771 of OS 173 takes samples of version 2 and build 770 does not.
// Pianos of version 6 start with OS 229, and the pedal partition depends on file-transfer version
// 7, here present in the rows with 7 and 8.
TEST(Brallo2, PartitionsFollowTheUnitsOSAndProtocol)
{
    struct SCase {
        uint32_t os, build, ft;
        bool pianoV6, sampLibV2, categoriesSettable, pedal;
    };
    const SCase cases[] = {
        {228, 900, 8, false, true, true, true},
        {229, 900, 8, true, true, true, true},
        {173, 771, 7, false, true, true, true},
        {173, 770, 7, false, false, true, true},
        {172, 768, 6, false, false, true, false},
        {171, 900, 6, false, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "OS " << c.os << " build " << c.build << " FT " << c.ft);
        CBrallo2 model = MakeBrallo2(c.os, c.build, c.ft);
        const SPartition& piano = model.GetPartition("Piano");
        EXPECT_EQ(piano.GetKinds().CheckTypeAndVersion(STypeCode("upno"), 650) == SPartition::CHECK_ACCEPTED,
                  c.pianoV6);
        // Locations 9 to 14 are shown as letters, counted from 9: 14 - 9 = 5 steps after "A" gives
        // "F".
        EXPECT_EQ(piano.FormatLocation(9), "A");
        EXPECT_EQ(piano.FormatLocation(14), "F");
        const SPartition& samples = model.GetPartition("Samp Lib");
        EXPECT_EQ(samples.GetKinds().CheckTypeAndVersion(STypeCode("usmp"), 250) == SPartition::CHECK_ACCEPTED,
                  c.sampLibV2);
        EXPECT_EQ(samples.GetFlags().categoriesSettable, c.categoriesSettable);
        EXPECT_EQ(model.HasPartition("Piano Pedal"), c.pedal);
        // Only units from file-transfer version 7 offer program conversion and bundles.
        EXPECT_EQ(model.GetPartition("Program").GetBankLayout().convertBelowVersion,
                  c.pedal ? 6u : 0u);
        EXPECT_EQ(model.GetPartition("Synth").HasBundle(), c.pedal);
        EXPECT_FALSE(model.GetPartition("Program").GetCategoryList().empty());
        // The family's programs count the pedal partition among theirs: a unit without it
        // tells the order they number partitions in, each of its own in it.
        const std::vector<wxString> order = model.GetProgramPartitionOrder();
        // An empty order means that the unit's own partitions already match the numbering in the
        // programs, so nothing has to be translated.
        if (c.pedal) {
            EXPECT_TRUE(order.empty());
            continue;
        }
        // Stops the test before the fixed positions below are read from too short a list.
        ASSERT_GT(order.size(), 6u);
        EXPECT_EQ(order[1], "Piano");
        // The pedal keeps its position although the unit lacks it. Leaving it out would move "Samp
        // Lib" from 5 to 4, and the numbers stored in programs would point to the wrong partition.
        EXPECT_EQ(order[3], "Piano Pedal");
        EXPECT_EQ(order[5], "Samp Lib");
        for (const wxString& name : order)
            EXPECT_EQ(model.HasPartition(name), name != "Piano Pedal") << name;
    }
}

// Variants 1 to 6 are known, and 4 to 6 use the other backup extension. Key ranges include both
// ends: 29 to 101 is 73 keys and 21 to 108 is 88. For an unknown variant, 0 or 7, the call returns
// 5, the range stays 0 to 0 and the extension is "ub2b".
TEST(Brallo2, VariantsSetKeysAndBackupKind)
{
    struct SCase {
        uint16_t variant;
        int result, lowest, highest;
        const char* extension;
    };
    const SCase cases[] = {
        {1, 0, 29, 101, "ub2b"},  {2, 0, 27, 103, "ub2b"}, {3, 0, 21, 108, "ub2b"},
        {4, 0, 29, 101, "ub2exb"}, {5, 0, 29, 101, "ub2exb"}, {6, 0, 21, 108, "ub2exb"},
        {7, 5, 0, 0, "ub2b"},     {0, 5, 0, 0, "ub2b"},
    };
    for (const SCase& c : cases) {
        CBrallo2 model = MakeBrallo2(300, 900, 8, c.variant);
        EXPECT_EQ(model.ApplyVariant(c.variant), c.result) << c.variant;
        EXPECT_EQ(model.GetLowestKey(), c.lowest) << c.variant;
        EXPECT_EQ(model.GetHighestKey(), c.highest) << c.variant;
        EXPECT_EQ(model.GetBackupExtension(), c.extension) << c.variant;
        // Every unit of the product takes the backups of the others as they are.
        for (const char* backup : {"ub2b", "UB2EXB"})
            EXPECT_TRUE(model.TakesBackupExtension(backup)) << c.variant << " " << backup;
        EXPECT_FALSE(model.TakesBackupExtension("ub2p")) << c.variant;
    }
}

TEST(Brallo2, WurlitzerBankFollowsTheContentVersion)
{
    CBrallo2 model = MakeBrallo2(300, 900);
    // Without a content version being set, this unit sorts as it does under version 1: piano type
    // 3 goes to bank 2.
    ExpectConversions(model, {{"upno", kMBIN, 0, 3, 4, 0, 2, 4}});
    // Under version 0 type 3 has bank 3 to go to, which also takes the types without a bank of
    // their own: 9, 0 and -1.
    model.SetContentVersion(0);
    ExpectConversions(model, {
                                 {"upno", kMBIN, 0, 3, 4, 0, 3, 4},
                                 {"upno", kUSP, 0, 1, 2, 0, 0, 2},
                                 {"upno", kMBIN, 0, 5, 2, 0, 0, 2},
                                 {"upno", kMBIN, 0, 2, 2, 0, 2, 2},
                                 {"upno", kMBIN, 0, 4, 2, 0, 4, 2},
                                 {"upno", kMBIN, 0, 6, 2, 0, 1, 2},
                                 {"upno", kMBIN, 0, 7, 2, 0, 5, 2},
                                 {"upno", kMBIN, 0, 9, 2, 0, 3, 2},
                                 {"upno", kMBIN, 0, 0, 2, 0, 3, 2},
                                 {"upno", kMBIN, 0, -1, 2, 0, 3, 2},
                                 {"upno", kRaw, 0, 3, 2, 1, -7, -7},
                                 {"usmp", kMBIN, 0, 3, 2, 1, -7, -7},
                             });
    // Setting the version back restores bank 2, so the sorting has to follow the current version
    // and not one remembered from construction.
    model.SetContentVersion(1);
    ExpectConversions(model, {{"upno", kMBIN, 0, 3, 4, 0, 2, 4}});
}

// A unit with content version 1 takes backups of versions 0 and 1, one with version 0 takes only
// its own of these two. This is no general rule that older backups fit: a unit with version 2
// refuses version 0.
TEST(Brallo2, ContentVersionsAndArchiveChecks)
{
    CBrallo2 model = MakeBrallo2(300, 900);
    CScratchFolder archive;
    model.SetContentVersion(1);
    EXPECT_TRUE(model.IsContentVersionSupported(0));
    EXPECT_TRUE(model.IsContentVersionSupported(1));
    EXPECT_FALSE(model.IsContentVersionSupported(2));
    // With the first argument true the version does not matter: 7 passes although this unit does
    // not support it.
    EXPECT_EQ(model.CheckArchiveVersion(true, archive.GetPath(), 7), 0);
    EXPECT_EQ(model.CheckArchiveVersion(false, archive.GetPath(), 1), 0);
    // A backup without pianos has nothing to convert.
    EXPECT_EQ(model.CheckArchiveVersion(false, archive.GetPath(), 0), 0);

    model.SetContentVersion(0);
    EXPECT_TRUE(model.IsContentVersionSupported(0));
    EXPECT_FALSE(model.IsContentVersionSupported(1));
    // A backup that is too new gives 1, whereas a conversion that fails gives 2, as the tests
    // further down expect.
    EXPECT_EQ(model.CheckArchiveVersion(false, archive.GetPath(), 1), 1);
    EXPECT_TRUE(model.GetLastError().StartsWith(
        "The backup archive you have selected was created with a more recent Ulvo Brallo 2 OS "
        "version than you have installed."));

    model.SetContentVersion(2);
    EXPECT_FALSE(model.IsContentVersionSupported(0));
}

// An unpacked content-version-0 backup: EPiano1 and EPiano2 folders of piano containers.
class Brallo2WurlitzerTest : public testing::Test {
protected:
    // The unit has to be at version 1, because only the step from a version 0 backup to such a
    // unit moves the Wurlitzers.
    Brallo2WurlitzerTest() { m_model.SetContentVersion(1); }

    // Every file is stored with bank 4, including those in the EPiano1 folder. It is therefore the
    // folder that marks a location as taken there, not the bank inside the file.
    wxString Piano(const char* bank, const char* name, int location, int type)
    {
        const wxString path = m_archive.Path(wxString("Piano/") + bank + "/" + name + ".upno");
        WriteContainer(path, SContainerFile{"upno", 4, location, 500, PianoPayload(type)});
        return path;
    }
    int Restore() { return m_model.CheckArchiveVersion(false, m_archive.GetPath(), 0); }

    CScratchFolder m_archive;
    CBrallo2 m_model = MakeBrallo2(300, 900);
};

TEST_F(Brallo2WurlitzerTest, WurlitzersTakeTheFreeEPiano1Locations)
{
    Piano("EPiano1", "Rhodes", 0, 4);
    Piano("EPiano1", "Suitcase", 2, 4);
    Piano("EPiano1", "Far", 15, 4);  // outside the bank: takes no location
    // "Wurli A" and "Clav" have the same stored location and folder, so only the piano type, 3
    // against 5, tells which one must move.
    const wxString first = Piano("EPiano2", "Wurli A", 9, 3);
    const wxString other = Piano("EPiano2", "Clav", 9, 5);
    const wxString second = Piano("EPiano2", "Wurli B", 10, 3);
    const std::string untouched = ReadFile(other);
    const auto before = m_archive.List();

    ASSERT_EQ(Restore(), 0) << m_model.GetLastError();
    // With 0 and 2 taken, the free locations in bank 2 are filled from the lowest: 1 for the first
    // Wurlitzer, then 3 for the second.
    EXPECT_EQ(ReadStoredPlace(first), (SStoredPlace{2, 1}));
    EXPECT_EQ(ReadStoredPlace(second), (SStoredPlace{2, 3}));
    EXPECT_EQ(ReadFile(other), untouched);
    // Only the stored place is rewritten; the piano data behind it must come through unchanged.
    EXPECT_EQ(ReadPayload(first), PianoPayload(3));
    // The files stay in their folders, and nothing else appears.
    EXPECT_EQ(m_archive.List(), before);
}

TEST_F(Brallo2WurlitzerTest, FullEPiano1BankFailsTheRestore)
{
    // Locations 0 to 14 fill the bank completely, so no place is left for the one Wurlitzer.
    for (int location = 0; location < 15; ++location)
        Piano("EPiano1", wxString::Format("E%d", location).c_str(), location, 4);
    const wxString wurlitzer = Piano("EPiano2", "Wurli", 3, 3);
    EXPECT_EQ(Restore(), 2);
    EXPECT_EQ(m_model.GetLastError(),
              "An error occurred while converting backup archive: Unable to reassign Wurlitzer "
              "location, unable to get free location.");
    // The file that found no place keeps its old one, bank 4 and location 3, and is not left half
    // converted.
    EXPECT_EQ(ReadStoredPlace(wurlitzer), (SStoredPlace{4, 3}));
}

// A file whose piano type cannot be read fails the whole restore instead of being passed over,
// since nobody could tell whether it is a Wurlitzer that has to move.
TEST_F(Brallo2WurlitzerTest, FileWithoutPianoTypeFailsTheRestore)
{
    m_archive.Write("Piano/EPiano2/Broken.upno", "not a container");
    EXPECT_EQ(Restore(), 2);
    EXPECT_EQ(m_model.GetLastError(), "An error occurred while converting backup archive: Unable "
                                      "to get main type for file.");
}

} // namespace
