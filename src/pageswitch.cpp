/*
 * Keeps the tab row, the book, the menus and the side panes in step when the current partition
 * changes. A tab click or a Partition menu choice goes through SelectPartitionTab, which selects
 * the book page; the book's change event then leads to HandlePageChanged, which updates the rest.
 * Without a ready instrument the same tabs choose a type in the sound library instead. Selection
 * and transfer events from the pages are passed on to the menu handler, but only for the page in
 * front.
 */
#include "src/pageswitch.h"

#include <wx/bookctrl.h>
#include <wx/frame.h>
#include <wx/wupdlock.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/partitionevents.h"
#include "orsk/widget/tabbarbutton.h"
#include "src/instrumentsession.h"
#include "src/ipartitionpage.h"
#include "src/menuhandler.h"
#include "src/notebook.h"
#include "src/pageswitchhost.h"
#include "src/partitionpages.h"
#include "src/soundlibrarypanes.h"
#include "src/tabrow.h"
#include "src/viewpanes.h"
#include "src/windowlogic/enablerules.h"
#include "src/windowlogic/partitionpageplan.h"

namespace {

// Bind takes an inclusive range, hence the minus one: ten pages would use the offsets 0 to 9.
constexpr int kLastPartitionMenuId = SPartitionPagePlan::kFirstMenuId + SPartitionPagePlan::kMaxPages - 1;

} // namespace

CPageSwitch::CPageSwitch(IPageSwitchHost& host, wxFrame& window, CViewPanes& panes, CTabRow& tabs,
                         CPartitionPages& pages)
    : m_host(host), m_window(window), m_panes(panes), m_tabs(tabs), m_pages(pages)
{
    // The handlers are bound to the main window, which receives command events propagating up from
    // the pages and the book.
    m_window.Bind(EVT_PARTITION_ACTIVE_PANE, &CPageSwitch::OnPageSelectionChanged, this);
    m_window.Bind(Orsk::FileManager::View::EVT_PARTITION_TRANSFER_MODE, &CPageSwitch::OnPageTransferMode, this);
    m_window.Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CPageSwitch::OnPageChanged, this);
    m_window.Bind(wxEVT_MENU, &CPageSwitch::OnPartitionMenu, this, SPartitionPagePlan::kFirstMenuId,
                  kLastPartitionMenuId);
}

CPageSwitch::~CPageSwitch()
{
    // Each Unbind repeats the arguments of its Bind, as it has to match them. The window must
    // outlive this object, and without these calls would go on calling it after its destruction.
    m_window.Unbind(EVT_PARTITION_ACTIVE_PANE, &CPageSwitch::OnPageSelectionChanged, this);
    m_window.Unbind(Orsk::FileManager::View::EVT_PARTITION_TRANSFER_MODE, &CPageSwitch::OnPageTransferMode, this);
    m_window.Unbind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CPageSwitch::OnPageChanged, this);
    m_window.Unbind(wxEVT_MENU, &CPageSwitch::OnPartitionMenu, this, SPartitionPagePlan::kFirstMenuId,
                    kLastPartitionMenuId);
}

bool CPageSwitch::IsConnected() const { return m_host.GetSession() && m_host.GetSession()->IsReady(); }

void CPageSwitch::SelectPartitionTab(int index)
{
    // A hidden page's tab has nothing to bring forward.
    const std::vector<Orsk::Widget::CTabBarButton*>& tabs = m_tabs.GetTabButtons();
    if (index < 0 || static_cast<size_t>(index) >= tabs.size() || !tabs[static_cast<size_t>(index)]->IsShown())
        return;
    // Holds back repainting until the method returns, so the steps below appear as one change.
    wxWindowUpdateLocker frozen(&m_window);
    CNotebook& book = *m_panes.GetNotebook();
    m_tabs.HighlightTab(index);
    // Matched by title, ignoring case, because hidden pages leave the book and shift its indexes:
    // with the first of three pages hidden, tab 1 is book page 0. If no title matches, page stays
    // 0.
    const wxString label = tabs[static_cast<size_t>(index)]->GetLabel().Lower();
    size_t page = 0;
    for (size_t candidate = 0; candidate < book.GetPageCount(); ++candidate)
        if (book.GetPageText(candidate).Lower() == label) {
            page = candidate;
            break;
        }
    // The count test covers an empty book, where page 0 does not exist. SetSelection sends the
    // page events that run HandlePageChanged.
    if (IsConnected() && page < book.GetPageCount())
        book.SetSelection(page);
    else if (CSoundLibraryPanes* library = IsConnected() ? nullptr : m_host.GetSoundLibraryPanes())
        library->SelectType(label);
    // Repeated here although HandlePageChanged does the same, since choosing the page already in
    // front, or a library type, brings no page change event.
    m_panes.UpdateSoundLibraryAvailability();
    m_panes.ShowDownloads(false);
    m_panes.RelayoutMainPanel();
}

