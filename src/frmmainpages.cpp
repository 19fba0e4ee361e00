// The main window around its partition pages: the book rebuilt when the instrument's
// partitions are known, the tabs and View menu items that bring a page forward, and what
// follows a change of page; the inspector.
#include <wx/wupdlock.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/fileview/inspector.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/widget/tabbarbutton.h"
#include "src/frmmain.h"
#include "src/ipartitionpage.h"
#include "src/menuhandler.h"
#include "src/notebook.h"
#include "src/partitionpages.h"
#include "src/windowlogic/partitionpageplan.h"
#include "src/soundlibrarypanes.h"
#include "src/tabrow.h"
#include "src/viewpanes.h"

using Orsk::Protocol::FileTransfer::SFileLocation;

// Keeps four things in step: the book's pages, the drawn tabs, the menu handler and the
// surrounding panes. A rebuild and a content check that asks for it both end in HandlePageChanged,
// which passes the current page to the others. Tabs and pages are matched by their text, not by
// index. The current page can be null at any time, so it is looked up afresh and tested before
// use.
CNotebook* CFrmMain::GetNotebook() const { return m_panes->GetNotebook(); }

std::vector<IPartitionPage*> CFrmMain::GetPages() const { return m_pages->GetPages(); }

IPartitionPage* CFrmMain::GetCurrentPage() const { return m_pages->GetCurrent(); }

// Works with or without a manager: without one the inspector gets a null command and the version
// counts as 0. The order matters, since the old selection must be read before the rebuild and the
// page chosen before HandlePageChanged reads it.
void CFrmMain::BuildPartitionViews()
{
    // Holds back repainting until the method returns, so that the half-rebuilt book is not drawn.
    wxWindowUpdateLocker frozen(this);
    m_panes->GetInspector()->SetFileManager(m_manager ? m_manager->GetCommand() : nullptr);
    const int previous = GetNotebook()->GetSelection();
    const int version = m_manager ? m_manager->GetFileTransferVersion() : 0;
    const Orsk::Product::CProductBase* model = Orsk::Product::GetProduct();
    if (m_menuHandler) {
        // Version 6 enables export and bundles, 5 does not; the 0 of a missing manager disables
        // both.
        m_menuHandler->SetExportEnabled(version >= 6);
        m_menuHandler->SetBundleEnabled(version >= 6);
        m_menuHandler->SetSoundPartitions(model && model->HasSoundPartitions());
    }
    const SPartitionPagePlan plan = m_pages->Rebuild(
        {m_options.all, IsMenuChecked("ID_MENUITEM_SPLIT_PANE"), IsMenuChecked("ID_MENUITEM_LOADONARROWKEYS")});
    // The plan turns the earlier selection into one for the new pages. A negative result, or one
    // past the last page, leaves the book's selection alone.
    const int selected = plan.PageToSelect(previous);
    if (selected >= 0 && static_cast<size_t>(selected) < GetNotebook()->GetPageCount())
        GetNotebook()->ChangeSelection(static_cast<size_t>(selected));
    // The rebuild only ever hides the inspector; when the plan offers it, its present state stays.
    if (!plan.inspectorOffered)
        m_panes->ShowInspector(false);
    // ChangeSelection sends no page event, unlike SetSelection, so the follow-up is called by
    // hand.
    HandlePageChanged();
    m_panes->UpdateWelcomeScreen();
}

// The page of the partition is refreshed even when it is not the current one; a partition without
// a page is skipped.
void CFrmMain::OnPartitionUpdated(int partition)
{
    if (IPartitionPage* page = m_pages->Find(partition))
        page->RefreshContents();
    // The bank list counts the current page's files per bank, once the page's panes hold
    // the new contents too.
    CallAfter([this, partition] {
        // Runs later from the event loop, when another page may be current. If partition 2 was
        // updated but 3 is now in front, the bank list is left alone.
        if (IPartitionPage* current = GetCurrentPage(); current && current->GetPartitionIndex() == partition)
            current->AttachBankSelector();
    });
    if (IPartitionPage* current = GetCurrentPage(); current && m_panes->GetInspector()->IsShown())
        m_panes->RefreshInspectorSoon();
}

