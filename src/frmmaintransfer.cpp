// The main window's commands that move files between the computer and the instrument or
// change its contents as a whole. They only collect the user's choice: the session's
// features show their own dialogs, refusals and failures.
#include <wx/button.h>
#include <wx/msgdlg.h>

#include "orsk/filemanager/filecache.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "src/downloadsize.h"
#include "src/frmmain.h"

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
    // The library's queue empties now, even when no instrument operation runs; the
    // instrument's operation learns of the request with its next progress report.
    if (m_soundLibrary)
        m_soundLibrary->CancelAllDownloads();
    m_transferPercent = m_libraryPercent = 100.0;
    ApplyCombinedProgress();
}
