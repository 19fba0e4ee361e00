#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class CLocalFileCollection;
}

namespace Orsk::SoundLibrary {

class CCachedFiles;
class CCatalogue;
class CDownloadList;
class CSoundMatcher;
class IManagerSource;
struct SDownloadStatus;

// The library's files on their way into the connected instrument: the cached files it
// queues for the instrument or hands to the replace feature, the local files dropped onto
// the instrument listed beside them, and their entries in the download status list, brought
// up to date from what the instrument holds. GUI thread only.
class CInstrumentTransfers {
public:
    // What the transfers work with; none is owned, all outlive the transfers.
    struct SServices {
        const IManagerSource& manager;
        const CCatalogue& catalogue;
        const CCachedFiles& cachedFiles;
        CDownloadList& downloads;
        CSoundMatcher& matcher;
    };

    explicit CInstrumentTransfers(const SServices& services);

    CInstrumentTransfers(const CInstrumentTransfers&) = delete;
    CInstrumentTransfers& operator=(const CInstrumentTransfers&) = delete;

    // A copy of the download status list, the entries on their way to the instrument
    // brought up to date from the instrument's transfer states first.
    void GetDownloadList(std::vector<SDownloadStatus>& out);
    // The instrument's operation ended: the entries still on their way to it arrived, or were
    // cancelled, or failed for the reason (the session's error text; empty when it gave none).
    void SettleTransfers(bool cancelled, const wxString& reason);
    // The instrument took the computer's file at path whole (a download step that ended
    // well): its entry has arrived, whatever name the instrument gave the file. A library
    // file is told by its cached copy, a dropped one by the file dropped.
    void OnFileArrived(const wxString& path);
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

private:
    SServices m_services;
};

} // namespace Orsk::SoundLibrary
