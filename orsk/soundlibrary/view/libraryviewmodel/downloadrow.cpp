/*
 * Turns download entries into the texts of the downloads pane. DownloadRows builds one row per
 * entry, and the row's active flag and HasFinishedDownload share one test of what is finished, so
 * an entry not shown as active is also one that can be cleared.
 */
#include "orsk/soundlibrary/view/libraryviewmodel/downloadrow.h"

#include "orsk/soundlibrary/view/libraryviewmodel/sizetext.h"

namespace Orsk::SoundLibrary::View {

namespace {

wxString Capitalised(const wxString& text)
{
    if (text.empty())
        return text;
    return text.Left(1).Upper() + text.Mid(1).Lower();
}

// States numbered above DOWNLOAD_ABORTED count as finished too, so the order of the enumerators
// matters here.
bool IsFinished(EDownloadState state)
{
    return IsFinishedDownloadState(state) || state > DOWNLOAD_ABORTED;
}

} // namespace

SDownloadRow SDownloadRow::For(const SDownloadStatus& entry)
{
    SDownloadRow row;
    row.name = entry.m_displayName;
    row.status = GetDownloadStatusName(entry.m_state);
    // Without a known size there is no percentage to work out, so the state's name stands alone.
    if ((entry.m_state == DOWNLOAD_RUNNING || entry.m_state == DOWNLOAD_TRANSFERRING) && entry.m_size > 0)
        row.status += wxString::Format(" (%d%%)", PercentOf(entry.m_done, entry.m_size));
    // A failure says why, where the reason is known.
    if ((entry.m_state == DOWNLOAD_FAILED || entry.m_state == DOWNLOAD_TRANSFER_ERROR) && !entry.m_reason.empty())
        row.status += ": " + entry.m_reason;
    row.size = FormatDownloadSize(entry.m_size, entry.m_done);
    row.category = entry.m_bankName;
    row.type = Capitalised(entry.m_libraryType);
    row.active = !IsFinished(entry.m_state);
    return row;
}

std::vector<SDownloadRow> DownloadRows(const std::vector<SDownloadStatus>& entries)
{
    std::vector<SDownloadRow> rows;
    rows.reserve(entries.size());
    // Walks backwards because the newest entry is at the end of the list.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        rows.push_back(SDownloadRow::For(*entry));
    return rows;
}

bool HasFinishedDownload(const std::vector<SDownloadStatus>& entries)
{
    for (const SDownloadStatus& entry : entries) {
        if (IsFinished(entry.m_state))
            return true;
    }
    return false;
}

} // namespace Orsk::SoundLibrary::View
