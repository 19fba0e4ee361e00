#include <algorithm>
#include <climits>
#include <set>

#include "orsk/filesystem/filesystem.h"
#include "orsk/soundlibrary/cataloguewalk.h"
#include "orsk/soundlibrary/downloadshare.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/imanager.h"
#include "orsk/soundlibrary/isoundlibrarylistener.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/transferresult.h"

namespace Orsk::SoundLibrary {

std::atomic<std::int64_t> CSoundLibrary::s_bytesTotal{0};
std::atomic<std::int64_t> CSoundLibrary::s_timeTotal{0};
std::atomic<std::int64_t> CSoundLibrary::s_queuedBytes{0};
std::atomic<std::int64_t> CSoundLibrary::s_instrumentBytes{0};
std::atomic<double> CSoundLibrary::s_downloadShare{0.0};

namespace {

int ClampToInt(std::int64_t value) { return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

} // namespace

int CSoundLibrary::DownloadFile(const wxString& destination, const wxString& url)
{
    m_received = 0;
    m_startMs = NowMs();
    CHttpTransfer::SCallbacks callbacks;
    callbacks.cancelled = [this] { return s_cancel || !m_running; };
    callbacks.received = [this, url](std::int64_t bytes) { OnBytesReceived(url, bytes); };
    return CHttpTransfer(m_timeouts, m_waker, callbacks).Fetch(destination, url);
}

void CSoundLibrary::OnBytesReceived(const wxString& url, std::int64_t received)
{
    m_received = received;
    s_bytesTotal += received;
    s_timeTotal += NowMs() - m_startMs;

    int size = 0;
    {
        std::lock_guard lock(m_mutex);
        size = m_current.m_size;
    }
    if (size != 0)
        SetDownloadStatus(url, DOWNLOAD_RUNNING, ClampToInt(received));
    int waiting = 0;
    int batch = 0;
    {
        std::lock_guard lock(m_mutex);
        waiting = int(m_tasks.size());
        batch = m_batchCount;
    }
    if (batch <= 0)
        return;
    m_receivers.Progress(BatchPercent(received, size, batch, waiting), UpdateDownloadShare());
}

double CSoundLibrary::UpdateDownloadShare()
{
    const std::optional<double> share = EstimateDownloadShare(
        {s_queuedBytes, s_instrumentBytes, s_bytesTotal, s_timeTotal});
    if (share)
        s_downloadShare = *share;
    return s_downloadShare;
}

void CSoundLibrary::ResetTransferRate()
{
    s_queuedBytes = 0;
    s_instrumentBytes = 0;
    s_downloadShare = 0;
}

void CSoundLibrary::QueueDownload(const wxString& destination, const wxString& url,
                                  ISoundLibraryListener* listener, int addToCache, int option)
{
    std::lock_guard lock(m_mutex);
    if (m_batchStarted || (m_tasks.empty() && m_current.m_url.empty()))
        m_receivers.Progress(0, 0);
    if (m_tasks.empty())
        m_receivers.StatusText(wxString(), 1);
    const int size = GetItemSize(url);
    // An unknown size (-1) adds nothing.
    const std::int64_t bytes = std::max(size, 0);
    s_queuedBytes += bytes;
    if (option == 1)
        s_instrumentBytes += bytes;
    AddDownloadEntry(url, DOWNLOAD_WAITING, size);
    const std::uint64_t ticket = m_receivers.AddDownloadListener(listener);
    QueueTask(STask{[this, destination, url, ticket, addToCache] {
                        ProcessQueue(destination, url, ticket, addToCache);
                    },
                    url, size});
}

void CSoundLibrary::Download(const wxString& destination, const wxString& url,
                             ISoundLibraryListener* listener)
{
    QueueDownload(destination, url, listener, 0, 0);
}

void CSoundLibrary::DownloadWithCallback(const wxString& url, ISoundLibraryListener* listener,
                                         int option)
{
    QueueDownload(m_tempFolder + FileNameFromUrl(url), url, listener, 1, option);
}

void CSoundLibrary::CacheAllFiles()
{
    // Held throughout, so that the worker starts the batch only once it is whole.
    std::lock_guard lock(m_mutex);
    std::set<wxString> queued;
    VisitFiles(m_list.m_libraries, [&](const SLibrary&, const SLibraryBank&, const SLibraryItem&,
                                       const SLibraryFile& file) {
        const wxString& url = file.m_url;
        if (IsFileCached(url) || IsQueued(url) || IsDownloading(url) || !queued.insert(url).second)
            return false;
        QueueDownload(m_tempFolder + FileNameFromUrl(url), url, nullptr, 1, 0);
        return false;
    });
}

void CSoundLibrary::CancelAllDownloads()
{
    // The window's one Cancel button also stops transfers with the instrument: only a
    // cancel that stopped downloads of the library says so, or the status bar would call an
    // upload from the instrument a download.
    bool downloading = false;
    {
        std::lock_guard lock(m_mutex);
        downloading = !m_tasks.empty() || !m_current.m_url.empty();
        for (const STask& task : m_tasks)
            if (!task.m_url.empty())
                SetDownloadStatus(task.m_url, DOWNLOAD_ABORTED, -1);
        m_tasks.clear();
    }
    s_cancel = true;
    m_waker.Wake();
    if (downloading)
        m_receivers.StatusText(wxS("Downloads Cancelled"), 0);
    m_receivers.Progress(100, UpdateDownloadShare());
}

void CSoundLibrary::ClearDownloadList(int mode)
{
    std::lock_guard lock(m_mutex);
    if (mode == 0)
        m_downloads.clear();
    else if (mode == 1)
        m_downloads.erase(std::remove_if(m_downloads.begin(), m_downloads.end(),
                                         [](const SDownloadStatus& entry) {
                                             return IsFinishedDownloadState(entry.m_state);
                                         }),
                          m_downloads.end());
}

bool CSoundLibrary::IsDownloading(const wxString& url, int* received) const
{
    std::lock_guard lock(m_mutex);
    if (url.empty() || m_current.m_url != url)
        return false;
    if (received)
        *received = ClampToInt(m_received);
    return true;
}

bool CSoundLibrary::IsQueued(const wxString& url) const
{
    std::lock_guard lock(m_mutex);
    return !url.empty() && std::any_of(m_tasks.begin(), m_tasks.end(),
                                       [&](const STask& task) { return task.m_url == url; });
}

void CSoundLibrary::GetDownloadList(std::vector<SDownloadStatus>& out)
{
    std::lock_guard lock(m_mutex);
    RefreshTransferStates();
    if (&out != &m_downloads)
        out = m_downloads;
}

void CSoundLibrary::SetDownloadStatus(const wxString& url, EDownloadState state, int done)
{
    std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_downloads.begin(), m_downloads.end(),
                                    [&](const SDownloadStatus& entry) { return entry.m_url == url; });
    if (found != m_downloads.end()) {
        found->m_state = state;
        if (done > 0)
            found->m_done = done;
        return;
    }
    SDownloadStatus entry;
    entry.m_url = url;
    entry.m_displayName = GetDisplayName(url, &entry.m_libraryType, &entry.m_bankName);
    entry.m_state = state;
    entry.m_size = GetItemSize(url);
    entry.m_done = done;
    m_downloads.push_back(entry);
}

void CSoundLibrary::AddDownloadEntry(const wxString& url, EDownloadState state, int size)
{
    SDownloadStatus entry;
    entry.m_url = url;
    entry.m_displayName = GetDisplayName(url, &entry.m_libraryType, &entry.m_bankName);
    entry.m_state = state;
    entry.m_size = size;
    entry.m_done = 0;
    AddOrReplaceDownloadEntry(entry);
}

void CSoundLibrary::AddOrReplaceDownloadEntry(const SDownloadStatus& entry)
{
    std::lock_guard lock(m_mutex);
    const auto same = std::find_if(m_downloads.begin(), m_downloads.end(),
                                   [&](const SDownloadStatus& old) {
                                       return old.m_displayName == entry.m_displayName;
                                   });
    if (same != m_downloads.end())
        m_downloads.erase(same);
    m_downloads.push_back(entry);
}

FileManager::ECacheResult CSoundLibrary::AddToFileCache(const wxString& path)
{
    IManager* manager = nullptr;
    {
        std::lock_guard lock(m_mutex);
        manager = m_manager;
    }
    return manager ? manager->AddToFileCache(path) : FileManager::CACHE_FOLDER_UNUSABLE;
}

void CSoundLibrary::ForgetListener(ISoundLibraryListener* listener)
{
    m_receivers.ForgetDownloadListener(listener);
}

void CSoundLibrary::ProcessQueue(const wxString& destination, const wxString& url,
                                 std::uint64_t listener, int addToCache)
{
    const wxString name = FileNameFromUrl(url);
    int waiting = 0;
    int batch = 0;
    {
        std::lock_guard lock(m_mutex);
        waiting = int(m_tasks.size());
        batch = m_batchCount;
    }
    m_receivers.StatusText(
        wxString::Format(wxS("Downloading file %s. %d/%d left in queue."), name, waiting + 1,
                         batch),
        0);
    m_receivers.DownloadFinished(listener, wxString(), false);
    SetDownloadStatus(url, DOWNLOAD_RUNNING, -1);

    // A name that is no plain file name is never written (nor anything removed for it).
    const int result =
        IsSafeDownloadUrl(url) ? DownloadFile(destination, url) : TRANSFER_URL_MALFORMAT;
    FileManager::ECacheResult cached = FileManager::CACHE_OK;
    if (result == 0 && addToCache == 1) {
        cached = AddToFileCache(destination);
        FileSystem::RemoveFile(destination);
    }

    if (s_cancel) {
        SetDownloadStatus(url, DOWNLOAD_FAILED, -1);
        // The listener still hears the end, or it would wait for it forever.
        m_receivers.DownloadFinished(listener, url, true);
        m_receivers.EndDownload(listener);
        return;
    }
    if (result == 0 && cached == FileManager::CACHE_OK) {
        SetDownloadStatus(url, DOWNLOAD_DONE, -1);
        m_receivers.StatusText(wxString::Format(wxS("Downloading file %s complete"), name), 0);
    } else {
        SetDownloadStatus(url, DOWNLOAD_FAILED, -1);
        wxString text;
        if (cached == FileManager::CACHE_CHECKSUM_ERROR)
            text = wxString::Format(wxS("Error: %s is corrupt"), name);
        else if (cached != FileManager::CACHE_OK)
            text = wxString::Format(wxS("Error: Failed to add %s to local cache. Error = %d"),
                                    name, static_cast<int>(cached));
        else
            text = wxString::Format(wxS("Failed to download file %s. Error = %d"), name, result);
        m_receivers.StatusText(text, 1);
    }

    bool queueEmpty = false;
    {
        std::lock_guard lock(m_mutex);
        queueEmpty = m_tasks.empty();
    }
    if (queueEmpty) {
        m_receivers.Progress(100, s_downloadShare);
        if (result != 0 || cached != FileManager::CACHE_OK)
            m_receivers.StatusText(wxString(), 0);
    }
    // A file the cache refused is not there to be used: the download failed.
    m_receivers.DownloadFinished(listener, url, result != 0 || cached != FileManager::CACHE_OK);
    m_receivers.EndDownload(listener);
}

} // namespace Orsk::SoundLibrary
