#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/string.h>

#include "orsk/codec/encoderinfo.h"
#include "orsk/feature/bundle/bundledownloadplan.h"
#include "orsk/feature/bundle/bundlefiletree.h"
#include "orsk/feature/bundle/bundlemeta.h"
#include "orsk/feature/bundle/bundlerelink.h"
#include "orsk/feature/bundle/bundleremovals.h"
#include "orsk/feature/bundle/bundleuploadplan.h"
#include "orsk/feature/featurekinds.h"
#include "orsk/feature/bundle/ibundlerun.h"
#include "orsk/feature/bundle/ibundlewizard.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/transfercheck/irestore.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/prompt/smessage.h"
#include "orsk/zip/izip.h"

namespace Orsk::Prompt {
class ILauncher;
class IPrompt;
}
namespace Orsk::FileManager {
class CPartition;
}
namespace Orsk::SoundLibrary {
class CSoundLibrary;
}
namespace Orsk::FileManager::Util {
class CRestore;
}

namespace Orsk::FileManager::Feature {

// Bundles: zip archives carrying instrument files (programs) with every sound they use and a
// "meta.xml" of the dependency structure. An upload gathers the selected files and what
// they depend on into a temporary folder laid out like the archive and zips it; a download
// unpacks an archive and puts its contents into the instrument. An archive is rewritten
// under a temporary name and replaces the old one only when complete.
//
// A step machine (ERunState) driven by the session's notifications and OnReady; every run
// ends in exactly one of Fail, Stop or Complete. GUI thread only.
class CBundle : public CBundleFeature, public Zip::IZip, public Util::IRestore, private IBundleRun {
public:
    enum ERunState : int {
        STATE_IDLE = 0,
        STATE_QUERYING = 1,           // the dependency lists of the upload are read
        STATE_UPLOADING = 3,
        STATE_DOWNLOADING = 4,
        STATE_RELINKING = 5,          // the downloaded programs are told where their sounds went
        STATE_DOWNLOADED = 6,         // completes at the next OnReady
        STATE_UPLOAD_CANCELLED = 7,   // ends at the next OnReady
        STATE_DOWNLOAD_CANCELLED = 8, // ends at the next OnReady
        STATE_FAILING = 9,            // fails at the next OnReady, once the session has
                                      // read the instrument again after the fault
        STATE_READING_LINKS = 10,     // the downloaded programs' lists are read, to be pointed
                                      // at where their sounds went
        STATE_CHECKING = 11,          // the relinked programs' lists are read back
        STATE_UPLOADED = 12,          // every file has arrived: the bundle is written at the
                                      // next OnReady
    };

    // The answers of the entry points and of Verify.
    enum EResult : int {
        RESULT_STARTED = 0,
        RESULT_CANCELLED = 1,      // the user declined or cancelled
        RESULT_UP_TO_DATE = 2,     // the instrument holds every file of the bundle
        RESULT_REFUSED = 6,        // the session refused a command
        RESULT_BUSY = 7,           // a run is under way
        RESULT_EMPTY = 8,          // nothing selected
        RESULT_FAILED = 9,         // the archive cannot be used (reported)
        RESULT_META_REFUSED = 10,  // the meta document was refused (reported)
        RESULT_UNREADABLE = 11,    // a listed file cannot be read or placed (reported)
    };

    // Which way the files of a run go.
    enum EDirection : int {
        DIRECTION_UPLOAD,    // from the instrument into a bundle
        DIRECTION_DOWNLOAD,  // from a bundle into the instrument
    };

    // What a bundle run needs of the application besides the session; none is owned.
    struct SServices {
        Prompt::IPrompt* prompt = nullptr;
        // Lets pending GUI events run during archive work; empty: the application's own.
        std::function<void()> yield;
        // The questions before a download; null: bundles are not downloaded.
        IBundleWizard* wizard = nullptr;
        // Opens the report of a converted bundle; null: no result box.
        Prompt::ILauncher* launcher = nullptr;
        Codec::SEncoderInfo creator;
        // Where sounds the bundle lacks are fetched from; null: the process-wide library.
        SoundLibrary::CSoundLibrary* library = nullptr;
    };

