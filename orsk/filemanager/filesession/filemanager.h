#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/filecachesettings.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/queue/state.h"
#include "orsk/filemanager/filesession/collectionchecks.h"
#include "orsk/filemanager/filesession/downloadplanner.h"
#include "orsk/filemanager/filesession/livepartitions.h"
#include "orsk/filemanager/filesession/plansubmission.h"
#include "orsk/filemanager/filesession/sessionsteps.h"
#include "orsk/filemanager/filesession/stepreplies.h"
#include "orsk/filemanager/filesession/steprunner.h"
#include "orsk/filemanager/filesession/uploadfiles.h"
#include "orsk/filemanager/filesession/uploadplanner.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"

namespace Orsk::Product {
class SPartition;
}
namespace Orsk::Protocol::FileTransfer {
class IFileTransferClient;
}
namespace Tavik::Port {
class CPortBase;
}

namespace Orsk::FileManager {

class CFileCache;
class ICallback;
class CLocalFileCollection;
class CPartition;
class ISessionReplyHook;

// The file layer over one connected instrument. It turns every file command into a plan of
// steps inside begin/end brackets per partition (downloads through its planners), applies
// each plan's expected effect to the live partitions at once, and hands the plan to its
// runner, which sends the steps one request at a time through the file-transfer client; the
// client's callbacks reach its replies, which complete them. Everything runs on the GUI
// thread.
//
// State: STATE_NOT_READY after construction and after a disconnection, STATE_DEVICE_GONE
// once the port reports the instrument gone, STATE_IDLE between plans, otherwise the state
// names the client callback the running step waits for; a callback arriving in another state
// is ignored.
class CFileManager : public ICommandEx {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using SPartitionInfo = Protocol::FileTransfer::SPartitionInfo;
    using CFile = Protocol::FileTransfer::CFile;
    using CFileMap = Protocol::FileTransfer::CFileMap;
    using IFileTransferClient = Protocol::FileTransfer::IFileTransferClient;
    // Makes the client, with the file manager's replies as its listener.
    using ClientFactory =
        std::function<std::unique_ptr<IFileTransferClient>(Protocol::FileTransfer::IFileTransfer& listener)>;

    using EState = Queue::EState;
    using enum Queue::EState;

    // What the session hands the file manager at construction.
    struct SSettings {
        bool modelOption = false;  // copied into every live partition's model option
        bool cacheEnabled = false;
        wxString cacheFolder;
        int32_t cacheMaximumMB = 0;
        // The session's hook for partition lists, change notices and the content version;
        // not owned, it outlives the file manager.
        ISessionReplyHook* hook = nullptr;
        // Each file command's queue is compared with the end it must reach (CStepRunner).
        bool endCheck = false;
    };

    // The client comes from makeClient: ClientOnPort for the real one, any other in tests.
    CFileManager(const ClientFactory& makeClient, const SSettings& settings, CFileCache* cache);
    ~CFileManager() override;

    EState GetState() const { return m_runner.GetState(); }
    bool IsIdle() const { return m_runner.GetState() == STATE_IDLE; }

    // The requests that open and keep up the session (its request entries send them).
    CSessionSteps& GetSessionSteps() { return m_sessionSteps; }

    // ICommand
    EResult AddCallback(int partition, ICallback* callback) override;
    EResult DownloadFiles(const SDownloadTarget& target, const CLocalFileCollection& files, EReplace replace) override;
    EResult Download(const SDownloadTarget& target, const CLocalFileCollection& files, EReplace replace) override;
    EResult Upload(const Locations& locations, EBankFolder bankFolder, const wxString& folder) override;
    EResult UploadWorkFiles(const Locations& locations, const wxString& folder) override;
    EResult UploadToSink(const Locations& locations, IUploadSink* sink) override;
    EResult UploadStream(const SFileLocation& location, Stream::IOutput* stream) override;
    EResult Delete(const Locations& locations) override;
    EResult Swap(const Locations& first, const Locations& second) override;
    EResult Move(const Locations& sources, const Locations& destinations) override;
    EResult Copy(const Locations& sources, const Locations& destinations) override;
    EResult SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                         const std::vector<int32_t>& categories) override;
    EResult Convert(const Locations& locations) override;
    EResult Erase(int partition) override;
    EResult Format(int partition) override;
    EResult GetDependency(const Locations& locations) override;
    EResult SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies) override;
    EResult RefreshPartition(int partition) override;
    wxString GetResultText(EResult result) override;
    EResult SetFocus(const SFileLocation& location) override;
    EResult GetFocus(int partition) override;
    wxString GetErrorDetail() override;

    // ICommandEx
    bool IsReady() override;
    bool EntriesByPlace() override;
    int GetPartitionCount() override;
    wxString GetSubFolderName(EBankFolder bankFolder, int partition, int bank) override;
    wxString GetWorkingFolder() override;
    void SetWorkingFolder(const wxString& folder) override;
    const CPartition* GetPartition(int index) const override;
    CPartition* GetPartition(int index) override;
    EResult RefreshAllPartitions() override;
    bool IsOperationSupported(int operation) override;
    bool IsSnapshotActive() override;
    bool BeginSnapshot() override;
    bool CommitSnapshot() override;
    bool RollbackSnapshot() override;
    bool CheckDownload(int partition, const CLocalFileCollection& files, wxString& text) override;
    bool CheckNewNames(const Locations& locations, const wxArrayString& names, wxString& text) override;
    EResult DownloadBank(const CLocalFileCollection& files, int partition, int bank) override;

    // What the session calls besides the commands.
    // The checks of a collection before its download, and where the questions of downloads go.
    CCollectionChecks& GetCollectionChecks() { return m_checks; }
    EResult UploadBank(int partition, int bank, const wxString& folder, EBankFolder bankFolder);
    // The file-transfer protocol version the client writes.
    void SetProtocolVersion(int32_t version);
    void GetFileCacheSettings(SFileCacheSettings& settings) const;
    int SetFileCacheSettings(const SFileCacheSettings& settings);
    // Milliseconds of a steady clock; a download's file progress is shown at most once a
    // second by it, and the client measures its transfer rates by it. Tests set their own.
    using Clock = std::function<int64_t()>;
    void SetClock(Clock clock);

    // Where downloads go, and the partition whose files may take several locations; it reads
    // the live partitions of this manager.
    CDownloadPlanner& GetPlanner() { return m_planner; }

private:
    // Tests reach the state, the working queue, the replies and the uploads through it.
    friend struct CFileManagerTestAccess;
    // Tests of a lost or broken reply end the reply wait through it.
    friend struct CReplyWaitTestAccess;

    CLivePartitions m_partitions;
    CStepReplies m_replies;
    CUploadFiles m_uploads;
    // Owns the client; declared after what the client's last callbacks reach, so it ends first.
    CStepRunner m_runner;
    CSessionSteps m_sessionSteps;
    CPlanSubmission m_plans;
    CDownloadPlanner m_planner;
    CCollectionChecks m_checks;
    CUploadPlanner m_uploadPlanner;
};

// The factory of the real client on the port, for CFileManager's construction.
CFileManager::ClientFactory ClientOnPort(Tavik::Port::CPortBase* port);

} // namespace Orsk::FileManager
