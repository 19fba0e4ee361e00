/*
 * Switches the window's panes and list modes from the View menu and the toolbar, and moves the
 * keyboard focus between lists. A menu handler takes the new state from the event, since the
 * toolkit has already flipped the item; a button handler works it out by negating the present
 * state. For the second list, Organize and Auto Select the handlers set the menu item, the button
 * and the pages together, so that all three agree. The Info, sound library and downloads handlers
 * make a single call to the panes.
 */
#include "src/commands/viewcommands.h"

#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryunconnectedselectorpanel.h"
#include "orsk/filemanager/view/banklistview/banklistctrl.h"
#include "src/commands/commandhost.h"
#include "src/ipartitionpage.h"
#include "src/soundlibrarypanes.h"
#include "src/viewpanes.h"

namespace {

// The toolbar's switch buttons, by index.
constexpr size_t kDualViewButton = 2;
// These are positions as SetToolToggle takes them, not the tool ids of STools, so a changed button
// order has to be followed here.
constexpr size_t kOrganizeButton = 3;
constexpr size_t kAutoSelectButton = 4;

} // namespace

// The panes are held by reference and must outlive this command. Downloads and the three focus
// commands are bound to menu items only.
CViewCommands::CViewCommands(ICommandHost& host, CViewPanes& panes, const STools& tools)
    : CWindowCommand(host), m_panes(panes)
{
    BindMenu("ID_MENUITEM_INSPECTOR", &CViewCommands::OnInspector);
    BindTool(tools.info, &CViewCommands::OnToolInspector);
    BindMenu("ID_MENUITEM_SOUND_LIBRARY", &CViewCommands::OnSoundLibrary);
    BindTool(tools.soundLibrary, &CViewCommands::OnToolSoundLibrary);
    BindMenu("ID_MENUITEM_SPLIT_PANE", &CViewCommands::OnDualView);
    BindTool(tools.dualView, &CViewCommands::OnToolDualView);
    BindMenu("ID_MENUITEM_SHOW_EMPTY", &CViewCommands::OnOrganize);
    BindTool(tools.organize, &CViewCommands::OnToolOrganize);
    BindMenu("ID_MENUITEM_LOADONARROWKEYS", &CViewCommands::OnAutoSelect);
    BindTool(tools.autoSelect, &CViewCommands::OnToolAutoSelect);
    BindMenu("ID_MENUITEM_DOWNLOADS", &CViewCommands::OnDownloads);
    BindMenu("ID_MENUITEM_FOCUS_CATEGORY", &CViewCommands::OnFocusCategory);
    BindMenu("ID_MENUITEM_FOCUS_SOUND_LIB", &CViewCommands::OnFocusSoundLibrary);
    BindMenu("ID_MENUITEM_FOCUS_INSTRUMENT", &CViewCommands::OnFocusInstrument);
}

void CViewCommands::OnInspector(wxCommandEvent& event) { m_panes.ShowInspector(event.IsChecked()); }

// The menu item's check mark serves as the present state, so the button depends on that mark being
// kept up to date.
void CViewCommands::OnToolInspector(wxCommandEvent&)
{
    m_panes.ShowInspector(!Host().IsMenuChecked("ID_MENUITEM_INSPECTOR"));
}

void CViewCommands::OnSoundLibrary(wxCommandEvent& event) { m_panes.ShowSoundLibrary(event.IsChecked()); }

void CViewCommands::OnToolSoundLibrary(wxCommandEvent&)
{
    m_panes.ShowSoundLibrary(!Host().IsMenuChecked("ID_MENUITEM_SOUND_LIBRARY"));
}

// Works without a current page, unlike the button's handler, because the new state comes from the
// menu item.
void CViewCommands::OnDualView(wxCommandEvent& event)
{
    const bool on = event.IsChecked();
    m_panes.CheckMenu("ID_MENUITEM_SPLIT_PANE", on);
    m_panes.SetToolToggle(kDualViewButton, on);
    m_panes.SetDualViewAll(on);
}

