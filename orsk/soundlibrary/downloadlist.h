#pragma once

#include <functional>
#include <mutex>
#include <vector>
#include <wx/string.h>

#include "orsk/soundlibrary/downloadstatus.h"

namespace Orsk::Protocol::FileTransfer {
class CFile;
}

namespace Orsk::SoundLibrary {

class CCatalogue;

// The download status list the Downloads pane shows: an entry per library file queued,
// downloading or on its way to the instrument, and per local file dropped for the
// instrument, in the order they came. Changed from any thread. While its lock is held it
// calls the catalogue, the size function and the instrument lookup given to a refresh, so
// no one calls the list while holding a lock that one of those takes.
class CDownloadList {
public:
    // The bytes of a URL's file; -1 unknown.
    using ItemSize = std::function<int(const wxString& url)>;
    // The instrument's file of an entry; null when it holds none.
    using FindOnInstrument =
        std::function<const Protocol::FileTransfer::CFile*(const SDownloadStatus& entry)>;

    CDownloadList(const CCatalogue& catalogue, ItemSize itemSize);
    CDownloadList(const CDownloadList&) = delete;
    CDownloadList& operator=(const CDownloadList&) = delete;

    // Sets the entry's state (and its done bytes when done is above 0) with the reason of a
    // failure; an entry named from the catalogue is made when the URL has none.
    void SetStatus(const wxString& url, EDownloadState state, int done, const wxString& reason = wxString());
    // An entry for the URL, named from the catalogue, at the end of the list (AddOrReplace).
    void Add(const wxString& url, EDownloadState state, int size, bool forInstrument);
    // The entry at the end of the list, replacing the one of its URL, or of its display name
    // where either is a dropped local file.
    void AddOrReplace(const SDownloadStatus& entry);
    // Records the computer's file the entry of the URL hands to the instrument.
    void SetLocalPath(const wxString& url, const wxString& path);
    // The instrument took a file whole: every entry on its way to it that sent says was the
    // one sent has arrived, under whatever name the instrument gave it. True when one had.
    bool MarkArrived(const std::function<bool(const SDownloadStatus& entry)>& sent);
    // Mode 0 removes every entry, mode 1 the finished ones; other modes change nothing.
    void Clear(int mode);
    // Brings the entries on their way to the instrument up to date from its files' transfer
    // flags. connected: an instrument is connected, whose queued requests may not be
    // planned yet.
    void RefreshTransferStates(const FindOnInstrument& find, bool connected);
    // The instrument's operation ended, so nothing is on its way any more: an entry that
    // was arrived when the instrument holds its file with no transfer left; else it was
    // cancelled, or failed for the reason.
    void SettleTransfers(const FindOnInstrument& find, bool cancelled, const wxString& reason);
    std::vector<SDownloadStatus> GetEntries() const;
    // The URLs of the files a transfer into the instrument still needs: those on their way
    // there, and those downloaded, or still to be, to go on there.
    std::vector<wxString> GetUrlsForInstrument() const;

private:
    const CCatalogue& m_catalogue;
    ItemSize m_itemSize;
    mutable std::mutex m_mutex;
    std::vector<SDownloadStatus> m_entries;
};

} // namespace Orsk::SoundLibrary
