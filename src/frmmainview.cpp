// The main window's View menu checks, the current page's selection and its summary.
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "src/windowlogic/enablerules.h"
#include "src/frmmain.h"
#include "src/ipartitionpage.h"
#include "src/menuhandler.h"
#include "src/viewpanes.h"

bool CFrmMain::IsMenuChecked(const char* name) const
{
    const int id = wxXmlResource::GetXRCID(name);
    const wxMenuBar* menuBar = GetMenuBar();
    // FindItem comes first because IsChecked expects an id the menu bar has; a missing item reads
    // as unchecked.
    return menuBar && menuBar->FindItem(id) && menuBar->IsChecked(id);
}

bool CFrmMain::IsConnected() const { return m_manager && m_manager->IsReady(); }

wxString CFrmMain::GetSelectionSummary() const
{
    IPartitionPage* page = GetCurrentPage();
    if (!page)
        return wxEmptyString;
    Orsk::FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    const Orsk::FileManager::CPartition* live =
        command ? std::as_const(*command).GetPartition(page->GetPartitionIndex()) : nullptr;
    const bool bankOrganised = live && live->IsBankBound();
    const std::size_t count = page->GetSelectionCount();
    // The size is asked for only where it will be shown: 5 files outside a bank-bound partition
    // pass their bytes, while 5 files in a bank-bound one, or no files at all, pass kNoSize.
    return SCommandState::SelectionSummary(count, page->GetFeatures().itemNoun, bankOrganised,
                                           bankOrganised || count == 0 ? SCommandState::kNoSize : page->GetSelectionSize());
}

void CFrmMain::OnPageSelectionChanged(wxCommandEvent& event)
{
    IPartitionPage* page = GetCurrentPage();
    // An event from a page other than the current one is dropped, or it would refresh the commands
    // and status text for nothing.
    if (!page || event.GetEventObject() != page->GetWindow())
        return;
    const std::size_t count = page->GetSelectionCount();
    if (m_menuHandler)
        m_menuHandler->UpdateSelectionCommands(
            SCommandState::SelectionUsable(count, m_menuHandler->IsEnabled(), page->IsTransferMode()));
    m_panes->RefreshInspectorSoon();
    // The summary reads the current page itself, which the test above has shown to be the event's
    // sender.
    SetStatusText(GetSelectionSummary(), 3);
}

void CFrmMain::OnPageTransferMode(wxCommandEvent& event)
{
    IPartitionPage* page = GetCurrentPage();
    // Here the menu handler is the only receiver, so its absence ends the method too.
    if (!page || event.GetEventObject() != page->GetWindow() || !m_menuHandler)
        return;
    m_menuHandler->OnPageTransferMode();
}
