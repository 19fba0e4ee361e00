#include "orsk/soundlibrary/downloadlist.h"

#include <algorithm>
#include <cstdint>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/catalogue.h"

namespace Orsk::SoundLibrary {

namespace {

// The state an entry on its way to the instrument takes from the instrument file's
// transfer flag.
EDownloadState StateOfTransferFlag(std::int32_t flag)
{
    using Protocol::FileTransfer::CFile;
    switch (flag) {
    case CFile::TRANSFER_NONE: return DOWNLOAD_TRANSFERRED;
    case CFile::TRANSFER_QUEUED: return DOWNLOAD_QUEUED;
    case CFile::TRANSFER_CLEANING: return DOWNLOAD_ERASING;
    case CFile::TRANSFER_DOWNLOADING: return DOWNLOAD_TRANSFERRING;
    case CFile::TRANSFER_COMPLETED: return DOWNLOAD_TRANSFERRED;
    default: return DOWNLOAD_TRANSFER_ERROR;
    }
}

// Handed to the instrument and not yet arrived, failed or cancelled there.
bool IsOnItsWay(EDownloadState state)
{
    return state == DOWNLOAD_QUEUED || state == DOWNLOAD_ERASING || state == DOWNLOAD_TRANSFERRING;
}

} // namespace

CDownloadList::CDownloadList(const CCatalogue& catalogue, ItemSize itemSize)
    : m_catalogue(catalogue), m_itemSize(std::move(itemSize))
{
}

void CDownloadList::SetStatus(const wxString& url, EDownloadState state, int done, const wxString& reason)
{
    std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const SDownloadStatus& entry) { return entry.m_url == url; });
    if (found != m_entries.end()) {
        found->m_state = state;
        found->m_reason = reason;
        if (done > 0)
            found->m_done = done;
        return;
    }
    SDownloadStatus entry;
    entry.m_url = url;
    entry.m_displayName = m_catalogue.GetDisplayName(url, &entry.m_libraryType, &entry.m_bankName);
    entry.m_state = state;
    entry.m_size = m_itemSize(url);
    entry.m_done = done;
    entry.m_reason = reason;
    m_entries.push_back(entry);
}

void CDownloadList::Add(const wxString& url, EDownloadState state, int size, bool forInstrument)
{
    SDownloadStatus entry;
    entry.m_forInstrument = forInstrument;
    entry.m_url = url;
    entry.m_displayName = m_catalogue.GetDisplayName(url, &entry.m_libraryType, &entry.m_bankName);
    entry.m_state = state;
    entry.m_size = size;
    entry.m_done = 0;
    AddOrReplace(entry);
}

void CDownloadList::AddOrReplace(const SDownloadStatus& entry)
{
    std::lock_guard lock(m_mutex);
    // A file queued again takes the place of its own entry, and a dropped file that of the
    // library file of its name. Two library files of one name from two folders keep an
    // entry each: else the later one hides the other's failure, and the cache no longer
    // keeps the other for a transfer still on its way.
    const auto dropped = [](const SDownloadStatus& each) { return each.m_url.StartsWith(kDroppedFilePrefix); };
    const auto same = std::find_if(m_entries.begin(), m_entries.end(), [&](const SDownloadStatus& old) {
        return old.m_displayName == entry.m_displayName &&
               (old.m_url == entry.m_url || dropped(old) || dropped(entry));
    });
    if (same != m_entries.end())
        m_entries.erase(same);
    m_entries.push_back(entry);
}

void CDownloadList::SetLocalPath(const wxString& url, const wxString& path)
{
    std::lock_guard lock(m_mutex);
    for (SDownloadStatus& entry : m_entries)
        if (entry.m_url == url)
            entry.m_localPath = path;
}

bool CDownloadList::MarkArrived(const std::function<bool(const SDownloadStatus& entry)>& sent)
{
    std::lock_guard lock(m_mutex);
    bool any = false;
    for (SDownloadStatus& entry : m_entries) {
        if (!IsOnItsWay(entry.m_state) || !sent(entry))
            continue;
        entry.m_state = DOWNLOAD_TRANSFERRED;
        entry.m_done = entry.m_size;
        entry.m_reason.clear();
        any = true;
    }
    return any;
}

void CDownloadList::Clear(int mode)
{
    std::lock_guard lock(m_mutex);
    if (mode == 0)
        m_entries.clear();
    else if (mode == 1)
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](const SDownloadStatus& entry) {
                                           return IsFinishedDownloadState(entry.m_state);
                                       }),
                        m_entries.end());
}

void CDownloadList::RefreshTransferStates(const FindOnInstrument& find, bool connected)
{
    std::lock_guard lock(m_mutex);
    for (SDownloadStatus& entry : m_entries) {
        if (!IsOnItsWay(entry.m_state))
            continue;
        const Protocol::FileTransfer::CFile* file = find(entry);
        if (file == nullptr) {
            // A queued request may not be planned yet; a refused one was marked when it was
            // refused. Only a file that vanished from a transfer, or the instrument with it,
            // means the transfer went wrong.
            if (!connected || entry.m_state != DOWNLOAD_QUEUED)
                entry.m_state = DOWNLOAD_TRANSFER_ERROR;
            continue;
        }
        entry.m_state = StateOfTransferFlag(file->GetTransferFlag());
        entry.m_done = static_cast<int>(std::int64_t(entry.m_size) * file->GetProgress() / 100);
    }
}

void CDownloadList::SettleTransfers(const FindOnInstrument& find, bool cancelled, const wxString& reason)
{
    std::lock_guard lock(m_mutex);
    for (SDownloadStatus& entry : m_entries) {
        if (!IsOnItsWay(entry.m_state))
            continue;
        const Protocol::FileTransfer::CFile* file = find(entry);
        const std::int32_t flag = file ? file->GetTransferFlag() : -1;
        if (flag == Protocol::FileTransfer::CFile::TRANSFER_NONE ||
            flag == Protocol::FileTransfer::CFile::TRANSFER_COMPLETED) {
            entry.m_state = DOWNLOAD_TRANSFERRED;
            entry.m_done = entry.m_size;
        } else if (cancelled) {
            entry.m_state = DOWNLOAD_ABORTED;
        } else {
            entry.m_state = DOWNLOAD_TRANSFER_ERROR;
            entry.m_reason = reason.empty() ? wxString(wxS("the instrument did not receive the file")) : reason;
        }
    }
}

std::vector<SDownloadStatus> CDownloadList::GetEntries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<wxString> CDownloadList::GetUrlsForInstrument() const
{
    std::lock_guard lock(m_mutex);
    std::vector<wxString> urls;
    for (const SDownloadStatus& entry : m_entries) {
        const bool onTheWay = IsOnItsWay(entry.m_state);
        const bool toGoOn = entry.m_forInstrument && (entry.m_state == DOWNLOAD_WAITING ||
                                                      entry.m_state == DOWNLOAD_RUNNING || entry.m_state == DOWNLOAD_DONE);
        if (onTheWay || toGoOn)
            urls.push_back(entry.m_url);
    }
    return urls;
}

} // namespace Orsk::SoundLibrary
