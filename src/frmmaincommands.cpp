// The main window's commands that the current page carries out, and the device commands.
#include "src/frmmain.h"
#include "orsk/libraryview/soundlibrarypanel.h"
#include "src/ipartitionpage.h"
#include "src/soundlibrarypanes.h"

namespace {

// Each handler here looks up the current page at the moment of the command and hands it through
// this helper, which does nothing when no page is current. The page does the work on its own
// selection or partition, so the handlers keep no state. Select All may go to the sound library's
// list instead, and the device commands go to the manager, without a page.
template <typename Command>
void OnCurrentPage(IPartitionPage* page, Command command)
{
    if (page)
        command(*page);
}

} // namespace

void CFrmMain::OnDelete(wxCommandEvent&)
{
    OnCurrentPage(GetCurrentPage(), [](IPartitionPage& page) { page.DeleteSelection(); });
}

void CFrmMain::OnRename(wxCommandEvent&)
{
    OnCurrentPage(GetCurrentPage(), [](IPartitionPage& page) { page.Rename(); });
}

void CFrmMain::OnDuplicate(wxCommandEvent&)
{
    OnCurrentPage(GetCurrentPage(), [](IPartitionPage& page) { page.DuplicateSelection(); });
}

// The library's list is chosen only when a page is current, its library pane is active and the
// library panes exist; if one of these fails, the page's own list is selected.
void CFrmMain::OnSelectAll(wxCommandEvent&)
{
    // While the sound library is the page's active pane, its list is the one meant.
    if (IPartitionPage* page = GetCurrentPage(); page && page->IsSoundLibraryActive() && m_soundLibraryPanes) {
        m_soundLibraryPanes->GetPanel()->SelectAll(true);
        // Without this return the page's files would be selected as well as the library's.
        return;
    }
    OnCurrentPage(GetCurrentPage(), [](IPartitionPage& page) { page.SelectAll(true); });
}

void CFrmMain::OnSoundLibraryActivate(wxCommandEvent&)
{
    OnCurrentPage(GetCurrentPage(), [](IPartitionPage& page) { page.ActivateSoundLibrary(); });
}

// Needs no page, only library panes that already exist; it does not create them.
void CFrmMain::OnLibrarianBankChanged(wxCommandEvent&)
{
    if (m_soundLibraryPanes)
        m_soundLibraryPanes->UpdateLibraryList();
}

void CFrmMain::OnInvertSelection(wxCommandEvent&)
{
    OnCurrentPage(GetCurrentPage(), [](IPartitionPage& page) { page.InvertSelection(); });
}

void CFrmMain::OnFind(wxCommandEvent&)
{
    OnCurrentPage(GetCurrentPage(), [](IPartitionPage& page) { page.Find(); });
}

void CFrmMain::OnClean(wxCommandEvent&)
{
    OnCurrentPage(GetCurrentPage(), [](IPartitionPage& page) { page.Clean(); });
}

void CFrmMain::OnFormat(wxCommandEvent&)
{
    OnCurrentPage(GetCurrentPage(), [](IPartitionPage& page) { page.Format(); });
}

void CFrmMain::OnRepair(wxCommandEvent&)
{
    OnCurrentPage(GetCurrentPage(), [](IPartitionPage& page) { page.Repair(); });
}

// Ignored unless the program was started with the option for multiple devices and a manager
// exists; the same two conditions guard the disconnect command.
void CFrmMain::OnSelectDevice(wxCommandEvent&)
{
    if (m_options.multiple && m_manager)
        m_manager->ShowChooser();
}

void CFrmMain::OnDisconnectDevice(wxCommandEvent&)
{
    if (m_options.multiple && m_manager)
        m_manager->ReleaseInstrument();
}
