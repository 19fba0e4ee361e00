#pragma once

#include "orsk/protocol/filetransfer/file.h"
#include "tests/support/partitionscommand.h"

namespace Sorvel::Test {

// Three partitions of a small instrument: pianos, samples and programs that use them, with
// the dependencies a list must show as problems.
//   Piano 0:0 "Concert Grand"
//   Samp Lib 0:0 "Strings", 0:1 "Layered" (itself using the missing piano "Gone"), 0:2 "Unused"
//   Program 0:0 "Hall": Concert Grand by name, an empty sample place, no piano, a blank entry
//   Program 0:1 "Layer": Layered by place; 0:2 "Strings Pad": Strings by name
class CViewFixture {
public:
    using CFile = Orsk::Protocol::FileTransfer::CFile;
    using SDepSpec = Orsk::Protocol::FileTransfer::SDepSpec;
    using SFileLocation = Orsk::Protocol::FileTransfer::SFileLocation;

    static constexpr int kPiano = 0;
    static constexpr int kSamples = 1;
    static constexpr int kPrograms = 2;

    CViewFixture()
    {
        command.AddPartition("Piano", {}, {"Grand"});
        command.AddPartition("Samp Lib", {Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES}, {"Strings"});
        command.AddPartition("Program", {Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES}, {"User"});
        Add({kPiano, 0, 0}, "Concert Grand", 200000);
        Add({kSamples, 0, 0}, "Strings", 30000);
        Add({kSamples, 0, 1}, "Layered", 40000, {ByName(kPiano, "Gone")});
        Add({kSamples, 0, 2}, "Unused", 1000);
        SDepSpec none;
        none.status = SDepSpec::STATUS_NONE;
        none.partition = kPiano;
        SDepSpec blank;
        blank.partition = -1;
        Add({kPrograms, 0, 0}, "Hall", 1536, {ByName(kPiano, "Concert Grand"), SDepSpec(kSamples, 0, 5), none, blank});
        Add({kPrograms, 0, 1}, "Layer", 1536, {SDepSpec(kSamples, 0, 1)});
        Add({kPrograms, 0, 2}, "Strings Pad", 1536, {ByName(kSamples, "Strings")});
    }

    static SDepSpec ByName(int partition, const char* name)
    {
        SDepSpec entry;
        entry.status = SDepSpec::STATUS_PRESENT;
        entry.depType = SDepSpec::DEP_BY_NAME;
        entry.partition = partition;
        entry.SetName(name);
        return entry;
    }

    void Add(const SFileLocation& where, const char* name, int32_t size, const std::vector<SDepSpec>& uses = {})
    {
        CFile file(where);
        file.SetName(name);
        file.SetSize(size);
        file.SetDependencies(uses);
        file.SetDependencyStatus(CFile::DEPENDENCIES_VALID);
        command.GetPartition(where.partition)->AddFile(file);
    }

    const CFile& File(const SFileLocation& where)
    {
        CFile* file = nullptr;
        command.GetPartition(where.partition)->FindFileByLocation(where, file);
        return *file;
    }

    CPartitionsCommand command;
};

} // namespace Sorvel::Test
