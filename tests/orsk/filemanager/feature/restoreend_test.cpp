// What a restore must leave for a program it does not restore: one of a partition outside the
// archive that plays a sound the restore puts back elsewhere must end up playing that sound.
#include <gtest/gtest.h>

#include "orsk/filemanager/endcheck/endcheck.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"
#include "orsk/filemanager/feature/restore/restoreend.h"

namespace {

using namespace Orsk::FileManager::EndCheck;
using Orsk::FileManager::Feature::CRestoreEnd;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Tavik::Protocol::FileTransfer::SDepSpec;

constexpr int32_t kPiano = 0;
constexpr int32_t kLive = 1;  // its programs are not in the archive

SListedFile Piano(int32_t bank, int32_t location, const char* name, int32_t crc)
{
    SListedFile file;
    file.place = {kPiano, bank, location};
    file.name = name;
    file.kind = Orsk::FileStream::STypeCode("upno");
    file.version = 1;
    file.crc = crc;
    file.size = 1000 + crc;
    file.entriesReported = true;
    return file;
}

SListedFile LiveSet(int32_t crc, const SFileLocation& plays)
{
    SListedFile file;
    file.place = {kLive, 0, 0};
    file.name = "Gig";
    file.kind = Orsk::FileStream::STypeCode("ul3l");
    file.version = 1;
    file.crc = crc;
    file.size = 10;
    file.entriesReported = true;
    SDepSpec entry(plays.partition, plays.bank, plays.location);
    entry.depType = SDepSpec::DEP_BY_LOCATION;
    entry.status = SDepSpec::STATUS_PRESENT;
    file.entries = {entry};
    return file;
}

CInstrumentState State(const std::vector<SListedFile>& files)
{
    CInstrumentState state;
    state.AddPartition(kPiano, SListedPartition{"Piano", "piano", {"Bank A", "Bank B"}, nullptr});
    state.AddPartition(kLive, SListedPartition{"Live", "live set", {"Bank A"}, nullptr});
    for (const SListedFile& file : files)
        state.AddFile(file);
    return state;
}

// Before: "Grand" at Bank A 1 and "Upright" at Bank B 1; the live set "Gig" plays Grand by
// place. The archive holds both pianos; Grand cannot go back to A 1 and goes to B 2, where
// the run must point Gig. Only the right relink is the end the restore must reach.
TEST(RestoreEnd, AProgramTheRestoreDoesNotRestoreMustPlayItsSoundWhereverTheRestorePutIt)
{
    const struct {
        const char* what;
        bool relinked;           // the run says it wrote Gig's list
        SFileLocation gigPlays;  // where Gig's entry points at the end
        const char* difference;  // empty: the end is right
    } cases[] = {
        {"relinked to where Grand went", true, {kPiano, 1, 1}, ""},
        {"relinked to the wrong piano", true, {kPiano, 1, 0},
         "Live set \"Gig\" now plays the piano \"Upright\" in Bank B 1 instead of \"Grand\" in Bank B 2."},
        {"relinked to an empty place", true, {kPiano, 0, 5}, "Live set \"Gig\" now plays nothing"},
        {"relink dropped", false, {kPiano, 0, 0}, "Live set \"Gig\" now plays nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRestoreEnd end;
        end.Begin(State({Piano(0, 0, "Grand", 1), Piano(1, 0, "Upright", 2), LiveSet(50, {kPiano, 0, 0})}));
        const CRestoreEnd::SArchived grand{Piano(0, 0, "Grand", 1), {kPiano, 0, 0}, {kPiano, -1, -1}, 0};
        const CRestoreEnd::SArchived upright{Piano(1, 0, "Upright", 2), {kPiano, 1, 0}, {kPiano, 1, 0}, 1};
        end.Planned(0, SFileLocation{kPiano, 1, 1});
        end.Sent(0, {kPiano, 1, 1});
        end.Sent(1, {kPiano, 1, 0});
        if (c.relinked)
            end.Rewritten({kLive, 0, 0});
        const CExpectedEnd expected = end.Make({kPiano}, {grand, upright});

        const CEndCheckResult result = CEndCheck::Compare(
            expected, State({Piano(1, 1, "Grand", 1), Piano(1, 0, "Upright", 2),
                             LiveSet(c.relinked ? 51 : 50, c.gigPlays)}));
        const std::string text = result.Text().utf8_string();
        if (*c.difference == 0) {
            EXPECT_TRUE(result.IsEqual()) << text;
        } else {
            EXPECT_FALSE(result.IsEqual());
            EXPECT_NE(text.find(c.difference), std::string::npos) << text;
        }
    }
}

} // namespace
