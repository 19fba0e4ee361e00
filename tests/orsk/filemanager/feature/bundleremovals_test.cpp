// What a bundle download that stops tells of the files it removed on the way: each one the
// instrument no longer holds, and none it still does.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/bundle/bundleremovals.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tests/support/partitionscommand.h"

using Orsk::FileManager::CPartition;
using Orsk::FileManager::Feature::CBundleRemovals;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

constexpr int kPrograms = 0;  // names may repeat
constexpr int kSamples = 1;   // every name once

struct SFileAt {
    SFileLocation where;
    const char* name;
};

void Put(CPartition& live, const SFileAt& file)
{
    const CFile record(file.where, file.name, 7, 100, Orsk::FileStream::STypeCode("usmp"),
                       wxDateTime(time_t(1700000000)), 100, 0, 1, 0);
    ASSERT_EQ(live.AddFile(record), 0);
}

} // namespace

TEST(BundleRemovals, EveryFileRemovedAndNotBackIsNamed)
{
    struct SCase {
        const char* name;
        SFileAt removed;
        std::vector<SFileAt> others;   // held before and after
        std::vector<SFileAt> arrived;  // the download's files that came in
        bool lost;
    };
    const SCase cases[] = {
        {"a sample", {{kSamples, 0, 0}, "Warm"}, {}, {}, true},
        {"a sample that came back elsewhere", {{kSamples, 0, 0}, "Warm"}, {}, {{{kSamples, 1, 3}, "Warm"}}, false},
        {"a program", {{kPrograms, 0, 0}, "Pad"}, {}, {}, true},
        {"a program whose name another bank holds", {{kPrograms, 0, 0}, "Pad"}, {{{kPrograms, 1, 0}, "Pad"}}, {}, true},
        {"a program replaced by one of its name", {{kPrograms, 0, 0}, "Pad"}, {{{kPrograms, 1, 0}, "Pad"}},
         {{{kPrograms, 0, 0}, "Pad"}}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sorvel::Test::CPartitionsCommand command;
        command.AddPartition("Program",
                             {SPartitionInfo::FLAG_LOCATION_COUNTED, SPartitionInfo::FLAG_DUPLICATE_NAMES}, {"A", "B"});
        command.AddPartition("Samp Lib", {}, {"1", "2"});
        CPartition& live = *command.GetPartition(c.removed.where.partition);
        Put(live, c.removed);
        for (const SFileAt& file : c.others)
            Put(*command.GetPartition(file.where.partition), file);
        CBundleRemovals removals(command);
        removals.Note({c.removed.where, c.removed.where, SFileLocation{kSamples, 1, 7}});
        EXPECT_EQ(removals.LostFiles().ToStdString(), "") << "nothing is lost before the removal";
        ASSERT_EQ(live.RemoveFile(c.removed.where), CPartition::PARTITION_DONE);
        for (const SFileAt& file : c.arrived)
            Put(*command.GetPartition(file.where.partition), file);
        const std::string expected = "The instrument no longer holds these files it held before the download:\n\"" +
                                     std::string(c.removed.name) + "\" (" + live.GetName().ToStdString() + ")";
        EXPECT_EQ(removals.LostFiles().ToStdString(), c.lost ? expected : "");
    }
}

// Once the instrument is unplugged, the session's picture of its partitions is blank: the
// files named lost are those the session saw deleted, in the order their deletions were
// queued, partition by partition; a file whose deletion was sent but not confirmed may be
// gone or not, and is named so.
TEST(BundleRemovals, OnceUnpluggedTheFilesSeenDeletedAreNamed)
{
    Sorvel::Test::CPartitionsCommand command;
    command.AddPartition("Program", {SPartitionInfo::FLAG_LOCATION_COUNTED, SPartitionInfo::FLAG_DUPLICATE_NAMES},
                         {"A", "B"});
    command.AddPartition("Samp Lib", {}, {"1", "2"});
    const SFileAt files[] = {{{kPrograms, 0, 0}, "Pad"}, {{kPrograms, 0, 1}, "Lead"}, {{kSamples, 0, 0}, "Warm"}};
    for (const SFileAt& file : files)
        Put(*command.GetPartition(file.where.partition), file);
    CBundleRemovals removals(command);
    const CBundleRemovals::Locations places = {files[0].where, files[1].where, files[2].where};
    removals.Note(places);
    removals.Queued(places);
    removals.Deleted(kSamples);
    removals.Deleted(kPrograms);
    removals.Deleting(kPrograms);
    // Unplugged: blank partitions stand in.
    for (const int index : {kPrograms, kSamples})
        command.GetPartition(index)->SetInfo(SPartitionInfo{});
    EXPECT_EQ(removals.LostFiles().ToStdString(),
              "The instrument no longer holds these files it held before the download:\n\"Pad\" (Program)\n\"Warm\" (Samp Lib)"
              "\n\nThe instrument was disconnected before it confirmed the deletion of these files, which may have "
              "been deleted:\n\"Lead\" (Program)");
}

// A file that plays a sound the run lost, and stays itself, is left without that sound: the
// box names it, also where a copy of the sound's name came in elsewhere while the file still
// names the sound's place. One whose sound came back in place, that was pointed at the copy,
// or that went with the run, is not named so.
TEST(BundleRemovals, TheFilesLeftWithoutASoundTheyPlayAreNamed)
{
    struct SCase {
        const char* name;
        bool soundBack;   // a sound of that name came in at its place
        bool playerGone;  // the file that plays it was removed too
        const SFileLocation* copy;  // where a copy of its name came in, if it did
        bool pointed;     // the player plays the copy's place
        const char* expected;
    };
    const SFileLocation elsewhere{kSamples, 1, 3};
    const SCase cases[] = {
        {"the sound lost", false, false, nullptr, false,
         "The instrument no longer holds these files it held before the download:\n\"Warm\" (Samp Lib)\n\n"
         "These files are left without a sound they play:\n\"Pad\" (Program)"},
        {"the sound back in its place", true, false, nullptr, false, ""},
        {"the player gone too", false, true, nullptr, false,
         "The instrument no longer holds these files it held before the download:\n\"Warm\" (Samp Lib)\n\"Pad\" (Program)"},
        {"its copy in elsewhere", false, false, &elsewhere, false,
         "These files are left without a sound they play:\n\"Pad\" (Program)"},
        {"its copy in elsewhere, the player pointed at it", false, false, &elsewhere, true, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sorvel::Test::CPartitionsCommand command;
        CPartition& programs = command.AddPartition(
            "Program", {SPartitionInfo::FLAG_DEPENDENCIES, SPartitionInfo::FLAG_DUPLICATE_NAMES}, {"A", "B"});
        CPartition& samples = command.AddPartition("Samp Lib", {}, {"1", "2"});
        const SFileAt sound{{kSamples, 0, 0}, "Warm"};
        const SFileAt player{{kPrograms, 0, 0}, "Pad"};
        const SFileAt other{{kPrograms, 0, 1}, "Lead"};  // plays nothing
        Put(samples, sound);
        Put(programs, player);
        Put(programs, other);
        CFile* file = nullptr;
        ASSERT_EQ(programs.FindFileByLocation(player.where, file), CPartition::PARTITION_DONE);
        file->SetDependencies({Tavik::Protocol::FileTransfer::SDepSpec(kSamples, 0, 0)});
        file->SetDependencyStatus(CFile::DEPENDENCIES_VALID);
        CBundleRemovals removals(command);
        CBundleRemovals::Locations places = {sound.where};
        if (c.playerGone)
            places.push_back(player.where);
        removals.Note(places);
        removals.Queued(places);
        for (const SFileLocation& where : places) {
            ASSERT_EQ(command.GetPartition(where.partition)->RemoveFile(where), CPartition::PARTITION_DONE);
            removals.Deleted(where.partition);
        }
        if (c.soundBack)
            Put(samples, sound);
        if (c.copy != nullptr)
            Put(samples, {*c.copy, sound.name});
        if (c.pointed)
            file->SetDependencies({Tavik::Protocol::FileTransfer::SDepSpec(c.copy->partition, c.copy->bank,
                                                                           c.copy->location)});
        EXPECT_EQ(removals.LostFiles().ToStdString(), c.expected);
    }
}

// A sound that a download of its name replaces in its place is deleted by that download's
// start, which the session does not report: once the instrument is unplugged before the
// download arrived, the sound may be gone, and the box says so, also while the session still
// lists the partition with the download under way in the sound's place; once it arrived,
// nothing of it is lost.
TEST(BundleRemovals, ASoundReplacedInPlaceIsNamedUntilItsReplacementArrives)
{
    enum EEnd { ARRIVED, UNLISTED, UNDER_WAY };
    for (const EEnd end : {ARRIVED, UNLISTED, UNDER_WAY}) {
        const bool arrived = end == ARRIVED;
        SCOPED_TRACE(arrived ? "arrived" : end == UNLISTED ? "unplugged, the partition unlisted" : "unplugged, listed");
        Sorvel::Test::CPartitionsCommand command;
        command.AddPartition("Program", {SPartitionInfo::FLAG_DUPLICATE_NAMES}, {"A", "B"});
        CPartition& samples = command.AddPartition("Samp Lib", {}, {"1", "2"});
        const SFileAt sound{{kSamples, 0, 0}, "Warm"};
        Put(samples, sound);
        CBundleRemovals removals(command);
        removals.Note({sound.where});
        removals.QueuedInPlace(sound.where);
        if (arrived)
            removals.ArrivedInPlace(sound.where);
        CFile* held = nullptr;
        ASSERT_EQ(samples.FindFileByLocation(sound.where, held), CPartition::PARTITION_DONE);
        if (end == UNDER_WAY)
            held->SetTransferFlag(CFile::TRANSFER_DOWNLOADING);
        else  // unplugged: a blank partition stands in
            samples.SetInfo(SPartitionInfo{});
        EXPECT_EQ(removals.LostFiles().ToStdString(),
                  arrived ? "" : "The instrument was disconnected before it confirmed the deletion of these files, "
                                 "which may have been deleted:\n\"Warm\" (Samp Lib)");
    }
}
