/*
 * Gathers the connection state, the current page's abilities and the selection into an
 * SCommandState, and applies the table it evaluates to the menu items and toolbar buttons. The
 * update methods store what changed and call Apply, which pairs each table row with a target that
 * Targets finds once and caches. The sound library's items and the transfer mode bypass the table
 * and are set by name. BuildMenus deletes items, so it also drops the cache before anything is
 * applied.
 */
#include "src/menuhandler.h"

#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "orsk/widget/toolbarbutton.h"
#include "src/commands/windowcommand.h"
#include "src/windowlogic/enablerules.h"
#include "src/ipartitionpage.h"
#include "src/toolbar.h"

// Both pointers may be null; they are tested wherever they are used. The options are copied.
CMenuHandler::CMenuHandler(wxMenuBar* menuBar, CToolBar* toolBar, const SStartupOptions& options,
                           std::vector<const CWindowCommand*> commands)
    : m_menuBar(menuBar), m_toolBar(toolBar), m_commands(std::move(commands)), m_options(options)
{
}

void CMenuHandler::Enable(const char* xrcName, bool enable)
{
    // GetXRCID makes up an id for a name it has not met, and wxMenuBar::Enable asserts on an id
    // without an item. The lookup first makes a removed item, or a misspelt name, a quiet no-op.
    const int id = wxXmlResource::GetXRCID(xrcName);
    if (m_menuBar && m_menuBar->FindItem(id))
        m_menuBar->Enable(id, enable);
}

void CMenuHandler::EnableButton(int index, bool enable)
{
    // The sign is tested before the cast, so -1, which stands for no button, is ignored.
    if (m_toolBar && index >= 0 && static_cast<size_t>(index) < CToolBar::kButtons.size())
        m_toolBar->GetButton(static_cast<size_t>(index))->Enable(enable);
}

void CMenuHandler::BuildMenus()
{
    // The items it removes may have been found already.
    m_targets.clear();
    // With several instruments allowed the File menu stays whole, and connecting is possible from
    // the start.
    if (m_options.multiple) {
        Enable("ID_MENUITEM_SELECT_DEVICE", true);
    } else if (m_menuBar) {
        // The result is wxNOT_FOUND when no menu has this title, and the File menu is then left as
        // it is.
        const int index = m_menuBar->FindMenu("File");
        if (wxMenu* file = index == wxNOT_FOUND ? nullptr : m_menuBar->GetMenu(static_cast<size_t>(index))) {
            // The position counts from the end: with 20 items it is 18, the separator above Exit.
            // This must run only once, since a second run would take the separator that has moved
            // into that place.
            if (file->GetMenuItemCount() >= 2)
                file->Destroy(file->FindItemByPosition(file->GetMenuItemCount() - 2));
            // Destroy by id expects the item to exist, hence the lookup. Later calls that enable
            // these names find nothing and do nothing.
            for (const char* name : {"ID_MENUITEM_SELECT_DEVICE", "ID_MENUITEM_DISCONNECT_DEVICE"})
                if (file->FindItem(wxXmlResource::GetXRCID(name)))
                    file->Destroy(wxXmlResource::GetXRCID(name));
        }
    }
    EnableCommands(false);
    Enable("ID_MENUITEM_FOCUS_CATEGORY", false);
    Enable("ID_MENUITEM_FOCUS_SOUND_LIB", false);
    Enable("ID_MENUITEM_FOCUS_INSTRUMENT", false);
}

void CMenuHandler::EnableCommands(bool enable)
{
    m_enabled = enable;
    // Asks the page afresh, since the selection may have changed while commands were off. Turning
    // commands off, or having no page, counts as no selection.
    m_hasSelection = enable && m_page && m_page->GetSelectionCount() > 0;
    Apply();
}

void CMenuHandler::UpdatePartitionCommands(bool enable)
{
    // Unlike EnableCommands, this keeps the stored selection flag; on a page change CPageSwitch
    // follows up with UpdateSelectionCommands.
    m_enabled = enable;
    Apply();
}

void CMenuHandler::UpdateSelectionCommands(bool hasSelection)
{
    m_hasSelection = hasSelection;
    Apply();
}

