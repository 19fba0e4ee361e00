/*
 * Forwards menu, toolbar and page events to whichever page is current at that moment. The
 * constructor ties each source to a handler, and the handlers pass a small function to
 * OnCurrentPage, which looks up the page and skips the call when there is none. No page is kept
 * between commands, so a change of page needs no new binding. Select All is the one command that
 * may go elsewhere, to the sound library's panel.
 */
#include "src/commands/pagecommands.h"

#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "src/ipartitionpage.h"
#include "src/soundlibrarypanes.h"

CPageCommands::CPageCommands(ICommandHost& host, int renameTool, int deleteTool) : CWindowCommand(host)
{
    BindMenu("ID_MENUITEM_DELETE", &CPageCommands::OnDelete);
    BindTool(deleteTool, &CPageCommands::OnDelete);
    BindMenu("ID_MENUITEM_RENAME", &CPageCommands::OnRename);
    BindTool(renameTool, &CPageCommands::OnRename);
    BindMenu("ID_MENUITEM_DUPLICATE", &CPageCommands::OnDuplicate);
    BindMenu("ID_MENUITEM_SELECT_ALL", &CPageCommands::OnSelectAll);
    BindMenu("ID_MENUITEM_INVERT_SELECTION", &CPageCommands::OnInvertSelection);
    BindMenu("ID_MENUITEM_FIND", &CPageCommands::OnFind);
    BindMenu("ID_MENUITEM_CLEAN", &CPageCommands::OnClean);
    BindMenu("ID_MENUITEM_FORMAT", &CPageCommands::OnFormat);
    BindMenu("ID_MENUITEM_REPAIR", &CPageCommands::OnRepair);
    BindPageEvent(Orsk::SoundLibrary::View::EVT_SOUND_LIBRARY_ACTIVATE, &CPageCommands::OnSoundLibraryActivate);
}

// Takes any callable that accepts an IPartitionPage reference, so a handler states just the call
// to make. The definition can stay in this file because the handlers that use it are here too; a
// use from another file would need it in the header.
template <typename Command>
void CPageCommands::OnCurrentPage(Command command) const
{
    if (IPartitionPage* page = Host().GetCurrentPage())
        command(*page);
}

void CPageCommands::OnDelete(wxCommandEvent&)
{
    OnCurrentPage([](IPartitionPage& page) { page.DeleteSelection(); });
}

void CPageCommands::OnRename(wxCommandEvent&)
{
    OnCurrentPage([](IPartitionPage& page) { page.Rename(); });
}

void CPageCommands::OnDuplicate(wxCommandEvent&)
{
    OnCurrentPage([](IPartitionPage& page) { page.DuplicateSelection(); });
}

void CPageCommands::OnSelectAll(wxCommandEvent&)
{
    // While the sound library is the page's active pane, its list is the one meant.
    if (IPartitionPage* page = Host().GetCurrentPage(); page && page->IsSoundLibraryActive()) {
        // Without panes the command is not lost: it falls through to the page's own list below.
        if (CSoundLibraryPanes* panes = Host().GetSoundLibraryPanes()) {
            panes->GetPanel()->SelectAll(true);
            return;
        }
    }
    OnCurrentPage([](IPartitionPage& page) { page.SelectAll(true); });
}

void CPageCommands::OnInvertSelection(wxCommandEvent&)
{
    OnCurrentPage([](IPartitionPage& page) { page.InvertSelection(); });
}

void CPageCommands::OnFind(wxCommandEvent&)
{
    OnCurrentPage([](IPartitionPage& page) { page.Find(); });
}

void CPageCommands::OnClean(wxCommandEvent&)
{
    OnCurrentPage([](IPartitionPage& page) { page.Clean(); });
}

void CPageCommands::OnFormat(wxCommandEvent&)
{
    OnCurrentPage([](IPartitionPage& page) { page.Format(); });
}

void CPageCommands::OnRepair(wxCommandEvent&)
{
    OnCurrentPage([](IPartitionPage& page) { page.Repair(); });
}

void CPageCommands::OnSoundLibraryActivate(wxCommandEvent&)
{
    OnCurrentPage([](IPartitionPage& page) { page.ActivateSoundLibrary(); });
}
