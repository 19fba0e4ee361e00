// The main window's commands that move files between the computer and the instrument or
// change its contents as a whole. They only collect the user's choice: the session's
// features show their own dialogs, refusals and failures.
#include <wx/button.h>
#include <wx/msgdlg.h>

#include "orsk/filecache/filecache.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/libraryview/soundlibrarypanel.h"
#include "src/windowlogic/downloadsize.h"
#include "src/frmmain.h"
#include "src/ipartitionpage.h"
#include "src/soundlibrarypanes.h"

using Orsk::SoundLibrary::CSoundLibrary;

namespace {

const char* const kDownloadAllCaption = "Download Complete Ulvo Sound Library";

} // namespace

void CFrmMain::OnMakeBackup(wxCommandEvent&)
{
    if (m_manager)
        m_manager->Backup();
}

void CFrmMain::OnRestore(wxCommandEvent&)
{
    if (m_manager)
        m_manager->Restore();
}

void CFrmMain::OnExport(wxCommandEvent&)
{
    if (m_manager)
        m_manager->ExportSoundLists();
}

void CFrmMain::OnDownloadAllToCache(wxCommandEvent&)
{
    Orsk::FileManager::CFileCache* cache = m_manager ? m_manager->GetFileCache() : nullptr;
    if (!cache || !m_soundLibrary)
        return;
    const std::int64_t limit = static_cast<std::int64_t>(cache->GetMaxSizeMB()) * 1048576;
    const std::int64_t total = m_soundLibrary->GetTotalSize();
    if (total > limit) {
        wxMessageBox(wxString::Format("File cache too small\n\nDownloading the complete Sound Library requires a larger "
                                      "Maximum Size for the File Cache than the current configuration. Please increase "
                                      "the Maximum Size to at least %s. \n\nPreferences is found in the Edit menu.",
                                      FormatDownloadSize(total)),
                     kDownloadAllCaption, wxOK | wxICON_QUESTION, this);
        return;
    }
    const int answer = wxMessageBox(
        wxString::Format("Downloading all files in the Ulvo Sound Library may take a long time.\n\nIt will require up to "
                         "%s to be downloaded.\n\nDo you want to download all files in the Ulvo Sound Library?",
                         FormatDownloadSize(total)),
        kDownloadAllCaption, wxYES_NO | wxICON_QUESTION, this);
    if (answer == wxYES)
        m_soundLibrary->CacheAllFiles();
}

void CFrmMain::OnCancel(wxCommandEvent&)
{
    RequestCancel();
    {
        wxMutexLocker lock(m_progressMutex);
        m_cancelButton->Disable();
    }
    // The library's queue empties now, even when no instrument operation runs, and with it
    // the transfers waiting for its downloads; the instrument's operation learns of the
    // request with its next progress report.
    if (m_soundLibraryPanes)
        m_soundLibraryPanes->GetPanel()->CancelPendingDownloads();
    else if (m_soundLibrary)
        m_soundLibrary->CancelAllDownloads();
    m_transferPercent = m_libraryPercent = 100.0;
    ApplyCombinedProgress();
}

bool CFrmMain::GetFirstSelected(Orsk::Protocol::FileTransfer::SFileLocation& location) const
{
    const IPartitionPage* page = GetCurrentPage();
    if (!page)
        return false;
    const auto selection = page->GetSelection();
    if (selection.empty())
        return false;
    location = selection.front();
    return true;
}

void CFrmMain::OnSubstitute(wxCommandEvent& event)
{
    if (IsMenuChecked("ID_MENUITEM_SOUND_LIBRARY")) {
        OnLibrarySubstitute(event);
        return;
    }
    Orsk::Protocol::FileTransfer::SFileLocation location;
    if (m_manager && GetFirstSelected(location))
        m_manager->Substitute(location);
}

void CFrmMain::OnRelink(wxCommandEvent&)
{
    Orsk::Protocol::FileTransfer::SFileLocation location;
    if (!m_manager || !GetFirstSelected(location))
        return;
    // Every selected program is relinked, not only the first.
    m_manager->SubstituteWithChoice(GetCurrentPage()->GetSelection());
    // A substitution changes the sound the inspector shows: the selection status and the
    // inspector are refreshed when the operation ends.
    const Orsk::Product::CProductBase* product = Orsk::Product::GetProduct();
    if (IsMenuChecked("ID_MENUITEM_INSPECTOR") && product &&
        product->GetPartitionByIndex(static_cast<unsigned>(location.partition)).GetFlags().soundPartition)
        m_reselectPaneAfterBusy = true;
}

void CFrmMain::OnPageRelink(wxCommandEvent& event)
{
    const IPartitionPage* page = GetCurrentPage();
    if (!m_manager || !page)
        return;
    const auto selection = page->GetSelection();
    if (!selection.empty())
        m_manager->Relink(selection, static_cast<unsigned>(event.GetInt()));
}

void CFrmMain::OnPageReplaceWithFile(wxCommandEvent& event)
{
    Orsk::Protocol::FileTransfer::SFileLocation location;
    if (m_manager && GetFirstSelected(location))
        m_manager->ReplaceWithFile(location, Orsk::FileManager::CLocalFile::Create(event.GetString()));
}

void CFrmMain::OnLibraryTransfer(wxCommandEvent&)
{
    if (m_soundLibraryPanes)
        m_soundLibraryPanes->GetPanel()->TransferToInstrument();
}

void CFrmMain::OnLibrarySubstitute(wxCommandEvent&)
{
    if (m_soundLibraryPanes)
        m_soundLibraryPanes->GetPanel()->Substitute();
}

void CFrmMain::OnLibraryCache(wxCommandEvent&)
{
    if (m_soundLibraryPanes)
        m_soundLibraryPanes->GetPanel()->CacheForOffline();
}