void CMenuHandler::Apply()
{
    SCommandState state;
    state.enabled = m_enabled;
    state.hasPage = m_page != nullptr;
    // Without a page these fields keep the defaults of SCommandState, and hasPage is false.
    if (m_page) {
        state.features = m_page->GetFeatures();
        state.transferMode = m_page->IsTransferMode();
        state.canClean = m_page->CanClean();
        state.canRename = m_page->CanRename();
        state.canDeleteSelection = m_page->CanDeleteSelection();
        state.canReplaceSelection = m_page->CanReplaceSelection();
        state.canRelinkSelection = m_page->CanRelinkSelection();
    }
    state.hasSelection = m_hasSelection;
    state.exportEnabled = m_exportEnabled;
    state.bundleEnabled = m_bundleEnabled;
    state.soundPartitions = m_soundPartitions;
    state.multiple = m_options.multiple;
    const std::vector<SCommandState::SSwitch> table = state.Evaluate();
    // Runs parallel to the table: target i belongs to row i.
    const std::vector<STarget>& targets = Targets(table);
    for (size_t i = 0; i < table.size(); ++i) {
        // Setting an unchanged state still costs the toolkit a round through the native menu.
        if (wxMenuItem* item = targets[i].item; item && item->IsEnabled() != table[i].enabled)
            item->Enable(table[i].enabled);
        EnableButton(targets[i].toolbarButton, table[i].enabled);
    }
}

const std::vector<CMenuHandler::STarget>& CMenuHandler::Targets(const std::vector<SCommandState::SSwitch>& table)
{
    // The table's rows are the same, in the same order, for as long as the menus are.
    if (m_targets.size() == table.size())
        return m_targets;
    // Rows that no command claims keep null and -1, which Apply passes over.
    m_targets.assign(table.size(), STarget{nullptr, -1});
    for (const CWindowCommand* command : m_commands)
        for (const SCommandState::SSwitch& own : command->OwnRows(table))
            for (size_t i = 0; i < table.size(); ++i) {
                // A row is matched on its item and its button together. The loop does not stop at
                // the first match, so equal rows all get the target.
                if (table[i].menuItem != own.menuItem || table[i].toolbarButton != own.toolbarButton)
                    continue;
                if (own.menuItem && m_menuBar)
                    m_targets[i].item = m_menuBar->FindItem(wxXmlResource::GetXRCID(own.menuItem));
                m_targets[i].toolbarButton = own.toolbarButton;
            }
    return m_targets;
}

void CMenuHandler::OnPageTransferMode()
{
    // These calls leave the stored state alone. Apply compares with the live state of an item, not
    // a remembered one, so its next run overrides whatever was set here for the items in its
    // table.
    Enable("ID_MENUITEM_SELECT_ALL", true);
    Enable("ID_MENUITEM_SHOW_EMPTY", true);
    EnableButton(3, true);
    // Button 10 follows the Sound Download item and button 9 the Sound Upload item, so each pair
    // has to change together.
    const bool download = m_page && m_page->GetFeatures().soundTransfers;
    Enable("ID_MENUITEM_SOUND_DOWNLOAD", download);
    EnableButton(10, download);
    Enable("ID_MENUITEM_SOUND_UPLOAD", false);
    EnableButton(9, false);
}

void CMenuHandler::SetSoundLibraryCommands(bool shown)
{
    const int library = wxXmlResource::GetXRCID("ID_MENUITEM_SOUND_LIBRARY");
    if (m_menuBar && m_menuBar->FindItem(library))
        m_menuBar->Check(library, shown);
    if (m_toolBar)
        m_toolBar->SetToggle(0, shown);
    // Hiding the pane disables the items but keeps the reported flags. If a transfer was possible
    // before hiding, the item is enabled again on showing, without a new report.
    Enable("ID_SNDLIB_TRANSFER", shown && m_transferEnabled);
    Enable("ID_SNDLIB_SUBSTITUTE", shown && m_substituteEnabled);
    m_libraryShown = shown;
    Enable("ID_SNDLIB_CACHE", shown && m_cacheEnabled);
}

void CMenuHandler::EnableTransfer(bool enable)
{
    // Remembered as well as applied, so that SetSoundLibraryCommands can restore it when the pane
    // comes back.
    m_transferEnabled = enable;
    Enable("ID_SNDLIB_TRANSFER", enable);
}

void CMenuHandler::EnableSubstitute(bool enable)
{
    m_substituteEnabled = enable;
    Enable("ID_SNDLIB_SUBSTITUTE", enable);
}

void CMenuHandler::EnableCache(bool enable)
{
    m_cacheEnabled = enable;
    // The panel keeps its list while it is hidden; the command belongs to the shown pane.
    Enable("ID_SNDLIB_CACHE", m_libraryShown && enable);
}
