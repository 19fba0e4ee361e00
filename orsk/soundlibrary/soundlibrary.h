#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filecache/filecacheresult.h"
#include "orsk/soundlibrary/downloadstatus.h"
#include "orsk/soundlibrary/httptransfer.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/soundlibrary/libraryrecords.h"
#include "orsk/soundlibrary/receivers.h"
#include "orsk/soundlibrary/stask.h"

class wxXmlDocument;

namespace Orsk::FileManager {
class CLocalFileCollection;
}

namespace Orsk::Protocol::FileTransfer {
class CFile;
}

namespace Orsk::SoundLibrary {

class IManager;
class INotifier;
class ISoundLibraryListener;
class ISoundLibraryProgress;
class IStatusBarDispatcher;

// The online sound library: the list of downloadable sounds and of application and
// instrument OS updates, its cached copy, the catalogue queries, and a worker thread that
// runs queued tasks (the list update, downloads) one after the other. One per process
// (GetInstance); every operation but the tasks themselves is called on the GUI thread and
// returns at once. The lock guards the queue, the current task, the download status list and
// the list data; it is never held while a task transfers data, and receivers are called
// without it except while CacheAllFiles queues its batch.
class CSoundLibrary {
public:
    // What the service is made with; everything has a default for the application.
    struct SSetup {
        // The folder of the list's cache and of the download folder; empty: the toolkit's
        // per-user data folder.
        wxString userDataFolder;
        // Receivers wanted from the start, so that no early report is lost; may be null.
        INotifier* notifier = nullptr;
        IStatusBarDispatcher* statusBar = nullptr;
        ISoundLibraryProgress* progress = nullptr;
        // Seconds since 1970; empty: the wall clock.
        std::function<std::int64_t()> now;
        // How long a download waits for a connection and for data.
        STransferTimeouts timeouts;
    };

    // Makes the folders, reads the cached list, starts the worker and queues the list
    // update.
    explicit CSoundLibrary(const SSetup& setup);
    CSoundLibrary();
    ~CSoundLibrary();
    CSoundLibrary(const CSoundLibrary&) = delete;
    CSoundLibrary& operator=(const CSoundLibrary&) = delete;

    // The process-wide service, made with the default setup on first use.
    static CSoundLibrary* GetInstance();
    // Makes the process-wide service with a setup of the caller's, unless one exists.
    static CSoundLibrary* CreateInstance(const SSetup& setup);
    // Stops and deletes the process-wide service; the next GetInstance makes a new one.
    static void DestroyInstance();
    // Forgets the process-wide download state (the cancel request, the measured rate and
    // the queued sizes).
    static void ResetProcessState();

    // Set: the running download stops and the idle worker skips a round. Queueing a task
    // clears it.
    static std::atomic<bool> s_cancel;

    // The transfer-rate estimate: at every block, the running file's bytes so far and its
    // time so far (milliseconds) are added. Both only grow.
    static std::atomic<std::int64_t> s_bytesTotal;
    static std::atomic<std::int64_t> s_timeTotal;
    // Bytes of every file queued, and of those that go on to the instrument afterwards.
    static std::atomic<std::int64_t> s_queuedBytes;
    static std::atomic<std::int64_t> s_instrumentBytes;
    // The share of the whole job that is download time, as last estimated.
    static std::atomic<double> s_downloadShare;

    // Receivers (not owned; null allowed). A receiver that is removed or replaced is not
    // called afterwards; the change waits for a call to it running on the worker.
    void SetStatusBarDispatcher(IStatusBarDispatcher* dispatcher);
    void SetProgressListener(ISoundLibraryProgress* progress);
    void SetNotifier(INotifier* notifier);
    // A listener added twice is kept once.
    void AddListener(ISoundLibraryListener* listener);
    void RemoveListener(ISoundLibraryListener* listener);
    // Every listener's OnLibraryUpdated, on the calling thread.
    void NotifyListeners();

    // The protocol manager; the data folder follows its file cache.
    void SetManager(IManager* manager);

    // Appends a task for the worker and clears the cancel request. Tasks queued after Stop
    // never run.
    void QueueTask(const STask& task);
    // Ends the worker: waiting tasks are dropped unreported, a running download stops at
    // its next block. Called on the worker itself, it does not wait for the worker.
    void Stop();

    // Tasks queued since the worker last found the queue empty (the running one included).
    int GetBatchCount() const;
    // Tasks waiting; the running one does not count.
    std::size_t GetQueuedTaskCount() const;
    // Whether the worker runs a task now.
    bool IsBusy() const;

    // The list (worker side). UpdateList fetches the list unless the cached copy is from
    // this second (or the future), reads it, learns its names and tells the listeners.
    void UpdateList(bool force);
    // Reads the fetched list, or else the cached one, into the catalogue; its faults go to
    // the notifier once the reading is done.
    void ParseList(const wxXmlDocument* fetched = nullptr);
    // Teaches the sound-name tables the names of the piano and sample libraries' files.
    void LearnLibraryNames();
    // Fetches url (http or https) into destination through a temporary file beside it, which
    // replaces the destination only when complete; 0 on success, else the transfer's error
    // code or the HTTP status of 400 or more. Ends early when cancelled or stopped (23).
    int DownloadFile(const wxString& destination, const wxString& url);

