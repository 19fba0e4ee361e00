#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/protocolmanager/requestqueue/invalidation.h"
#include "orsk/protocolmanager/requestqueue/queueentry.h"

namespace Orsk::FileManager {
class CFileManager;
class ICallback;
}
namespace Orsk::Stream {
class IOutput;
}

namespace Orsk::ProtocolManager {

class CRequestQueue;

// A request entry of the file layer. Its result is the file manager's answer, "Generic
// error" until the call was made.
class CFTBaseQueueEntry : public CQueueEntry {
public:
    using EResult = FileManager::ICommand::EResult;
    using Locations = FileManager::ICommand::Locations;
    using SFileLocation = FileManager::ICommand::SFileLocation;

    EResult GetResult() const { return m_result; }
    // Whether the request puts files into the instrument (the session notes the partition).
    virtual bool IsDownload() const { return false; }

protected:
    EResult m_result = FileManager::ICommand::RESULT_GENERIC_ERROR;
};

// A call of the file manager. It completes later, when the file manager's work on it has
// ended, unless the file manager finished it inside the call (a refresh with no partition
// to read, a content version the instrument is too old to be asked for): then nothing will
// report it, and it is synchronous.
class CFTReqBase : public CFTBaseQueueEntry {
public:
    CFTReqBase(FileManager::CFileManager* fileManager, int partition) : m_fileManager(fileManager), m_partition(partition) {}

    // The partition the request is about; -1 when it has none.
    int GetPartition() const { return m_partition; }
    bool IsSynchronous() const override { return m_doneAtOnce; }

protected:
    // Keeps the file manager's answer; a refusal fills the message from the format and the
    // result's text and, for a request with a title, the title and the file manager's
    // detail. 0 when the call was accepted, else 1.
    EExecute Conclude(EResult result, const char* message, const char* title = "");

    FileManager::CFileManager* m_fileManager;
    int m_partition;

private:
    bool m_doneAtOnce = false;
};

// A request on a list of locations, without a partition of its own.
class CFTReqLocationsBase : public CFTReqBase {
public:
    CFTReqLocationsBase(FileManager::CFileManager* fileManager, const Locations& locations)
        : CFTReqBase(fileManager, -1), m_locations(locations)
    {
    }

protected:
    Locations m_locations;
};

// A request on two lists of locations that run parallel.
class CFTReqListPairBase : public CFTReqBase {
public:
    CFTReqListPairBase(FileManager::CFileManager* fileManager, const Locations& first, const Locations& second)
        : CFTReqBase(fileManager, -1), m_first(first), m_second(second)
    {
    }

protected:
    Locations m_first;
    Locations m_second;
};

// Resets the file manager's session and reads the partition list.
class CFTReqPartList : public CFTReqBase {
public:
    explicit CFTReqPartList(FileManager::CFileManager* fileManager) : CFTReqBase(fileManager, -1) {}
    EExecute Execute() override;
};

// Asks for the instrument's content version; a protocol too old to ask has it reported
// inside the call.
class CFTQryContentVersion : public CFTReqBase {
public:
    // The file manager's answer when it reported the content version inside the call.
    static constexpr int kAnsweredAtOnce = FileManager::ICommand::RESULT_NOT_IMPLEMENTED;

