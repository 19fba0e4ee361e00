#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include <wx/string.h>

#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/soundlibrary/cachedfiles.h"
#include "orsk/soundlibrary/catalogue.h"
#include "orsk/soundlibrary/downloadlist.h"
#include "orsk/soundlibrary/downloadstatus.h"
#include "orsk/soundlibrary/httptransfer.h"
#include "orsk/soundlibrary/imanagersource.h"
#include "orsk/soundlibrary/instrumenttransfers.h"
#include "orsk/soundlibrary/libraryrecords.h"
#include "orsk/soundlibrary/listcache.h"
#include "orsk/soundlibrary/receivers.h"
#include "orsk/soundlibrary/soundmatcher.h"
#include "orsk/soundlibrary/stask.h"
#include "orsk/soundlibrary/taskworker.h"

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

// The online sound library: the catalogue of downloadable sounds and of application and
// instrument OS updates, the list's cached copy, the files in the file cache, the download
// status list, and the worker that runs queued tasks (the list update, downloads) one after
// the other. One per process (GetInstance); every operation but the tasks themselves is
// called on the GUI thread and returns at once. Its own lock guards the manager and is
// taken last; the worker's is taken first.
class CSoundLibrary : private IManagerSource {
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
        // The list update waits for StartListUpdate. A window that starts the service while
        // it builds its first picture has it drawn first: the update loads the HTTP library
        // and its two dozen libraries, which holds the dynamic loader's lock that the
        // window's own thread then waits for.
        bool updateLater = false;
    };

    // Makes the folders, reads the cached list, starts the worker and queues the list
    // update (unless the setup holds it back).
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

    // Queues the list update the setup held back; once only, later calls do nothing.
    void StartListUpdate();
    // The worker that runs the list update and the downloads.
    CTaskWorker& GetWorker() { return m_worker; }
    // The catalogue read from the list.
    const CCatalogue& GetCatalogue() const { return m_catalogue; }
    // The list's cached copy.
    const CListCache& GetListCache() const { return m_listCache; }
    // The library files in the file cache; none before SetManager.
    const CCachedFiles& GetCachedFiles() const { return m_cachedFiles; }
    // The download status list. The transfers' GetDownloadList reads it with the transfer
    // states brought up to date.
    CDownloadList& GetDownloads() { return m_downloads; }
    // Identification of sounds, and the library's files matched with the connected
    // instrument's.
    const CSoundMatcher& GetMatcher() const { return m_matcher; }
    // The library's files on their way into the connected instrument.
    CInstrumentTransfers& GetTransfers() { return m_transfers; }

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

    // The protocol manager; the cached files follow its file cache, which keeps the files
    // the library's transfers into the instrument still need.
    void SetManager(IManager* manager);
    // The cache names of those files: the ones on their way into the instrument, and the
    // ones downloaded, or still to be, to go on there.
    std::set<wxString> GetFilesForInstrument() const;
    // The manager's file cache has moved to another folder: the cached files are looked for
    // there from now on, or every cached file would count as missing and a download that
    // arrived in the new folder would never reach the instrument.
    void FollowFileCache();

    // The list (worker side). UpdateList fetches the list unless the cached copy is from
    // this second (or the future), reads it, learns its names and tells the listeners.
    void UpdateList(bool force);
    // Fetches url (http or https) into destination through a temporary file beside it, which
    // replaces the destination only when complete; done, the transfer's failure or the
    // server's answer that is no success. Ends early when cancelled or stopped, as the
    // failure TRANSFER_WRITE_ERROR.
    // request, when given, is the address asked for in url's place; the progress is url's.
    SFetchResult DownloadFile(const wxString& destination, const wxString& url, const wxString& request = wxString());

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
    // Whether the running task downloads url; received gets the bytes so far.
    bool IsDownloading(const wxString& url, int* received = nullptr) const;
    // Adds a file to the protocol manager's file cache (into its folder there, see
    // IManager::AddToFileCache); CACHE_FOLDER_UNUSABLE without a manager.
    FileManager::ECacheResult AddToFileCache(const wxString& path, const wxString& folder = wxString());
    // The task of one download.
    // listener: the ticket of the download's listener (CReceivers), 0 for none.
    void ProcessQueue(const wxString& destination, const wxString& url,
                      std::uint64_t listener, int addToCache);

    const wxString& GetTempFolder() const { return m_tempFolder; }

    // Bytes of the file of that exact URL in the catalogue, else of the cached file of its
    // name, else -1.
    int GetItemSize(const wxString& url) const;
    // The catalogue's URL of the file of that name, else the cached file's "file://" URL.
    wxString GetUrlForFile(const wxString& name) const;

private:
    // IManagerSource
    IManager* CurrentManager() const override;
    // The progress of the running download, after every block.
    void OnBytesReceived(const wxString& url, std::int64_t received);
    // The download clock: whole seconds, in milliseconds.
    // To the notifier; without one, to the toolkit's log, so that nothing is lost.
    void Notify(const std::vector<Prompt::SMessage>& messages);

    wxString m_tempFolder;
    CCatalogue m_catalogue;
    CListCache m_listCache;
    CCachedFiles m_cachedFiles;
    CDownloadList m_downloads;
    std::function<std::int64_t()> m_now;
    bool m_updateHeld = false;  // by SSetup::updateLater until StartListUpdate

    mutable std::mutex m_mutex;
    IManager* m_manager = nullptr;
    CReceivers m_receivers;
    CSoundMatcher m_matcher;
    CInstrumentTransfers m_transfers;

    std::atomic<std::int64_t> m_received{0};  // of the running download; read by IsDownloading
    std::int64_t m_startMs = 0;               // of the running download; worker only
    STransferTimeouts m_timeouts;
    CTransferWaker m_waker;
    // Last, so that it stops before anything its tasks use goes.
    CTaskWorker m_worker;
};

// The process-wide library's IdentifySound with the name as UTF-8, for the program converter.
CSoundMatcher::EIdentify IdentifySound(std::uint32_t& outId, std::uint32_t id, int productId, std::string& name);

} // namespace Orsk::SoundLibrary
