#include <algorithm>
#include <climits>
#include <deque>
#include <set>

#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/soundlibrary/downloadrate.h"
#include "orsk/soundlibrary/fetchreason.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/imanager.h"
#include "orsk/soundlibrary/isoundlibrarylistener.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/transferresult.h"

namespace Orsk::SoundLibrary {

namespace {

int ClampToInt(std::int64_t value) { return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

} // namespace

SFetchResult CSoundLibrary::DownloadFile(const wxString& destination, const wxString& url, const wxString& request)
{
    m_received = 0;
    m_startMs = m_now() * 1000;
    CHttpTransfer::SCallbacks callbacks;
    callbacks.cancelled = [this] { return CTaskWorker::s_cancel || !m_worker.IsRunning(); };
    callbacks.received = [this, url](std::int64_t bytes) { OnBytesReceived(url, bytes); };
    return CHttpTransfer(m_timeouts, m_waker, callbacks).Fetch(destination, request.empty() ? url : request);
}

void CSoundLibrary::OnBytesReceived(const wxString& url, std::int64_t received)
{
    m_received = received;
    CDownloadRate::AddBlock(received, m_now() * 1000 - m_startMs);

    const int size = m_worker.GetRunningSize();
    if (size != 0)
        m_downloads.SetStatus(url, DOWNLOAD_RUNNING, ClampToInt(received));
    int waiting = 0;
    int batch = 0;
    {
        const auto hold = m_worker.Hold();
        waiting = int(m_worker.GetQueuedTaskCount());
        batch = m_worker.GetBatchCount();
    }
    if (batch <= 0)
        return;
    m_receivers.Progress(BatchPercent(received, size, batch, waiting),
                         CDownloadRate::UpdateDownloadShare());
}

void CSoundLibrary::QueueDownload(const wxString& destination, const wxString& url,
                                  ISoundLibraryListener* listener, int addToCache, int option)
{
    const auto hold = m_worker.Hold();
    if (m_worker.IsBatchStarting())
        m_receivers.Progress(0, 0);
    if (m_worker.GetQueuedTaskCount() == 0)
        m_receivers.StatusText(wxString(), 1);
    const int size = GetItemSize(url);
    // An unknown size (-1) adds nothing.
    CDownloadRate::AddQueued(std::max(size, 0), option == 1);
    m_downloads.Add(url, DOWNLOAD_WAITING, size, option == 1);
    const std::uint64_t ticket = m_receivers.AddDownloadListener(listener);
    m_worker.Queue(STask{[this, destination, url, ticket, addToCache] {
                             ProcessQueue(destination, url, ticket, addToCache);
                         },
                         url, size,
                         [this, url, ticket] {
                             m_receivers.DownloadFinished(ticket, url, true);
                             m_receivers.EndDownload(ticket);
                         }});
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
    const auto hold = m_worker.Hold();
    std::set<wxString> queued;
    for (const wxString& url : m_catalogue.GetUrls()) {
        if (m_cachedFiles.IsCached(url) || m_worker.IsQueued(url) || IsDownloading(url)
            || !queued.insert(url).second)
            continue;
        QueueDownload(m_tempFolder + FileNameFromUrl(url), url, nullptr, 1, 0);
    }
}

void CSoundLibrary::CancelAllDownloads()
{
    // The window's one Cancel button also stops transfers with the instrument: only a
    // cancel that stopped downloads of the library says so, or the status bar would call an
    // upload from the instrument a download.
    bool downloading = false;
    std::deque<STask> waiting;
    {
        const auto hold = m_worker.Hold();
        waiting = m_worker.TakeWaiting();
        downloading = !waiting.empty() || !m_worker.GetRunningUrl().empty();
        for (const STask& task : waiting)
            if (!task.m_url.empty())
                m_downloads.SetStatus(task.m_url, DOWNLOAD_ABORTED, -1);
    }
    CTaskWorker::s_cancel = true;
    m_waker.Wake();
    // Their listeners hear that they failed, as the running one's does: a transfer waiting
    // for one of them would otherwise stay queued, and go to the instrument once the file
    // came into the cache some other way.
    for (const STask& task : waiting)
        if (task.m_dropped)
            task.m_dropped();
    if (downloading)
        m_receivers.StatusText(wxS("Downloads Cancelled"), 0);
    m_receivers.Progress(100, CDownloadRate::UpdateDownloadShare());
}

bool CSoundLibrary::IsDownloading(const wxString& url, int* received) const
{
    const auto hold = m_worker.Hold();
    if (url.empty() || m_worker.GetRunningUrl() != url)
        return false;
    if (received)
        *received = ClampToInt(m_received);
    return true;
}

FileManager::ECacheResult CSoundLibrary::AddToFileCache(const wxString& path, const wxString& folder)
{
    IManager* manager = nullptr;
    {
        std::lock_guard lock(m_mutex);
        manager = m_manager;
    }
    return manager ? manager->AddToFileCache(path, folder) : FileManager::CACHE_FOLDER_UNUSABLE;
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
        const auto hold = m_worker.Hold();
        waiting = int(m_worker.GetQueuedTaskCount());
        batch = m_worker.GetBatchCount();
    }
    m_receivers.StatusText(
        wxString::Format(wxS("Downloading file %s. %d/%d left in queue."), name, waiting + 1,
                         batch),
        0);
    m_receivers.DownloadFinished(listener, wxString(), false);
    m_downloads.SetStatus(url, DOWNLOAD_RUNNING, -1);