    CBundle(ICommandEx* manager, IFeature* handler, bool hasSoundPartitions, const SServices& services);
    ~CBundle() override;

    // CBundleFeature
    int DownloadBundle(CLocalFilePtr bundle, const Protocol::FileTransfer::SFileLocation& target,
                       CLocalFileCollection& files) override;
    int UploadBundle(const std::vector<Protocol::FileTransfer::SFileLocation>& locations, CLocalFilePtr bundle,
                     int bank) override;

    ERunState GetState() const { return m_state; }
    const wxString& GetTempPath() const { return m_tempFolder.GetPath(); }

    // ICallback
    void OnStateChanged(int partition, ICallback::EState state, const wxString& text) override;
    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;
    int OnProgress(int partition, EFileOperation operation, const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo& info) override;

    // CFeatureBase
    void OnReady() override;
    void Finish(const wxString& text) override;
    bool ReportsQueueFailures() const override { return m_state != STATE_IDLE; }

    // IZip
    int OnProgress(double percent) override;

    // IRestore
    void OnRestoreMessage(const wxString& text) override;
    void OnRestoreProgress(int percent) override;

protected:
    using Locations = std::vector<Protocol::FileTransfer::SFileLocation>;

    // The weights of the steps of a run.
    static constexpr uint32_t kWeightVerify = 10;
    static constexpr uint32_t kWeightDependencies = 2;
    static constexpr uint32_t kWeightTransfer = 100;
    static constexpr uint32_t kWeightArchive = 10;

    // Run lifecycle.
    void BeginRun(CLocalFilePtr bundle, EDirection direction, const Protocol::FileTransfer::SFileLocation& location);
    void Reset();
    void Stop();
    void Fail(const wxString& status, const wxString& message) override;
    void FailWithDetail(const wxString& text);
    // A fault of the queue: the run fails when the session is ready again, with the first
    // fault's words, and says then what the instrument lost.
    void FailWhenReady(const wxString& status, const wxString& message);
    // The session's detail of its last failure, or text where it has none.
    wxString Detail(const wxString& text) const override;
    void Complete(const wxString& text);
    void UpdateBundleName();
    wxString GetMetaDataPath() const;
    wxString FailureTitle() const;
    void Status(const wxString& text);
    // percent of the current step, placed on the whole run.
    int ReportProgress(double percent);
    // percent of the whole run, as it is.
    int ShowProgress(double percent);

    // The archive.
    EResult Verify(std::unique_ptr<CBundleFileTree>& tree, int& sourceBank);
    bool CheckArchive(const CBundleFileTree& tree);
    // The instrument went while archive work or a dialog let events through: the run fails
    // with the words of the unplug, nothing of the downloads' snapshot sent; false when it
    // is still there.
    bool EndIfGone();

    // Upload steps.
    void ProcessDependencies(const Protocol::FileTransfer::SFileLocation& location);
    void StartUpload();
    EResult UploadFiles(const std::vector<CBundleFileTree::CNode*>& nodes);
    void OnFileUploaded(const Protocol::FileTransfer::SFileLocation& location, const wxString& localPath);
    void WriteBundle();