void CPageSwitch::OnPartitionMenu(wxCommandEvent& event)
{
    // The menu ids run in tab order, so the offset from the first id is the tab's index.
    SelectPartitionTab(event.GetId() - SPartitionPagePlan::kFirstMenuId);
}

void CPageSwitch::OnTabButton(int index)
{
    SelectPartitionTab(index);
    // A drawn tab takes no keys: the click leaves the keyboard with the page's list, so that
    // the shortcuts work at once.
    if (IPartitionPage* page = IsConnected() ? m_host.GetCurrentPage() : nullptr)
        page->FocusActiveList();
}

void CPageSwitch::OnPageChanged(wxBookCtrlEvent& event)
{
    // Skipping lets other handlers of the event run too.
    event.Skip();
    HandlePageChanged();
}

void CPageSwitch::HandlePageChanged()
{
    // Page events that arrive during start-up are ignored.
    if (!m_host.IsStartUpDone())
        return;
    IPartitionPage* page = m_host.GetCurrentPage();
    // The page in front shows its files: its panes are made before it is painted.
    if (page)
        page->MakePanes();
    if (CMenuHandler* menus = m_host.GetMenuHandler()) {
        // The page is set first, because the update reads its features, and null is passed on too.
        // Handing back IsEnabled keeps the connection state and only re-evaluates the rules for
        // the new page.
        menus->SetPage(page);
        menus->UpdatePartitionCommands(menus->IsEnabled());
    }
    if (page) {
        page->UpdateActiveHighlight();
        // Calls the selection handler directly rather than posting an event, so the menus and the
        // status text are up to date at once. The event object must be the page's window, or the
        // handler returns early.
        wxCommandEvent changed(EVT_PARTITION_ACTIVE_PANE);
        changed.SetEventObject(page->GetWindow());
        OnPageSelectionChanged(changed);
        const CNotebook& book = *m_panes.GetNotebook();
        m_tabs.HighlightTab(m_tabs.FindTabIndex(book.GetPageText(static_cast<size_t>(book.GetSelection()))));
    }
    m_panes.UpdateSoundLibraryAvailability();
    m_panes.ShowDownloads(false);
    if (page)
        page->AttachBankSelector();
    m_panes.UpdateBankSelector();
    // Laid out last, after the calls above have changed what the panes show.
    m_panes.RelayoutMainPanel();
}

wxString CPageSwitch::GetSelectionSummary() const
{
    IPartitionPage* page = m_host.GetCurrentPage();
    if (!page)
        return wxEmptyString;
    Orsk::FileManager::ICommandEx* command = m_host.GetSession() ? m_host.GetSession()->GetCommand() : nullptr;
    // Null without a session or command; the page then counts as not organised in banks.
    const Orsk::FileManager::CPartition* live =
        command ? std::as_const(*command).GetPartition(page->GetPartitionIndex()) : nullptr;
    const bool bankOrganised = live && live->IsBankBound();
    const std::size_t count = page->GetSelectionCount();
    // The size is asked for only when it can be used: three sounds in a partition without banks
    // give their real size, while a bank-bound partition or an empty selection passes kNoSize and
    // skips GetSelectionSize.
    return SCommandState::SelectionSummary(count, page->GetFeatures().itemNoun, bankOrganised,
                                           bankOrganised || count == 0 ? SCommandState::kNoSize : page->GetSelectionSize());
}

void CPageSwitch::OnPageSelectionChanged(wxCommandEvent& event)
{
    IPartitionPage* page = m_host.GetCurrentPage();
    // A page behind the current one can report changes too; they must not alter the menus or the
    // status text.
    if (!page || event.GetEventObject() != page->GetWindow())
        return;
    const std::size_t count = page->GetSelectionCount();
    // The count alone does not decide: whether commands are on and whether the page is in transfer
    // mode go into the answer as well.
    if (CMenuHandler* menus = m_host.GetMenuHandler())
        menus->UpdateSelectionCommands(SCommandState::SelectionUsable(count, menus->IsEnabled(), page->IsTransferMode()));
    m_panes.RefreshInspectorSoon();
    m_host.SetStatusText(GetSelectionSummary(), 3);
}

void CPageSwitch::OnPageTransferMode(wxCommandEvent& event)
{
    IPartitionPage* page = m_host.GetCurrentPage();
    // Ignored for a page not in front; its transfer mode is read from the page when Apply next
    // runs with it as the current page.
    if (!page || event.GetEventObject() != page->GetWindow() || !m_host.GetMenuHandler())
        return;
    m_host.GetMenuHandler()->OnPageTransferMode();
}
