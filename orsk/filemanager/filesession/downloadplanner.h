#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileStream {
class CMetaData;
}

namespace Orsk::Protocol::FileTransfer {
struct SPartitionInfo;
}

namespace Orsk::FileManager {

namespace Queue {
class CDownload;
class CEntryQueue;
}

class CLocalFileCollection;
class CPartition;
class ICommandEx;

// Plans downloads against the live partitions: where each file goes, what it replaces and
// whether the partition has room. It only reads the partitions; the plan it returns is
// applied and run by the file manager.
class CDownloadPlanner {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using EResult = ICommand::EResult;
    using EReplace = ICommand::EReplace;
    // How many consecutive locations a local file takes in the multi-location partition (4
    // or 1); without a reader every local file takes one.
    using LocationCountReader = std::function<int32_t(const CLocalFilePtr& file)>;

    explicit CDownloadPlanner(const ICommandEx& partitions) : m_partitions(partitions) {}

    // The partition whose files may take four locations; -1 for none.
    void SetMultiLocationPartition(int partition) { m_multiLocationPartition = partition; }
    void SetLocationCountReader(LocationCountReader reader) { m_locationCountReader = std::move(reader); }
    // Whether the instrument takes a program's entries by place when they are written after
    // the program (its protocol carries them), or by name only.
    void SetEntriesByPlace(bool byPlace) { m_entriesByPlace = byPlace; }

    // The three locations after each four-location file of the multi-location partition, as
    // the live partition holds them now; the planned downloads add theirs.
    void RebuildReservedLocations();
    const std::vector<SFileLocation>& GetReserved() const { return m_reserved; }

    // The first free location from the start (the partition's first without one), taking as
    // taken what the instrument holds (unless a planned delete frees it), what planned
    // downloads, moves and copies fill, and the reserved locations. keepStart keeps to the
    // start location in each bank after the first.
    bool FindFreeLocation(int partition, int32_t& bank, int32_t& location, int32_t startBank, int32_t startLocation,
                          const Queue::CEntryQueue& planned, const Queue::CEntryQueue& plannedDeletes,
                          bool keepStart) const;
    // Whether needed blocks fit once freed blocks are released; eraseBlocks is what must be
    // cleaned first where deleted space awaits a clean.
    EResult CheckFreeSpace(int partition, uint32_t needed, uint32_t freed, uint32_t& eraseBlocks,
                           wxString& text) const;
    EResult PlanOneDownload(const SDownloadTarget& target, const CLocalFilePtr& file,
                            std::unique_ptr<Queue::CDownload>& entry, bool replacing, wxString& text,
                            const Queue::CEntryQueue& plannedDownloads, const Queue::CEntryQueue& plannedDeletes);
    // The deletes of replaced files, the clean they need and the downloads, in that order.
    EResult PlanDownload(const SDownloadTarget& target, const CLocalFileCollection& files, EReplace replace,
                         Queue::CEntryQueue& plan, wxString& text);

    // The result of a local file whose metadata cannot be read, with its message.
    static EResult LocalFileFailure(const CLocalFilePtr& file, int status, wxString& text);
    static EResult FileExists(const CLocalFilePtr& file, wxString& text);
    // The partition's first file location: 1 where location 0 is never used.
    static int32_t FirstLocation(const Protocol::FileTransfer::SPartitionInfo& info);
    // The blocks of a file of that size in the partition; a size of -1 (unknown) counts as 0.
    static int32_t BlocksOf(int64_t size, const Protocol::FileTransfer::SPartitionInfo& info);

private:
    struct SStart {
        int32_t bank = -1;
        int32_t location = -1;
    };
    struct SDraft;

    bool IsReserved(int partition, int32_t bank, int32_t location) const;
    // The steps of planning one file.
    static SStart StartOf(const SDownloadTarget& target, const FileStream::CMetaData& meta);
    EResult FindMultiLocationRun(int partition, const SStart& start, int32_t& bank, int32_t& location, wxString& text,
                                 const Queue::CEntryQueue& plannedDownloads, const Queue::CEntryQueue& plannedDeletes);
    static EResult NoFreeLocation(const CPartition& live, int32_t startBank, wxString& text);
    static EResult CheckTargetBank(const CPartition& live, const SDownloadTarget& target, int32_t bank,
                                   wxString& text);
    // The steps of planning a collection.
    static EResult OrderByKnownPlace(const CLocalFileCollection& files, std::vector<CLocalFilePtr> (&ordered)[3],
                                     wxString& text);
    EResult PlanFile(const SDownloadTarget& target, const CLocalFilePtr& file, EReplace replace, SDraft& draft,
                     wxString& text);

    const ICommandEx& m_partitions;
    int32_t m_multiLocationPartition = -1;
    std::vector<SFileLocation> m_reserved;
    LocationCountReader m_locationCountReader;
    bool m_entriesByPlace = true;
};

} // namespace Orsk::FileManager