    // A name that is no plain file name is never written (nor anything removed for it).
    const SFetchResult result = IsSafeDownloadUrl(url) ? DownloadFile(destination, url, RequestUrl(url))
                                                       : SFetchResult::TransferFailed(TRANSFER_URL_MALFORMAT);
    FileManager::ECacheResult cached = FileManager::CACHE_OK;
    if (result.IsDone() && addToCache == 1) {
        cached = AddToFileCache(destination, CCachedFiles::FolderOf(url));
        FileSystem::RemoveFile(destination);
    }

    if (CTaskWorker::s_cancel) {
        m_downloads.SetStatus(url, DOWNLOAD_FAILED, -1);
        // The listener still hears the end, or it would wait for it forever.
        m_receivers.DownloadFinished(listener, url, true);
        m_receivers.EndDownload(listener);
        return;
    }
    if (result.IsDone() && cached == FileManager::CACHE_OK) {
        m_downloads.SetStatus(url, DOWNLOAD_DONE, -1);
        m_receivers.StatusText(wxString::Format(wxS("Downloading file %s complete"), name), 0);
    } else {
        // Each text is followed by its reason in the user's words.
        wxString text;
        if (cached == FileManager::CACHE_CHECKSUM_ERROR)
            text = wxString::Format(wxS("Error: %s is corrupt"), name) +
                   wxS(": the downloaded file did not pass its check");
        else if (cached != FileManager::CACHE_OK)
            text = wxString::Format(wxS("Error: Failed to add %s to local cache. Error = %d"),
                                    name, static_cast<int>(cached)) +
                   wxS(": ") + FileManager::GetCacheResultText(cached);
        else
            text = wxString::Format(wxS("Failed to download file %s. Error = %d"), name, result.ShownNumber()) +
                   wxS(": ") + FetchReasonText(result);
        // The Downloads pane says why, as the status bar does.
        m_downloads.SetStatus(url, DOWNLOAD_FAILED, -1, text);
        m_receivers.StatusText(text, 1);
    }

    if (m_worker.GetQueuedTaskCount() == 0) {
        m_receivers.Progress(100, CDownloadRate::s_downloadShare);
        if (!result.IsDone() || cached != FileManager::CACHE_OK)
            m_receivers.StatusText(wxString(), 0);
    }
    // A file the cache refused is not there to be used: the download failed.
    m_receivers.DownloadFinished(listener, url, !result.IsDone() || cached != FileManager::CACHE_OK);
    m_receivers.EndDownload(listener);
}

} // namespace Orsk::SoundLibrary