    // Downloads, one at a time on the worker in the order queued. Option 1 marks a file that
    // goes on to the instrument (it only weighs in the download share); the listener, when
    // given, hears the download start (empty URL) and end. Queueing onto an empty queue
    // starts a batch (progress 0) and clears the status bar's error field.
    void QueueDownload(const wxString& destination, const wxString& url,
                       ISoundLibraryListener* listener, int addToCache, int option);
    // Downloads queued with the listener no longer call it. Waits for a call to it that
    // runs on another thread; its owner calls this before the listener goes.
    void ForgetListener(ISoundLibraryListener* listener);
    // An installer into a folder of the caller's: not cached, left where it is.
    void Download(const wxString& destination, const wxString& url,
                  ISoundLibraryListener* listener);
    // A library file through the download folder into the file cache.
    void DownloadWithCallback(const wxString& url, ISoundLibraryListener* listener, int option);
    // Queues every file of the list that is not cached, waiting or downloading yet, as one
    // batch.
    void CacheAllFiles();
    // Waiting downloads become "Aborted", the running one stops and becomes "Download
    // Failed".
    void CancelAllDownloads();
    // Mode 0 removes every entry, mode 1 the finished ones; other modes change nothing.
    void ClearDownloadList(int mode);
    // Whether the running task downloads url; received gets the bytes so far.
    bool IsDownloading(const wxString& url, int* received = nullptr) const;
    // Whether a waiting task downloads url (the running one does not count).
    bool IsQueued(const wxString& url) const;
    // A copy of the download status list, the entries on their way to the instrument
    // brought up to date from the instrument's transfer states first.
    void GetDownloadList(std::vector<SDownloadStatus>& out);
    // Sets the entry's state (and its done bytes when done is above 0); an entry is made
    // when the URL has none.
    void SetDownloadStatus(const wxString& url, EDownloadState state, int done);
    // Forgets the queued sizes and the last download share.
    static void ResetTransferRate();
    // Estimates the download share from the process-wide totals; keeps the last value when
    // there is nothing to estimate from.
    static double UpdateDownloadShare();
    // Adds a file to the protocol manager's file cache; CACHE_FOLDER_UNUSABLE without a
    // manager.
    FileManager::ECacheResult AddToFileCache(const wxString& path);
    // The task of one download.
    // listener: the ticket of the download's listener (CReceivers), 0 for none.
    void ProcessQueue(const wxString& destination, const wxString& url,
                      std::uint64_t listener, int addToCache);

    wxString GetListDateTime() const;
    SUpdateInfo GetAppUpdateInfo() const;
    const wxString& GetListFile() const { return m_listFile; }
    const wxString& GetTempFolder() const { return m_tempFolder; }

    // Catalogue queries. Files are matched by their name (FileNameFromUrl), all three URL
    // forms and a bare file name being accepted wherever a URL is taken.
    //
    // Appends the banks of the libraries of that type.
    void GetBanks(const wxString& type, std::vector<SBankCategory>& out) const;
    // The items of the libraries of that type, in banks that pass the filter (a first
    // number of -1 passes every bank), usable on the product: per instrument the last
    // supported item; product -2 takes every item.
    void GetInstruments(int productId, const wxString& type, std::int16_t categoryHigh,
                        std::int16_t categoryLow, std::vector<SLibraryItem>& out) const;
    // Whether an entry of that kind lists the product for the version's first digit.
    static bool IsItemSupported(int productId, const wxString& kind, const wxString& version,
                                const std::vector<SSupportedDevices>& entries);
    // Bytes of the file of that exact URL, else of the cached file of its name, else -1.
    int GetItemSize(const wxString& url) const;
    std::int64_t GetTotalSize() const;
    // The item's name (and size description) of the file of the URL's name, or the bare
    // file name; type and bank, when given, receive its library's type and bank's name.
    wxString GetDisplayName(const wxString& url, wxString* type = nullptr,
                            wxString* bank = nullptr) const;
    // The URL of the file of that name, with or (second choice) without extension.
    wxString FindItemUrl(const wxString& name) const;
    // "file://" and the name of the cached file of that name, with or (second choice)
    // without extension; empty when none.
    wxString GetLocalFileUrl(const wxString& name) const;
    wxString GetUrlForFile(const wxString& name) const;
    // The file cache's data folder, ending in a separator; empty before SetManager.
    wxString GetDataFolder() const;
    // Whether the data folder holds a file of the URL's name.
    bool IsFileCached(const wxString& url) const;
    // The update offered for a model; a record of version 0 when the list has none.
    SUpdateInfo GetUpdateInfo(int productId) const;

