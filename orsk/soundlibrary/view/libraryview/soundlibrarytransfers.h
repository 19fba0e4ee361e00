#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include <wx/string.h>

#include "orsk/soundlibrary/view/libraryviewmodel/panelmessage.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/filemanager/util/soundtransfer/itransferhelper.h"

namespace Orsk::FileManager::Util {
class CTransferHelper;
}
namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

namespace Orsk::SoundLibrary::View {

class CSoundLibraryList;
class CSoundLibraryPanelInstrumentView;
class ISoundLibraryTransfersHost;

// Moves the library panel's files: to the instrument, in place of a file on it, and into the
// local cache. A file that is not cached yet is downloaded first; its transfer waits in the
// transfer helper until it has arrived; the host then hears of it and calls TransferReady. Refusals are told through the prompt. Runs on the GUI thread except
// OnTransferReady.
class CSoundLibraryTransfers final : public FileManager::Util::ITransferHelper {
public:
    // Not owned, all outliving this: the host that hears of arrived downloads, the
    // instrument side, the library and the prompt of the notices.
    CSoundLibraryTransfers(ISoundLibraryTransfersHost* host, CSoundLibraryPanelInstrumentView* instrumentView,
                           CSoundLibrary* library, Prompt::IPrompt* prompt);
    ~CSoundLibraryTransfers();
    CSoundLibraryTransfers(const CSoundLibraryTransfers&) = delete;
    CSoundLibraryTransfers& operator=(const CSoundLibraryTransfers&) = delete;

    // The selected files of the listed items, by item. False when the instrument side
    // refused the whole command (which is told): then nothing was asked for.
    bool TransferToInstrument(const CSoundLibraryList& items, const std::vector<std::size_t>& selected);
    bool Substitute(const CSoundLibraryList& items, const std::vector<std::size_t>& selected);
    void CacheAll(const CSoundLibraryList& items);
    // Tells when every one is cached already.
    void CacheSelected(const CSoundLibraryList& items, const std::vector<std::size_t>& selected);
    void CancelPendingDownloads();
    // Hands the waiting transfers whose files arrived to the instrument.
    void TransferReady();

    // What the panel's download marks show.
    const FileManager::Util::CTransferHelper& GetTransferHelper() const { return *m_helper; }

    // ITransferHelper, on the library's worker thread: a download a transfer waits for has
    // arrived.
    void OnTransferReady(const wxString& url, bool failed) override;

private:
    // Hands a file that arrived in the cache to the instrument; false when it is not cached
    // or the library refused it (which is told).
    bool TransferCachedFile(const wxString& url, Protocol::FileTransfer::SFileLocation target);
    void RequestDownload(const wxString& url);
    // The selected files that cannot go to the instrument beside another selected one of
    // their name, told before anything is sent; by URL.
    std::set<wxString> LeaveOutNamesakes(const CSoundLibraryList& items, const std::vector<std::size_t>& selected);
    void Tell(EPanelMessage message, const wxString& text = {}, std::int64_t first = 0, std::int64_t second = 0);

    ISoundLibraryTransfersHost* m_host;
    CSoundLibraryPanelInstrumentView* m_instrumentView;
    CSoundLibrary* m_library;
    Prompt::IPrompt* m_prompt;
    std::unique_ptr<FileManager::Util::CTransferHelper> m_helper;
};

} // namespace Orsk::SoundLibrary::View