    // Download steps.
    using Records = CBundleDownloadPlan::Records;
    // The bundle unpacked and checked before the wizard opens; RESULT_STARTED to go on.
    EResult UnpackDownload();
    // RESULT_STARTED to go on.
    EResult AskWizard(int& bank, bool& downloadOnly);
    // What goes before the downloads, asked and queued in the session's snapshot;
    // RESULT_STARTED to go on.
    EResult PlanRemovals(int bank, bool downloadOnly, Locations& deletes);
    // A download that sends nothing says why, unless it has ended with its own report.
    EResult EndUnstarted(EResult started);
    // Every file of the bundle is there, but a program of it does not reach its sounds (a
    // relink of an earlier run failed): the relink alone runs again.
    EResult RepairLinks();
    bool BuildDeleteList(int bank, Locations& deletes);
    bool ConfirmReplace(int bank, size_t deleteCount, size_t suggestedCount);
    bool DeleteSuggested();
    // The snapshot begun again with the removals noted and those for room queued.
    EResult RestartSnapshot(const Records& records, const Locations& deletes, bool downloadOnly);
    // The deletion of the bank the bundle replaces.
    EResult DeleteBank(const Locations& deletes);
    // One file's download, and the deletion of the file it replaces.
    EResult IssueRecord(const CBundleDownloadPlan::SRecord& record, const Records& records, const Locations& deletes,
                        bool shortageAllowed, CLocalFileCollection& collection);
    EResult IssueDownloads(const Records& records, const Locations& deletes, bool downloadOnly,
                       CLocalFileCollection& collection);
    // A request of the downloads' snapshot the session refused: the run fails, nothing sent.
    EResult RefuseDownloads(const wxString& status);
    // Every file the meta data lists is in the bundle, and every file of the bundle is listed;
    // else the run fails naming the first that is not, before anything is changed.
    bool CheckContents();
    void OnFileDownloaded(const Protocol::FileTransfer::SFileLocation& location, const wxString& localPath);
    // Before a sound of the instrument is deleted for the record's copy elsewhere: its
    // programs that stay are noted, to play the copy once it is in.
    void NoteUsers(const CBundleDownloadPlan::SRecord& record, const Locations& deletes, const Records& records);
    // The bundle's programs are pointed at where their sounds went, where the model needs it.
    void StartBundleRelink();
    // What a download that stops has changed: the files the instrument lost on the way and
    // those of the bundle it did not receive, as paragraphs of a box; empty when neither.
    wxString DescribeStop() const;
    // The relink after the downloads moves the run from phase to phase.
    void TakeRelinkStep(CBundleRelink::EStep step);
    void ShowConversionResult();
    // Where a bundle the program converter made holds its report once unpacked.
    wxString ConversionReportPath() const;

    ERunState m_state = STATE_IDLE;
    std::atomic<bool> m_active{false};
    bool m_hasSoundPartitions;
    SServices m_services;
    FileSystem::CTempFolder m_tempFolder;

    std::unique_ptr<CBundleFileTree> m_tree;
    std::unique_ptr<CBundleFileTree> m_oldTree;
    bool m_update = false;
    int m_srcBank = -1;
    Protocol::FileTransfer::SFileLocation m_location{-1, -1, -1};
    bool m_replaceBank = false;
    Locations m_downloaded;
    CBundleMeta m_meta;
    EDirection m_direction = DIRECTION_UPLOAD;
    CLocalFilePtr m_bundleFile;
    wxString m_bundleName;
    int m_pendingTransfers = 0;
    CBundleUploadPlan m_uploadPlan;
    CBundleDownloadPlan m_plan;
    CBundleRelink m_relink;
    // A download is between its start and its first request (the wizard and questions).
    bool m_preparing = false;
    // The user asked the session to stop the run's queue.
    bool m_cancelRequested = false;
    // The bundle is being written, which lets events through.
    bool m_packing = false;
    // A file is on its way into the instrument: a cable pulled now leaves it unfinished there.
    bool m_sending = false;
    // What the session said when the instrument went while the run waited in archive work or
    // a dialog; empty while it is there.
    wxString m_gone;
    wxString m_failureStatus;
    wxString m_failureMessage;
    CBundleRemovals m_removals;
    // The bundle's files whose downloads were requested and have not arrived, by their names
    // in the bundle: the name each was to have on the instrument, with its partition.
    std::map<wxString, wxString> m_awaited;
    // Last among the members: it goes first, before what its transfers report to.
    std::unique_ptr<Util::CRestore> m_restore;
};

} // namespace Orsk::FileManager::Feature