// The current page decides the new state, which then goes to all pages. If it shows one list while
// another page already shows two, the result is true and both end with two. Without a page nothing
// changes.
void CViewCommands::OnToolDualView(wxCommandEvent&)
{
    IPartitionPage* page = Host().GetCurrentPage();
    if (!page)
        return;
    const bool on = !page->IsDualView();
    m_panes.SetDualViewAll(on);
    m_panes.CheckMenu("ID_MENUITEM_SPLIT_PANE", on);
    m_panes.SetToolToggle(kDualViewButton, on);
}

void CViewCommands::OnOrganize(wxCommandEvent& event)
{
    const bool on = event.IsChecked();
    m_panes.CheckMenu("ID_MENUITEM_SHOW_EMPTY", on);
    m_panes.SetToolToggle(kOrganizeButton, on);
    m_panes.SetOrganizeModeAll(on);
}

void CViewCommands::OnToolOrganize(wxCommandEvent&)
{
    IPartitionPage* page = Host().GetCurrentPage();
    if (!page)
        return;
    // Read before SetOrganizeModeAll, which changes the very state that is negated here.
    const bool on = !page->IsOrganizeMode();
    m_panes.SetOrganizeModeAll(on);
    m_panes.CheckMenu("ID_MENUITEM_SHOW_EMPTY", on);
    m_panes.SetToolToggle(kOrganizeButton, on);
}

void CViewCommands::OnAutoSelect(wxCommandEvent& event)
{
    const bool on = event.IsChecked();
    m_panes.CheckMenu("ID_MENUITEM_LOADONARROWKEYS", on);
    m_panes.SetToolToggle(kAutoSelectButton, on);
    m_panes.SetAutoSelectAll(on);
}

// Like the other two page modes, this starts from the page's state and not from the menu's check
// mark; the mark and the button are then set to match.
void CViewCommands::OnToolAutoSelect(wxCommandEvent&)
{
    IPartitionPage* page = Host().GetCurrentPage();
    if (!page)
        return;
    const bool on = !page->IsAutoSelect();
    m_panes.SetAutoSelectAll(on);
    m_panes.CheckMenu("ID_MENUITEM_LOADONARROWKEYS", on);
    m_panes.SetToolToggle(kAutoSelectButton, on);
}

// There is no toolbar handler here: the tab row's downloads button calls ShowDownloads from the
// main window.
void CViewCommands::OnDownloads(wxCommandEvent& event) { m_panes.ShowDownloads(event.IsChecked()); }

// The bank list comes first and the selector second; if neither is visible, the focus stays where
// it is.
void CViewCommands::OnFocusCategory(wxCommandEvent&)
{
    // The categories are the bank list beside an instrument's page, or the selector's list
    // while the library is browsed without one.
    if (Orsk::FileManager::View::CBankListCtrl* banks = m_panes.GetBankList(); banks->IsShownOnScreen()) {
        banks->SetFocus();
        return;
    }
    CSoundLibraryPanes* panes = Host().GetSoundLibraryPanes();
    Orsk::SoundLibrary::View::CSoundLibraryUnconnectedSelectorPanel* selector = panes ? panes->GetSelector() : nullptr;
    // IsShownOnScreen also asks the parent windows, so a list inside a hidden pane does not take
    // the keyboard.
    if (selector && selector->IsShownOnScreen())
        selector->FocusCategoryList();
}

void CViewCommands::OnFocusSoundLibrary(wxCommandEvent&)
{
    CSoundLibraryPanes* panes = Host().GetSoundLibraryPanes();
    Orsk::SoundLibrary::View::CSoundLibraryPanel* panel = panes ? panes->GetPanel() : nullptr;
    if (panel && panel->IsShownOnScreen())
        panel->FocusList();
}

// Goes through the page's Find; without a current page it does nothing.
void CViewCommands::OnFocusInstrument(wxCommandEvent&)
{
    if (IPartitionPage* page = Host().GetCurrentPage())
        page->Find();
}