    explicit CFTQryContentVersion(FileManager::CFileManager* fileManager) : CFTReqBase(fileManager, -1) {}
    EExecute Execute() override;
};

// Switches the instrument's change notices on or off.
class CFTReqInvalidateEnable : public CFTReqBase {
public:
    CFTReqInvalidateEnable(FileManager::CFileManager* fileManager, bool on) : CFTReqBase(fileManager, -1), m_on(on) {}
    EExecute Execute() override;

private:
    bool m_on;
};

// Reads the state and file list of every partition.
class CFTReqPartStates : public CFTReqBase {
public:
    explicit CFTReqPartStates(FileManager::CFileManager* fileManager) : CFTReqBase(fileManager, -1) {}
    EExecute Execute() override;
};

class CFTReqPartitionState : public CFTReqBase {
public:
    using CFTReqBase::CFTReqBase;
    EExecute Execute() override;
};

// Re-reads a partition the instrument reported changed.
class CFTReqInvalidate : public CFTReqBase {
public:
    using CFTReqBase::CFTReqBase;
    EExecute Execute() override;
};

// Re-reads files the instrument reported changed; at least one location.
class CFTReqInvalidateFile : public CFTReqBase {
public:
    CFTReqInvalidateFile(FileManager::CFileManager* fileManager, const Locations& locations)
        : CFTReqBase(fileManager, locations.empty() ? -1 : locations.front().partition), m_locations(locations)
    {
    }
    EExecute Execute() override;
    const Locations& GetLocations() const { return m_locations; }

private:
    Locations m_locations;
};

class CFTReqDownload : public CFTReqBase {
public:
    CFTReqDownload(FileManager::CFileManager* fileManager, const FileManager::SDownloadTarget& target,
                   const FileManager::CLocalFileCollection& files, FileManager::ICommand::EReplace replace)
        : CFTReqBase(fileManager, target.location.partition), m_target(target), m_files(files), m_replace(replace)
    {
    }
    EExecute Execute() override;
    bool IsDownload() const override { return true; }

private:
    FileManager::SDownloadTarget m_target;
    FileManager::CLocalFileCollection m_files;
    FileManager::ICommand::EReplace m_replace;
};

// Replaces a bank's files (every bank's with bank -2) by the collection.
class CFTReqDownloadBank : public CFTReqBase {
public:
    CFTReqDownloadBank(FileManager::CFileManager* fileManager, int partition, int bank,
                       const FileManager::CLocalFileCollection& files)
        : CFTReqBase(fileManager, partition), m_bank(bank), m_files(files)
    {
    }
    EExecute Execute() override;
    bool IsDownload() const override { return true; }

private:
    int m_bank;
    FileManager::CLocalFileCollection m_files;
};

class CFTReqUpload : public CFTReqLocationsBase {
public:
    // workFiles: the files go into a feature's work folder (ICommand::UploadWorkFiles).
    CFTReqUpload(FileManager::CFileManager* fileManager, const Locations& locations, const wxString& folder,
                 FileManager::ICommand::EBankFolder bankFolder, bool workFiles = false)
        : CFTReqLocationsBase(fileManager, locations), m_folder(folder), m_bankFolder(bankFolder),
          m_workFiles(workFiles)
    {
    }
    EExecute Execute() override;

private:
    wxString m_folder;
    FileManager::ICommand::EBankFolder m_bankFolder;
    bool m_workFiles;
};

class CFTReqUploadBank : public CFTReqBase {
public:
    CFTReqUploadBank(FileManager::CFileManager* fileManager, int partition, int bank, const wxString& folder,
                     FileManager::ICommand::EBankFolder bankFolder)
        : CFTReqBase(fileManager, partition), m_bank(bank), m_folder(folder), m_bankFolder(bankFolder)
    {
    }
    EExecute Execute() override;

private:
    int m_bank;
    wxString m_folder;
    FileManager::ICommand::EBankFolder m_bankFolder;
};

// Uploads into a stream the caller keeps owning and keeps alive until the queue has ended.
class CFTReqUploadToSink : public CFTReqLocationsBase {
public:
    CFTReqUploadToSink(FileManager::CFileManager* fileManager, const Locations& locations,
                       FileManager::IUploadSink* sink)
        : CFTReqLocationsBase(fileManager, locations), m_sink(sink)
    {
    }
    EExecute Execute() override;

private:
    FileManager::IUploadSink* m_sink;
};

class CFTReqUploadStream : public CFTReqBase {
public:
    CFTReqUploadStream(FileManager::CFileManager* fileManager, const SFileLocation& location, Stream::IOutput* stream)
        : CFTReqBase(fileManager, -1), m_location(location), m_stream(stream)
    {
    }
    EExecute Execute() override;

private:
    SFileLocation m_location;
    Stream::IOutput* m_stream;
};

class CFTReqDelete : public CFTReqLocationsBase {
public:
    using CFTReqLocationsBase::CFTReqLocationsBase;
    EExecute Execute() override;
};

class CFTReqSwap : public CFTReqListPairBase {
public:
    using CFTReqListPairBase::CFTReqListPairBase;
    EExecute Execute() override;
};

// Moves the first list's files to the second list's locations.
class CFTReqMove : public CFTReqListPairBase {
public:
    using CFTReqListPairBase::CFTReqListPairBase;
    EExecute Execute() override;
};

// Duplicates the first list's files at the second list's locations.
class CFTReqCopy : public CFTReqListPairBase {
public:
    using CFTReqListPairBase::CFTReqListPairBase;
    EExecute Execute() override;
};

// Renames files or sets their categories (ICommand::EFileProps bits in what).
class CFTReqSetFileProps : public CFTReqLocationsBase {
public:
    CFTReqSetFileProps(FileManager::CFileManager* fileManager, int what, const Locations& locations,
                       const wxArrayString& names, const std::vector<int32_t>& categories)
        : CFTReqLocationsBase(fileManager, locations), m_what(what), m_names(names), m_categories(categories)
    {
    }
    EExecute Execute() override;

private:
    int m_what;
    wxArrayString m_names;
    std::vector<int32_t> m_categories;
};

class CFTReqConvert : public CFTReqLocationsBase {
public:
    using CFTReqLocationsBase::CFTReqLocationsBase;
    EExecute Execute() override;
};

// Erases the partition's deleted space (a clean).
class CFTReqErase : public CFTReqBase {
public:
    using CFTReqBase::CFTReqBase;
    EExecute Execute() override;
};

class CFTReqFormat : public CFTReqBase {
public:
    using CFTReqBase::CFTReqBase;
    EExecute Execute() override;
};

class CFTReqGetDependency : public CFTReqLocationsBase {
public:
    using CFTReqLocationsBase::CFTReqLocationsBase;
    EExecute Execute() override;
};

// Relinks a file to the sounds it depends on.
class CFTReqSetDependency : public CFTReqBase {
public:
    CFTReqSetDependency(FileManager::CFileManager* fileManager, const SFileLocation& location,
                        const std::vector<FileManager::ICommand::SDepSpec>& dependencies)
        : CFTReqBase(fileManager, -1), m_location(location), m_dependencies(dependencies)
    {
    }
    EExecute Execute() override;

private:
    SFileLocation m_location;
    std::vector<FileManager::ICommand::SDepSpec> m_dependencies;
};

class CFTReqSetFocus : public CFTReqBase {
public:
    CFTReqSetFocus(FileManager::CFileManager* fileManager, const SFileLocation& location)
        : CFTReqBase(fileManager, -1), m_location(location)
    {
    }
    EExecute Execute() override;

private:
    SFileLocation m_location;
};

class CFTReqGetFocus : public CFTReqBase {
public:
    using CFTReqBase::CFTReqBase;
    EExecute Execute() override;
};

// Hands the commands held back by the file manager's snapshot to its queue (a restore). It
// completes when the file manager's work on them has ended, or at once when the snapshot
// held none: then no work starts that could report its end.
class CFTQueuePost : public CFTBaseQueueEntry {
public:
    explicit CFTQueuePost(FileManager::CFileManager* fileManager) : m_fileManager(fileManager) {}
    EExecute Execute() override;
    bool IsSynchronous() const override { return m_doneAtOnce; }

private:
    FileManager::CFileManager* m_fileManager;
    bool m_doneAtOnce = false;
};

// A notification held back until the requests queued before it have completed.
class CFTNotifyBase : public CFTBaseQueueEntry {
public:
    CFTNotifyBase(FileManager::ICallback* receiver, int partition) : m_receiver(receiver), m_partition(partition) {}
    int GetPartition() const { return m_partition; }

protected:
    FileManager::ICallback* m_receiver;
    int m_partition;
};

// A state change of the file manager (its queue became ready) for its listeners: the state
// for the partition named, the other state for the rest.
class CFTNotifyState : public CFTNotifyBase {
public:
    CFTNotifyState(FileManager::ICallback* receiver, int partition, FileManager::ICallback::EState state,
                   FileManager::ICallback::EState otherState, const wxString& text)
        : CFTNotifyBase(receiver, partition), m_state(state), m_otherState(otherState), m_text(text)
    {
    }
    EExecute Execute() override;
    bool IsSynchronous() const override { return true; }

private:
    FileManager::ICallback::EState m_state;
    FileManager::ICallback::EState m_otherState;
    wxString m_text;
};

// The re-reads of the instrument's change notices, in their order: files are read in
// groups, each group before the next whole partition; a group keeps the files before it,
// so the last one holds every file of the list.
std::unique_ptr<CRequestQueue> MakeInvalidationQueue(FileManager::CFileManager* fileManager,
                                                     const std::vector<SInvalidation>& invalidations);

} // namespace Orsk::ProtocolManager
