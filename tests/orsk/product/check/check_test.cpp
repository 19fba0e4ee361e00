/*
 * Exercises the partition checks one by one and then chained in a CCheckList. A check looks at a
 * CFileMap, answers whether it passes, and holds a message and a code for the failure. MakeFiles
 * builds such maps from short rows. Two effects outlast a call and matter for the order of calls:
 * the status check rewrites its own message when it fails, and the old pedal check changes the
 * status of files for the checks that run after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orsk/product/check/checkfilecnt.h"
#include "orsk/product/check/checkfilecntnonzero.h"
#include "orsk/product/check/checkfilestatus.h"
#include "orsk/product/check/checkfileversion.h"
#include "orsk/product/check/checkoldpedalsounds.h"
#include "orsk/product/checklist.h"
#include "orsk/product/webaddress.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"

using namespace Orsk::Product;
using Orsk::FileStream::STypeCode;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// Version defaults to -1, which stands for a file without a version, so rows that do not care
// about it can leave it out.
struct SFileRow {
    int location;
    const char* type;
    int status;
    int32_t version = -1;
};

// A partition's files, keyed by location as the live partition keeps them.
CFileMap MakeFiles(const std::vector<SFileRow>& rows)
{
    CFileMap files;
    for (const SFileRow& row : rows) {
        auto file = std::make_unique<CFile>(SFileLocation(0, 0, row.location), wxString("f"), 0, 100,
                                            STypeCode(row.type), wxDateTime::Now(), row.version,
                                            -1, 1, row.status);
        // The map takes ownership of the file. Its answer is checked so that a row it did not take
        // fails the test instead of silently shrinking the partition.
        EXPECT_TRUE(files.Insert(std::move(file)));
    }
    return files;
}

int StatusAt(const CFileMap& files, int location)
{
    // The location must be one of the rows given to MakeFiles, because the result of Find is used
    // without a test.
    return files.Find(SFileLocation(0, 0, location))->GetFileStatus();
}

// Expected when the deciding file has status 2.
const wxString kBroken = "Warning: One or more pianos are broken.\nPlease delete the broken "
                         "pianos and restart your Ulvo unit.";
// Expected for status 3 and for status 4.
const wxString kNotSupported = "Warning: One or more pianos are not supported.\nPlease replace "
                               "those pianos, or upgrade the OS in your Ulvo unit.";
// Expected for the other non-zero statuses tried here: 1, 5 and 7.
const wxString kSeemBroken = "Warning: One or more pianos seem to be broken.\nPlease delete the "
                             "broken pianos and restart your Ulvo unit.";

} // namespace

TEST(CheckFileStatus, MessageFollowsTheFirstBadFileInLocationOrder)
{
    // A null message means the check must still have the one from its constructor. In the fourth
    // row the file at location 1 decides although it is given second, so location order counts and
    // not the order of insertion.
    const struct {
        std::vector<SFileRow> files;
        bool passes;
        const wxString* message;
    } rows[] = {
        {{}, true, nullptr},
        {{{0, "upno", 0}, {1, "upno", 0}}, true, nullptr},
        {{{0, "upno", 2}, {1, "upno", 3}}, false, &kBroken},
        {{{5, "upno", 2}, {1, "upno", 3}}, false, &kNotSupported},
        {{{0, "upno", 4}}, false, &kNotSupported},
        {{{0, "upno", 1}}, false, &kSeemBroken},
        {{{0, "upno", 5}}, false, &kSeemBroken},
        {{{0, "upno", 0}, {1, "upno", 7}}, false, &kSeemBroken},
    };
    for (const auto& row : rows) {
        CCheckFileStatus check("piano");
        // Has to be read before the check runs, since a failure replaces it.
        const wxString initial = check.GetMessage();
        const CFileMap files = MakeFiles(row.files);
        EXPECT_EQ(check.CheckPartition(files), row.passes);
        EXPECT_EQ(check.GetMessage(), row.message ? *row.message : initial);
        EXPECT_EQ(check.GetCode(), CCheck::CHECK_FILE_STATUS);
    }
}

TEST(CheckFileStatus, ConstructorMessageSpeaksOfSounds)
{
    // The constructor puts the kind into the first sentence only and says "sounds" in the second;
    // after a failed run both sentences name the kind, as in kSeemBroken.
    EXPECT_EQ(CCheckFileStatus("sample").GetMessage(),
              "Warning: One or more samples seem to be broken.\nPlease delete the broken sounds "
              "and restart your Ulvo unit.");
}

TEST(CheckFileCount, CountsAndMessages)
{
    // The address is asked for rather than written out, so the expected texts follow it when it
    // changes.
    const wxString web = GetMakerWebAddress();
    CCheckFileCnt exactlyTwo("program", 2);
    EXPECT_EQ(exactlyTwo.GetMessage(),
              "Warning: This partition does not contain 2 programs.\nPlease download appropriate "
              "content from " + web + " and download it to your Ulvo unit.");
    EXPECT_EQ(exactlyTwo.GetCode(), CCheck::CHECK_FILE_COUNT);
    // The count must match exactly: one file and three files both fail. A file with an error
    // status counts like any other.
    EXPECT_FALSE(exactlyTwo.CheckPartition(MakeFiles({{0, "upno", 2}})));
    EXPECT_TRUE(exactlyTwo.CheckPartition(MakeFiles({{0, "upno", 2}, {1, "upno", 0}})));
    EXPECT_FALSE(exactlyTwo.CheckPartition(MakeFiles({{0, "upno", 0}, {1, "upno", 0}, {2, "upno", 0}})));

    CCheckFileCntNonZero notEmpty("sample");
    EXPECT_EQ(notEmpty.GetMessage(),
              "Warning: This partition does not contain any samples.\nPlease download appropriate "
              "content from " + web + " and download it to your Ulvo unit.");
    EXPECT_EQ(notEmpty.GetCode(), CCheck::CHECK_FILE_COUNT_NON_ZERO);
    EXPECT_FALSE(notEmpty.CheckPartition(MakeFiles({})));
    // Status 4 does not matter here either; any file makes the partition non-empty.
    EXPECT_TRUE(notEmpty.CheckPartition(MakeFiles({{0, "usmp", 4}})));
}

TEST(CheckFileVersion, ComparesUnsignedSoFilesWithoutVersionPass)
{
    CCheckFileVersion check(600, "Old pianos");
    EXPECT_EQ(check.GetMessage(), "Old pianos");
    EXPECT_EQ(check.GetCode(), CCheck::CHECK_FILE_VERSION);
    const struct {
        int32_t version;
        // As an unsigned number -1 is 4294967295, far above 600, so a file without a version
        // passes. Version 0 gets no such treatment and fails.
        bool passes;
    } rows[] = {{599, false}, {600, true}, {650, true}, {-1, true}, {0, false}};
    for (const auto& row : rows) {
        // The file at location 0 always passes with 700, so the second file alone decides the row.
        EXPECT_EQ(check.CheckPartition(MakeFiles({{0, "upno", 0, 700}, {1, "upno", 0, row.version}})),
                  row.passes)
            << row.version;
    }
    EXPECT_TRUE(check.CheckPartition(MakeFiles({})));
}

TEST(CheckOldPedalSounds, CopiesAPianoErrorToEveryPianoAndNeverFails)
{
    // In location order the first "upno" file in error is the one at 1, so its status 4 goes to
    // every piano, even over the 2 at location 3.
    CFileMap files = MakeFiles({{0, "upno", 0}, {1, "upno", 4}, {2, "updl", 0}, {3, "upno", 2}});
    CCheckOldPedalSounds check;
    EXPECT_EQ(check.GetCode(), CCheck::CHECK_OLD_PEDAL_SOUNDS);
    // The answer is true in spite of the errors: this check only prepares statuses, and reporting
    // them is left to a status check behind it.
    EXPECT_TRUE(check.CheckPartition(files));
    EXPECT_EQ(StatusAt(files, 0), 4);
    EXPECT_EQ(StatusAt(files, 1), 4);
    EXPECT_EQ(StatusAt(files, 2), 0); // not a piano file
    EXPECT_EQ(StatusAt(files, 3), 4); // the first failing piano decides

    // A pedal file in error is not a piano: nothing is copied.
    CFileMap pedals = MakeFiles({{0, "updl", 2}, {1, "upno", 0}});
    EXPECT_TRUE(check.CheckPartition(pedals));
    EXPECT_EQ(StatusAt(pedals, 1), 0);
}

TEST(CheckList, PedalCheckInFrontMakesTheStatusCheckReportEveryPiano)
{
    CCheckList checks;
    checks.Add(CCheckFileStatus("piano"));
    checks.Add(CCheckFileCntNonZero("piano"));
    // Added last but put at index 0, because the statuses must be copied before the status check
    // reads them.
    checks.Insert(0, CCheckOldPedalSounds());

    CFileMap files = MakeFiles({{0, "upno", 0}, {1, "upno", 4}});
    EXPECT_FALSE(checks.Run(files));
    EXPECT_EQ(checks.GetMessage(), kNotSupported);
    EXPECT_EQ(checks.GetCode(), CCheck::CHECK_FILE_STATUS);
    // The message would be the same without the pedal check, since file 1 has status 4 anyway. The
    // changed status of file 0 is what proves that it ran.
    EXPECT_EQ(StatusAt(files, 0), 4);
}

TEST(CheckList, StopsAtFirstFailureAndKeepsItAfterAPassingRun)
{
    CCheckList checks;
    checks.Add(CCheckFileStatus("sample"));
    checks.Add(CCheckFileCntNonZero("sample"));
    checks.Add(CCheckFileVersion(300, "Too old"));
    EXPECT_TRUE(checks.GetMessage().empty());

    // No files means no bad status, so the first check passes and the count check fails. The
    // version check would pass an empty partition.
    EXPECT_FALSE(checks.Run(MakeFiles({})));
    EXPECT_EQ(checks.GetCode(), CCheck::CHECK_FILE_COUNT_NON_ZERO);

    EXPECT_FALSE(checks.Run(MakeFiles({{0, "usmp", 0, 200}})));
    EXPECT_EQ(checks.GetMessage(), "Too old");
    EXPECT_EQ(checks.GetCode(), CCheck::CHECK_FILE_VERSION);

    // A passing run does not clear the earlier failure, so message and code mean something only
    // after Run has answered false.
    EXPECT_TRUE(checks.Run(MakeFiles({{0, "usmp", 0, 300}})));
    EXPECT_EQ(checks.GetMessage(), "Too old");
    EXPECT_EQ(checks.GetCode(), CCheck::CHECK_FILE_VERSION);
    // A list without checks passes whatever it is given, even a file with status 2.
    EXPECT_TRUE(CCheckList().Run(MakeFiles({{0, "usmp", 2}})));
}

TEST(CheckList, ClonesKeepTheirKindAndMessage)
{
    const CCheckFileStatus original("piano");
    CCheckList checks;
    checks.Add(original);
    checks.Add(CCheckFileCnt("piano", 1));
    // The list holds copies: failing the copy leaves the original's message alone.
    EXPECT_FALSE(checks.Run(MakeFiles({{0, "upno", 2}})));
    EXPECT_EQ(checks.GetMessage(), kBroken);
    EXPECT_NE(original.GetMessage(), kBroken);
    // The copy still answers with the code of its own class, so the list does not cut its entries
    // down to the base class.
    EXPECT_EQ(checks.At(1).GetCode(), CCheck::CHECK_FILE_COUNT);
}