void CFrmMain::SelectPartitionTab(int index)
{
    // A hidden page's tab has nothing to bring forward.
    const std::vector<Orsk::Widget::CTabBarButton*>& tabs = m_tabRow->GetTabButtons();
    if (index < 0 || static_cast<size_t>(index) >= tabs.size() || !tabs[static_cast<size_t>(index)]->IsShown())
        return;
    wxWindowUpdateLocker frozen(this);
    // The tab is highlighted before the book changes, and also when no instrument is connected and
    // the book has no page to show.
    m_tabRow->HighlightTab(index);
    const wxString label = tabs[static_cast<size_t>(index)]->GetLabel().Lower();
    // If no page carries the tab's text, the first page is taken; in an empty book the check below
    // rejects index 0.
    size_t page = 0;
    for (size_t candidate = 0; candidate < GetNotebook()->GetPageCount(); ++candidate)
        if (GetNotebook()->GetPageText(candidate).Lower() == label) {
            page = candidate;
            break;
        }
    // With an instrument the tab selects a page; without one it selects the type of the same name
    // in the sound library. The label passed on is already in lower case.
    if (IsConnected() && page < GetNotebook()->GetPageCount())
        GetNotebook()->SetSelection(page);
    else if (CSoundLibraryPanes* library = GetSoundLibraryPanes(); !IsConnected() && library)
        library->SelectType(label);
    m_panes->UpdateSoundLibraryAvailability();
    m_panes->ShowDownloads(false);
    m_panes->RelayoutMainPanel();
}

// The menu ids run in tab order from kFirstMenuId, so the id kFirstMenuId + 2 means tab 2.
void CFrmMain::OnPartitionMenu(wxCommandEvent& event)
{
    SelectPartitionTab(event.GetId() - SPartitionPagePlan::kFirstMenuId);
}

void CFrmMain::OnTabButton(int index)
{
    SelectPartitionTab(index);
    // A drawn tab takes no keys: the click leaves the keyboard with the page's list, so that
    // the shortcuts work at once.
    if (IPartitionPage* page = IsConnected() ? GetCurrentPage() : nullptr)
        page->FocusActiveList();
}

// Also runs with no current page: the menu handler is then given null and the panes are still
// brought up to date.
void CFrmMain::HandlePageChanged()
{
    // Page changes during start-up are ignored until StartUp has finished.
    if (!m_startupDone)
        return;
    IPartitionPage* page = GetCurrentPage();
    if (m_menuHandler) {
        m_menuHandler->SetPage(page);
        // Passing the present enabled state back updates the commands for the new page without
        // switching them on or off as a whole.
        m_menuHandler->UpdatePartitionCommands(m_menuHandler->IsEnabled());
    }
    if (page) {
        page->UpdateActiveHighlight();
        // The handler is called directly instead of posting the event, so its work is done before
        // the tab is highlighted and the panes are laid out.
        wxCommandEvent changed(EVT_PARTITION_ACTIVE_PANE);
        changed.SetEventObject(page->GetWindow());
        OnPageSelectionChanged(changed);
        m_tabRow->HighlightTab(m_tabRow->FindTabIndex(GetNotebook()->GetPageText(static_cast<size_t>(GetNotebook()->GetSelection()))));
    }
    m_panes->UpdateSoundLibraryAvailability();
    m_panes->ShowDownloads(false);
    if (page)
        page->AttachBankSelector();
    m_panes->UpdateBankSelector();
    m_panes->RelayoutMainPanel();
}

// The follow-up runs only when the pages report that this check calls for it.
void CFrmMain::OnPartitionContentCheck(int partition, EContentCheck state, const wxString& message)
{
    if (m_pages->ShowContentCheck(partition, state, message))
        HandlePageChanged();
}

void CFrmMain::SelectFiles(const std::vector<SFileLocation>& locations) { m_pages->SelectLocations(locations); }

void CFrmMain::ShowPartition(int partition, int bank) { m_pages->Show(partition, bank); }
