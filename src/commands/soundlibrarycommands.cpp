/*
 * Runs the sound library's menu commands and keeps the library list in step with the librarian's
 * bank. Transfer, substitute and cache are handed to the library's panel, whose panes are made if
 * need be, while a bank change updates only panes that exist already. Downloading the whole
 * library goes past the panel: it compares the catalogue's total size with the file cache's limit,
 * asks the user and then has the library cache its files.
 */
#include "src/commands/soundlibrarycommands.h"

#include <cstdint>

#include <wx/msgdlg.h>

#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "src/instrumentsession.h"
#include "src/soundlibrarypanes.h"
#include "src/windowlogic/downloadsize.h"

namespace {

// Shared by the refusal and the question, so that both boxes carry the same title.
const char* const kDownloadAllCaption = "Download Complete Ulvo Sound Library";

} // namespace

CSoundLibraryCommands::CSoundLibraryCommands(ICommandHost& host) : CWindowCommand(host)
{
    BindMenu("ID_SNDLIB_TRANSFER", &CSoundLibraryCommands::OnTransfer);
    BindMenu("ID_SNDLIB_SUBSTITUTE", &CSoundLibraryCommands::OnSubstitute);
    BindMenu("ID_SNDLIB_CACHE", &CSoundLibraryCommands::OnCache);
    BindMenu("ID_SNDLIB_DOWNLOAD_ALL", &CSoundLibraryCommands::OnDownloadAllToCache);
    BindPageEvent(Orsk::FileManager::View::EVT_LIBRARIAN_BANK_CHANGED, &CSoundLibraryCommands::OnLibrarianBankChanged);
}

void CSoundLibraryCommands::OnTransfer(wxCommandEvent&)
{
    if (CSoundLibraryPanes* panes = Host().GetSoundLibraryPanes())
        panes->GetPanel()->TransferToInstrument();
}

void CSoundLibraryCommands::OnSubstitute(wxCommandEvent&)
{
    if (CSoundLibraryPanes* panes = Host().GetSoundLibraryPanes())
        panes->GetPanel()->Substitute();
}

void CSoundLibraryCommands::OnCache(wxCommandEvent&)
{
    if (CSoundLibraryPanes* panes = Host().GetSoundLibraryPanes())
        panes->GetPanel()->CacheForOffline();
}

void CSoundLibraryCommands::OnDownloadAllToCache(wxCommandEvent&)
{
    IInstrumentSession* session = Host().GetSession();
    Orsk::FileManager::CFileCache* cache = session ? session->GetFileCache() : nullptr;
    Orsk::SoundLibrary::CSoundLibrary* library = Host().GetSoundLibrary();
    // Both are needed before a box can be shown: the cache gives the limit, the library the total
    // size.
    if (!cache || !library)
        return;
    wxWindow* window = &Host().GetCommandWindow();
    // The megabytes are widened before they are multiplied, since a signed 32-bit product would
    // overflow from 2048 MB on. A maximum of 4096 MB gives 4294967296 bytes.
    const std::int64_t limit = static_cast<std::int64_t>(cache->GetMaxSizeMB()) * 1048576;
    const std::int64_t total = library->GetCatalogue().GetTotalSize();
    // The whole catalogue counts, including files that may be cached already. A total exactly
    // equal to the limit still passes.
    if (total > limit) {
        wxMessageBox(wxString::Format("File cache too small\n\nDownloading the complete Sound Library requires a larger "
                                      "Maximum Size for the File Cache than the current configuration. Please increase "
                                      "the Maximum Size to at least %s. \n\nPreferences is found in the Edit menu.",
                                      FormatDownloadSize(total)),
                     kDownloadAllCaption, wxOK | wxICON_QUESTION, window);
        return;
    }
    const int answer = wxMessageBox(
        wxString::Format("Downloading all files in the Ulvo Sound Library may take a long time.\n\nIt will require up to "
                         "%s to be downloaded.\n\nDo you want to download all files in the Ulvo Sound Library?",
                         FormatDownloadSize(total)),
        kDownloadAllCaption, wxYES_NO | wxICON_QUESTION, window);
    // Any answer but Yes, such as closing the box, starts nothing.
    if (answer == wxYES)
        library->CacheAllFiles();
}

void CSoundLibraryCommands::OnLibrarianBankChanged(wxCommandEvent&)
{
    // Panes made later list the bank shown then.
    if (CSoundLibraryPanes* panes = Host().FindSoundLibraryPanes())
        panes->UpdateLibraryList();
}
