/*
 * Checks how CSuggestedFileList picks the samples to delete when a partition lacks room, and
 * whether those picks still hold later. The fixture fills a sample and a program partition, linked
 * by sample name; Prepare then reads them, and SuggestRemovals ranks the candidates against the
 * bytes requested, less the free space. The list keeps its suggestions and needs between calls, so
 * tests that reuse it rely on Clear or on a repeated request replacing the old ones. Space is
 * counted in whole blocks, with an overhead for each file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orsk/filemanager/util/soundtransfer/suggestedfilelist.h"
#include "tests/orsk/filemanager/util/transfercheck/checksfixture.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/userenvironment.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SDepSpec;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Sorvel::Test::CChecksFixture;

namespace {

// Samples in the sample library of the fixture's instrument, counted in bytes (a block of
// one byte, no overhead, no free space unless a test gives some), and programs that use
// them. The sound library lists one sample, "Listed".
class SuggestedFiles : public CChecksFixture {
public:
    void SetUp() override
    {
        // The base fixture has to run first: SetSpace changes a partition that must already be
        // there.
        CChecksFixture::SetUp();
        SetSpace(1, 0, 0);
    }

    // Changes only the three space figures and writes the rest of the properties back as read.
    // Free space is given in blocks, not bytes.
    void SetSpace(uint32_t block, uint32_t overhead, int32_t freeBlocks)
    {
        SPartitionInfo info = m_command.GetPartition(SAMPLES)->GetProperties();
        info.eraseBlockSize = block;
        info.secondProperty = overhead;
        info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = freeBlocks;
        m_command.GetPartition(SAMPLES)->SetInfo(info);
    }

    // The place, name and CRC given here are what a suggestion is later recognised by; the default
    // CRC serves tests that do not compare it.
    void Sample(int bank, int location, const wxString& name, int32_t size, int32_t crc = 7)
    {
        const CFile record(SFileLocation(SAMPLES, bank, location), name, crc, size,
                           Orsk::FileStream::STypeCode("usmp"), wxDateTime((time_t)1700000000), 400, 0, 1, 0);
        ASSERT_EQ(m_command.GetPartition(SAMPLES)->AddFile(record), 0);
    }

    // A program at the place that plays the named samples.
    void Program(int bank, int location, const wxString& name, std::initializer_list<const char*> samples)
    {
        OnInstrument(PROGRAM, bank, location, name, 1);
        std::vector<SDepSpec> entries;
        for (const char* sample : samples) {
            SDepSpec entry;
            entry.status = SDepSpec::STATUS_PRESENT;
            entry.partition = SAMPLES;
            // The link is by name, so the text must equal the name given to Sample, or that sample
            // counts as unused.
            entry.depType = SDepSpec::DEP_BY_NAME;
            entry.SetName(sample);
            entries.push_back(entry);
        }
        ASSERT_EQ(m_command.GetPartition(PROGRAM)->SetDependencies(SFileLocation(PROGRAM, bank, location),
                                                                   CFile::DEPENDENCIES_VALID, entries),
                  CPartition::PARTITION_DONE);
    }

    // Runs the whole sequence, Prepare before SuggestRemovals, with no kept names and no gone
    // programs. The names come back in the order of suggestion, and the answer code goes to result
    // if one is given.
    std::vector<wxString> Suggest(std::uint64_t requested, int* result = nullptr)
    {
        m_list.Prepare(m_command, *m_command.GetPartition(SAMPLES), {});
        const int answer = m_list.SuggestRemovals(*m_command.GetPartition(SAMPLES), {}, requested);
        if (result != nullptr)
            *result = answer;
        return Names();
    }

    std::vector<wxString> Names() const
    {
        std::vector<wxString> names;
        for (const SSuggestedFile& file : m_list.GetSuggested())
            names.push_back(file.name);
        return names;
    }

    Sorvel::Test::CUserEnvironment m_home;
    // Declared before m_list, which takes this library's address: members are initialised in order
    // of declaration and destroyed in reverse.
    Sorvel::Test::CLibraryFixture m_library{
        Sorvel::Test::ListDocument(R"(<sound_libraries><lib name="Samples" type="sample"><bank name="B" category="1,0">
            <instrument name="L"><item version="4.0"><file url="http://127.0.0.1:9/Listed.usmp4" size_kb="1"/></item></instrument>
            </bank></lib></sound_libraries>)"),
        std::nullopt};
    CSuggestedFileList m_list{&m_library.Library()};
};

} // namespace

// Which file goes first, one example per rule of the ranking.
TEST_F(SuggestedFiles, TheFileThatHurtsLeastGoesFirst)
{
    struct SCase {
        const char* rule;
        std::function<void(SuggestedFiles&)> arrange;
        std::uint64_t requested;
        std::vector<wxString> suggested;
    };
    const SCase cases[] = {
        {"a sample no program uses before one that two use",
         [](SuggestedFiles& t) {
             t.Sample(0, 0, "Used", 100);
             t.Sample(0, 1, "Unused", 100);
             t.Program(0, 0, "One", {"Used"});
             t.Program(0, 1, "Two", {"Used"});
         },
         50, {"Unused"}},
        {"an unused sample, alone in its bank or unknown to the library, before one a program plays",
         [](SuggestedFiles& t) {
             t.Sample(0, 0, "Used 1", 100);
             t.Sample(0, 1, "Used 2", 100);
             // Each of these is the last of its bank, which counts against it, yet being unused
             // weighs more. One gives 100 of the 150 bytes, so both are needed.
             t.Sample(1, 0, "Huge 1", 100);
             t.Sample(2, 0, "Huge 2", 100);
             t.Program(0, 0, "Uses Used 1", {"Used 1"});
             t.Program(0, 1, "Uses Used 2", {"Used 2"});
         },
         150, {"Huge 1", "Huge 2"}},
        {"a sample whose bank keeps others before the last of its bank",
         [](SuggestedFiles& t) {
             // First by place, so it would be chosen if the bank did not matter.
             t.Sample(0, 0, "Alone", 100);
             t.Sample(1, 0, "First", 100);
             t.Sample(1, 1, "Second", 100);
         },
         50, {"First"}},  // equal keys keep the order of places
        {"a sample the library gives back before one it does not",
         [](SuggestedFiles& t) {
             t.Sample(0, 0, "Unlisted", 100);
             // Second by place, so only the library entry can put it ahead.
             t.Sample(0, 1, "Listed", 100);
         },
         50, {"Listed"}},
        {"a sample not larger than the need, then the larger of those",
         [](SuggestedFiles& t) {
             // With 1000 bytes needed, 5000 is too large to go first. "Fits" leaves 100 to find,
             // which "Small" covers exactly.
             t.Sample(0, 0, "Huge", 5000);
             t.Sample(0, 1, "Small", 100);
             t.Sample(0, 2, "Fits", 900);
         },
         1000, {"Fits", "Small"}},
        {"a file taken early that a later one makes unneeded is dropped",
         [](SuggestedFiles& t) {
             // A fits within 1000 and goes first, leaving 400. B and C both exceed that, and B,
             // the larger, is taken. Its 1100 bytes cover the whole need alone, so A is dropped.
             t.Sample(0, 0, "A", 600);
             t.Sample(0, 1, "B", 1100);
             t.Sample(0, 2, "C", 500);
         },
         1000, {"B"}},
        {"a need the free space covers suggests nothing",
         [](SuggestedFiles& t) {
             t.SetSpace(1, 0, 2000);
             t.Sample(0, 0, "A", 600);
         },
         1000, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // The cases share one fixture, so files, space and suggestions are all reset; otherwise a
        // case would inherit what the previous one arranged.
        m_command.GetPartition(SAMPLES)->ClearFiles();
        m_command.GetPartition(PROGRAM)->ClearFiles();
        SetSpace(1, 0, 0);
        m_list.Clear();
        c.arrange(*this);
        // Starts at a value that is not a success, so the check for 0 proves an answer was
        // written.
        int result = -1;
        EXPECT_EQ(Suggest(c.requested, &result), c.suggested);
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(m_list.CannotFreeEnough());
    }
}

TEST_F(SuggestedFiles, SizesCountWholeBlocksIn64Bits)
{
    SetSpace(1024, 16, 0);
    Sample(0, 0, "A", 1000);  // 1016 bytes: one block
    Sample(0, 1, "B", 1010);  // 1026 bytes: two blocks
    // A goes first (not larger than the need), B has to follow, and B alone is enough.
    EXPECT_EQ(Suggest(1500), std::vector<wxString>{"B"});
    EXPECT_EQ(m_list.GetSuggested()[0].size, 2048u);
    // The overhead makes 5,000,000,016 bytes, which rounds up to 4,882,813 blocks of 1024.
    EXPECT_EQ(CSuggestedFileList::BlockAlignedSize(*m_command.GetPartition(SAMPLES), 5'000'000'000), 5'000'000'512u);
    // A partition that reports no block size counts bytes.
    SetSpace(0, 16, 100);
    // The overhead is still added, 1000 + 16, but nothing is rounded.
    EXPECT_EQ(CSuggestedFileList::BlockAlignedSize(*m_command.GetPartition(SAMPLES), 1000), 1016u);
    // The 100 free blocks have no size, so they count as no free bytes.
    EXPECT_EQ(CSuggestedFileList::FreeBytes(*m_command.GetPartition(SAMPLES)), 0);
}

TEST_F(SuggestedFiles, WhatCannotBeFreedIsSaid)
{
    Sample(0, 0, "A", 100);
    Sample(0, 1, "B", 100);
    int result = -1;
    // The two samples give only 200 of the 500 bytes. They are suggested all the same, and the
    // answer 1 tells that this is not enough.
    EXPECT_EQ(Suggest(500, &result).size(), 2u);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(m_list.CannotFreeEnough());
    EXPECT_EQ(m_list.GetPartitionsInNeed(), std::set<int>{SAMPLES});
    // The recorded need is the full request, not the 300 bytes still lacking.
    EXPECT_EQ(m_list.GetNeed().at(SAMPLES), 500);
}

// Files the operation brings are no candidates, and files a gone program used count as
// unused. A program is gone by its place: one of a gone program's name in another bank stays,
// and so do the sounds it plays.
TEST_F(SuggestedFiles, KeptNamesAndGoneUsers)
{
    Sample(0, 0, "Kept", 100);
    Sample(0, 1, "UsedByGone", 100);
    Sample(0, 2, "UsedByStaying", 100);
    Program(0, 0, "Gone", {"UsedByGone"});
    Program(0, 1, "Staying", {"UsedByStaying"});
    m_list.Prepare(m_command, *m_command.GetPartition(SAMPLES), {"Kept"});
    // "UsedByGone" has no user left and goes first; its 100 bytes leave 50 to find, so the sample
    // still in use must follow.
    EXPECT_EQ(m_list.SuggestRemovals(*m_command.GetPartition(SAMPLES), {SFileLocation(PROGRAM, 0, 0)}, 150), 0);
    EXPECT_EQ(Names(), (std::vector<wxString>{"UsedByGone", "UsedByStaying"}));
    ASSERT_EQ(m_list.GetSuggested()[1].users.size(), 1u);
    EXPECT_EQ(m_list.GetSuggested()[1].users[0].name, "Staying");
    EXPECT_EQ(m_list.GetSuggested()[1].users[0].location, SFileLocation(PROGRAM, 0, 1));
}

TEST_F(SuggestedFiles, AKeptProgramOfAGoneProgramsNameKeepsItsSample)
{
    Sample(0, 0, "Unused", 100);
    // Larger than "Unused" on purpose. Both exceed the 50 bytes needed, and then the larger goes
    // first, so this one would be suggested if its program were taken for gone by name.
    Sample(0, 1, "Played By Kept Pad", 200);
    Program(0, 0, "Pad", {});
    Program(1, 0, "Pad", {"Played By Kept Pad"});
    m_list.Prepare(m_command, *m_command.GetPartition(SAMPLES), {});
    EXPECT_EQ(m_list.SuggestRemovals(*m_command.GetPartition(SAMPLES), {SFileLocation(PROGRAM, 0, 0)}, 50), 0);
    EXPECT_EQ(Names(), (std::vector<wxString>{"Unused"}));
}

// Asking again withdraws the partition's earlier suggestions first: no file twice.
TEST_F(SuggestedFiles, AskingAgainNeverSuggestsAFileTwice)
{
    Sample(0, 0, "A", 100);
    Sample(0, 1, "B", 100);
    Sample(0, 2, "C", 100);
    EXPECT_EQ(Suggest(150).size(), 2u);
    // Works on what Suggest prepared; a repeated request needs no new Prepare while the files are
    // the same.
    EXPECT_EQ(m_list.SuggestRemovals(*m_command.GetPartition(SAMPLES), {}, 250), 0);
    std::vector<wxString> names = Names();
    // Sorted because only the set matters here: three different names show that none was repeated.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"A", "B", "C"}));
    // A smaller need also shrinks the list, from three files to one.
    EXPECT_EQ(m_list.SuggestRemovals(*m_command.GetPartition(SAMPLES), {}, 50), 0);
    EXPECT_EQ(m_list.GetCount(), 1u);
    m_list.Clear();
    EXPECT_EQ(m_list.GetCount(), 0u);
    // Clear forgets the recorded needs along with the suggestions.
    EXPECT_EQ(m_list.CountPartitionsInNeed(), 0u);
}

// A suggestion names its file by place, name and CRC: after a re-read, a file that changed
// or went is no longer among those to delete.
TEST_F(SuggestedFiles, OnlyFilesStillUnchangedAreToBeDeleted)
{
    Sample(0, 0, "A", 100, 1);
    Sample(0, 1, "B", 100, 2);
    Sample(0, 2, "C", 100, 3);
    // All three samples are needed to reach 300 bytes, so each is among the suggestions before the
    // partition changes.
    ASSERT_EQ(Suggest(300).size(), 3u);
    CPartition& samples = *m_command.GetPartition(SAMPLES);
    ASSERT_EQ(samples.RemoveFile(SFileLocation(SAMPLES, 0, 0)), 0);
    ASSERT_EQ(samples.RemoveFile(SFileLocation(SAMPLES, 0, 1)), 0);
    // Same place, name and size as before; only the CRC differs, and that alone must disqualify
    // it.
    Sample(0, 1, "B", 100, 99);  // replaced by another version
    std::size_t changed = 0;
    EXPECT_EQ(m_list.LocationsStillUnchanged(m_command, &changed), std::vector<SFileLocation>{SFileLocation(SAMPLES, 0, 2)});
    // Counts the removed A and the replaced B alike.
    EXPECT_EQ(changed, 2u);
}