    // The results of identification.
    enum EIdentify : int {
        IDENTIFIED = 0,
        UNKNOWN_ID = 1,       // the id is in neither name table
        NOT_IN_LIBRARY = 2,   // the name is known, no library file matches it
        NOT_SUPPORTED = 3,    // the library has it, for no version the product takes
    };

    // Identification of sounds by name or id, and matching of library files with the
    // connected instrument's files.
    //
    // The instrument (all items) holding the first file whose name matches: exactly, or
    // containing name; with or without its extension. False when none does.
    bool FindSound(const wxString& name, bool withExtension, bool exact, SLibraryInstrument* instrument) const;
    // The library file, usable on the product, of the sound with that id; name receives the
    // library file's name without extension (IDENTIFIED) or the known name.
    EIdentify IdentifyHash(wxString& name, std::uint32_t id, int productId) const;
    // IdentifyHash; outId is the hash of the identified file's name, else the given id.
    EIdentify IdentifySound(std::uint32_t& outId, std::uint32_t id, int productId, wxString& name) const;
    EIdentify IdentifySoundByName(wxString& outName, const wxString& name, int productId) const;
    // The live partition that takes the file: pianos and samples by the model's partition
    // kind, other extensions as learned from dropped files; -1 when none.
    int GetPartitionForFile(const wxString& fileName) const;
    // The instrument's file of the URL's name in its partition; null without an instrument.
    const Protocol::FileTransfer::CFile* FindOnInstrument(const wxString& url) const;
    bool IsOnInstrument(const wxString& url) const { return FindOnInstrument(url) != nullptr; }
    // Whether the instrument holds an older version of the URL's sound.
    bool IsNewerThanInstrument(const wxString& url) const;
    // Queues the cached file of the URL for the instrument (its partition when the target
    // names none; the target then says which). False without an instrument, when the file
    // is not cached or when the download was refused.
    bool TransferToInstrument(const wxString& url, Protocol::FileTransfer::SFileLocation& target);
    // Hands the cached file of the URL to the replace feature for the sound at target.
    bool SubstituteOnInstrument(const Protocol::FileTransfer::SFileLocation& target, const wxString& url);
    // Lists local files on their way to the instrument in the download status list, under
    // their catalogue names or, for files the catalogue lacks, the partition that takes them.
    void AddDroppedFiles(const FileManager::CLocalFileCollection& files);
    // AddDroppedFiles of the files the protocol manager started transferring; how many.
    int SyncLocalFiles();
    // The URL a dropped local file is listed under: no library address starts so.
    static constexpr const char* kDroppedFilePrefix = "http://local.files.invalid/";

private:
    static void WorkerMain(CSoundLibrary* library);
    // An entry for the URL, named from the catalogue, replacing one of the same display
    // name, at the end of the list.
    void AddDownloadEntry(const wxString& url, EDownloadState state, int size);
    void AddOrReplaceDownloadEntry(const SDownloadStatus& entry);
    // The states of the entries queued for the instrument, from its files' transfer flags.
    void RefreshTransferStates();
    // The progress of the running download, after every block.
    void OnBytesReceived(const wxString& url, std::int64_t received);
    // The download clock: whole seconds, in milliseconds.
    std::int64_t NowMs() const { return m_now() * 1000; }
    // Fetches the list into the cache file when the fetched copy is a list, which document
    // then holds.
    int FetchList(wxXmlDocument& document);
    void ShowParseMessages(const wxArrayString& texts);
    // To the notifier; without one, to the toolkit's log, so that nothing is lost.
    void Notify(const std::vector<Prompt::SMessage>& messages);
    // The data folder's path of the URL's file; empty without a data folder.
    wxString CachedPath(const wxString& url) const;

    wxString m_tempFolder;
    wxString m_dataFolder;
    wxString m_listFile;
    SListData m_list;
    std::function<std::int64_t()> m_now;

    mutable std::recursive_mutex m_mutex;
    std::condition_variable_any m_wake;
    std::uint64_t m_wakeSignal = 0;  // grows at every queueing and at Stop
    std::deque<STask> m_tasks;
    STask m_current;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    int m_batchCount = 0;
    bool m_batchStarted = false;
    IManager* m_manager = nullptr;
    // The partition that took each extension of a dropped file (without the point).
    std::map<wxString, int> m_extensionPartitions;
    wxArrayString m_lastParseMessages;
    CReceivers m_receivers;

    std::vector<SDownloadStatus> m_downloads;
    std::atomic<std::int64_t> m_received{0};  // of the running download; read by IsDownloading
    std::int64_t m_startMs = 0;               // of the running download; worker only
    STransferTimeouts m_timeouts;
    CTransferWaker m_waker;
};

// The process-wide library's IdentifySound with the name as UTF-8, for the program converter.
CSoundLibrary::EIdentify IdentifySound(std::uint32_t& outId, std::uint32_t id, int productId, std::string& name);

} // namespace Orsk::SoundLibrary
