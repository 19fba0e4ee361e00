/*
 * Builds the notebook's partition pages from the session's live partitions and the product model,
 * and looks after them until they are destroyed. Rebuild clears the old pages, has
 * SPartitionPagePlan choose the new ones, then makes and configures each and adds it to the book
 * and the tab row. Idle events carry the slow or delayed work: panes for pages that have none, and
 * the end of old pages that were still in use. Content checks feed m_conversion, which
 * ConvertPending empties into the session and SettleRestriction turns into page features.
 */
#include "src/partitionpages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include <wx/evtloop.h>
#include <wx/frame.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/partitionevents.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/filemanager/view/banklistview/banklistctrl.h"
#include "src/commands/commandhost.h"
#include "src/instrumentsession.h"
#include "src/ipartitionpage.h"
#include "src/notebook.h"
#include "src/partitionpage.h"
#include "src/tabrow.h"
#include "src/viewpanes.h"

using Orsk::FileManager::View::SPartitionFeatures;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

Orsk::FileManager::ICommandEx* CommandOf(IInstrumentSession* session)
{
    return session ? session->GetCommand() : nullptr;
}

} // namespace

CPartitionPages::CPartitionPages(ICommandHost& host, CViewPanes& panes, CTabRow& tabs)
    : m_host(host), m_panes(panes), m_tabs(tabs)
{
    m_host.GetCommandWindow().Bind(wxEVT_IDLE, &CPartitionPages::OnIdle, this);
}

// The handler is bound with a bare pointer to this object, so it must be taken off before the
// object goes.
CPartitionPages::~CPartitionPages() { m_host.GetCommandWindow().Unbind(wxEVT_IDLE, &CPartitionPages::OnIdle, this); }

void CPartitionPages::RemovePages()
{
    std::vector<wxWindow*> windows;
    // Removing page 0 moves the others down, so the loop takes the first until none is left. The
    // windows are gathered first and dealt with after the book is empty.
    while (Book().GetPageCount() > 0) {
        windows.push_back(Book().GetPage(0));
        Book().RemovePage(0);
    }
    for (const auto& [window, title] : Book().TakeHiddenPages())
        windows.push_back(window);
    for (wxWindow* window : windows) {
        // A page in use still has a call running inside it, and destroying it would pull the
        // object from under that call. It goes to m_retired, where OnIdle picks it up later.
        auto* page = dynamic_cast<IPartitionPage*>(window);
        if (page && page->IsInUse()) {
            window->Hide();
            m_retired.push_back(window);
        } else {
            window->Destroy();
        }
    }
}

void CPartitionPages::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // Pages still in use move to the front and the returned iterator marks the first that is free:
    // A in use, B free, C in use becomes A, C, then B. The cast needs no check, because
    // RemovePages retires a window only after the same cast succeeded.
    const auto returned = std::stable_partition(m_retired.begin(), m_retired.end(), [](wxWindow* window) {
        return dynamic_cast<IPartitionPage*>(window)->IsInUse();
    });
    const std::vector<wxWindow*> gone(returned, m_retired.end());
    // The free windows leave m_retired before they are destroyed, so the list never holds a dead
    // pointer.
    m_retired.erase(returned, m_retired.end());
    for (wxWindow* window : gone)
        window->Destroy();
    if (m_panesWhenIdle)
        MakeNextPanes(event);
}

void CPartitionPages::MakeNextPanes(wxIdleEvent& event)
{
    // Not while an operation lets events run inside its own work (a bundle's unpacking
    // yields on every step): windows made under it would run in its call, and the next
    // idle time of the window's own loop comes soon enough.
    if (const wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop != nullptr && loop->IsYielding())
        return;
    // Pages in the book come before the hidden ones, so those the user can reach get their panes
    // first.
    std::vector<IPartitionPage*> pages = GetPages();
    for (const auto& [window, title] : Book().GetHiddenPages())
        if (auto* page = dynamic_cast<IPartitionPage*>(window))
            pages.push_back(page);
    const auto waiting = std::find_if(pages.begin(), pages.end(), [](IPartitionPage* page) { return !page->HasPanes(); });
    if (waiting == pages.end()) {
        m_panesWhenIdle = false;
        return;
    }
    (*waiting)->MakePanes();
    // Asks for another idle event, as the next page would otherwise wait for some new event. With
    // three pages waiting, three rounds make panes and a fourth finds none and switches the work
    // off.
    event.RequestMore();
}

CNotebook& CPartitionPages::Book() const { return *m_panes.GetNotebook(); }

// Null when there is no session or no command. The page is created as a child of the notebook,
// which therefore owns it, and it takes the launcher known at this moment.
IPartitionPage* CPartitionPages::Make(int partition)
{
    IInstrumentSession* session = m_host.GetSession();
    Orsk::FileManager::ICommandEx* command = CommandOf(session);
    if (!command)
        return nullptr;
    auto* page = new CPartitionPage(&Book(), *command, partition, session->GetProgress());
    page->SetBankSelector(m_panes.GetBankList());
    page->SetSoundLibrary(m_host.GetSoundLibrary());
    page->SetLauncher(m_launcher);
    // The page's Convert button stands beside the notice of programs that need converting.
    page->Bind(Orsk::FileManager::View::EVT_PARTITION_BUTTON1, [this](wxCommandEvent&) { ConvertPending(); });
    return page;
}

void CPartitionPages::Configure(IPartitionPage& page) const
{
    SPartitionFeatures features;
    const Orsk::Product::CProductBase* model = Orsk::Product::GetProduct();
    IInstrumentSession* session = m_host.GetSession();
    Orsk::FileManager::ICommandEx* command = CommandOf(session);
    const Orsk::FileManager::CPartition* live = command ? std::as_const(*command).GetPartition(page.GetPartitionIndex()) : nullptr;
    // A live partition implies a command, and a command implies a session, so the session needs no
    // check of its own. Without a model or a live partition the page gets default features.
    if (model && live)
        model->GetPartitionByIndex(static_cast<unsigned>(page.GetPartitionIndex()))
            .GetFeatures(live->GetInfo(), session->GetFileTransferVersion(), features);
    page.SetFeatures(features);
}

SPartitionPagePlan CPartitionPages::Rebuild(const SModes& modes)
{
    IInstrumentSession* session = m_host.GetSession();
    Orsk::FileManager::ICommandEx* command = CommandOf(session);
    // The bank list must not tell panes that are about to go.
    m_panes.GetBankList()->ClearCallbacks();
    // Stops the idle work while pages are replaced; the caller has to switch it on again with
    // MakePanesWhenIdle.
    m_panesWhenIdle = false;
    RemovePages();
    m_tabs.Clear();
    const int version = session ? session->GetFileTransferVersion() : 0;
    const Orsk::Product::CProductBase* model = Orsk::Product::GetProduct();

    std::vector<SPartitionPagePlan::SPartition> partitions;
    // Without a command the count is 0: the old pages are gone by now, and the plan comes back
    // empty.
    const int count = command ? command->GetPartitionCount() : 0;
    for (int index = 0; index < count; ++index) {
        const Orsk::FileManager::CPartition* live = std::as_const(*command).GetPartition(index);
        SPartitionPagePlan::SPartition entry;
        entry.name = live ? live->GetName() : wxString();
        if (model) {
            const Orsk::Product::SPartition& described = model->GetPartitionByIndex(static_cast<unsigned>(index));
            entry.hidden = described.GetFlags().hidden;
            entry.inspector = described.GetFlags().soundPartition;
        }
        // Added even when the partition is not live, because the plan takes the position in this
        // vector as the partition number.
        partitions.push_back(entry);
    }
    const SPartitionPagePlan plan = SPartitionPagePlan::Make(partitions, modes.showAll);
    for (const SPartitionPagePlan::SPage& entry : plan.pages) {
        IPartitionPage* page = Make(entry.partition);
        if (!page)
            break;
        Configure(*page);
        // Needs file transfer version 4 or later: with version 3 it stays off whatever the menu
        // says.
        page->SetAutoSelect(version >= 4 && modes.autoSelect);
        if (model) {
            const Orsk::Product::SPartition& described = model->GetPartitionByIndex(static_cast<unsigned>(entry.partition));
            if (described.GetFlags().hasLocationTable) {
                std::array<std::uint32_t, Orsk::Product::SPartition::kLocationTableSize> banks{};
                for (size_t index = 0; index < banks.size(); ++index)
                    banks[index] = described.MapLocation(static_cast<std::uint32_t>(index));
                // The array is local to this block and is gone right after the call.
                page->SetLocationMap(banks.data(), static_cast<int>(banks.size()));
            }
        }
        // Reads the features that Configure has just set, so Configure must run first.
        page->SetDualView(modes.dualView && page->GetFeatures().dualViewAllowed);
        page->SetOrganizeMode(false);
        Book().AddPage(page->GetWindow(), entry.name, false);
        // A hidden entry gets its tab as well, so tab positions and book positions can differ.
        m_tabs.AddTab(entry.name, !entry.startHidden);
        if (entry.startHidden)
            Book().ShowPage(page->GetWindow(), false);
        page->RefreshContents();
    }
    m_tabs.Finish();
    m_tabs.ShowRow(true);
    return plan;
}

// Covers the pages in the book; hidden ones are kept apart, and Find and MakeNextPanes add them
// themselves.
std::vector<IPartitionPage*> CPartitionPages::GetPages() const
{
    std::vector<IPartitionPage*> pages;
    for (size_t index = 0; index < Book().GetPageCount(); ++index)
        if (auto* page = dynamic_cast<IPartitionPage*>(Book().GetPage(index)))
            pages.push_back(page);
    return pages;
}

// A dynamic_cast of null gives null, so an empty book needs no check.
IPartitionPage* CPartitionPages::GetCurrent() const { return dynamic_cast<IPartitionPage*>(Book().GetCurrentPage()); }

IPartitionPage* CPartitionPages::Find(int partition) const
{
    for (IPartitionPage* page : GetPages())
        if (page->GetPartitionIndex() == partition)
            return page;
    for (const auto& [window, title] : Book().GetHiddenPages())
        if (auto* page = dynamic_cast<IPartitionPage*>(window); page && page->GetPartitionIndex() == partition)
            return page;
    return nullptr;
}

void CPartitionPages::SetLauncher(Orsk::Prompt::ILauncher* launcher)
{
    m_launcher = launcher;
    for (IPartitionPage* page : GetPages())
        if (auto* shown = dynamic_cast<CPartitionPage*>(page))
            shown->SetLauncher(launcher);
}

void CPartitionPages::SelectLocations(const std::vector<SFileLocation>& locations)
{
    for (IPartitionPage* page : GetPages())
        page->SelectLocations(locations);
}

void CPartitionPages::Show(int partition, int bank)
{
    IPartitionPage* page = Find(partition);
    if (!page)
        return;
    const int index = Book().FindPage(page->GetWindow());
    if (index != wxNOT_FOUND)
        Book().SetSelection(static_cast<size_t>(index));
    // Done after the page has come forward, and also for a hidden page, which stays hidden but is
    // told the bank.
    page->SelectBank(bank);
}

// Returns true when a new notice has been put up. The first report of a convertible partition
// shows its text with the Convert button; if the same text is reported again, it is set again but
// the answer is false and the current page stays.
bool CPartitionPages::ShowContentCheck(int partition, EContentCheck state, const wxString& message)
{
    IPartitionPage* page = Find(partition);
    // The order matters: a partition without a page is not reported to m_conversion at all.
    if (!page || !m_conversion.Report(partition, state))
        return false;
    // A notice the page shows already does not take the user to the page again after every
    // refresh of the instrument's contents.
    const bool repeated = page->GetPartitionNotice() == message;
    page->SetPartitionNotice(state == CONTENT_PASSED ? wxString() : message, state == CONTENT_CONVERTIBLE);
    if (state == CONTENT_PASSED || repeated)
        return false;
    // A page kept out of sight comes back with its tab, beside the page the user is on: a
    // notice found while connecting does not take the user away from the programs.
    const bool wasHidden = Book().IsPageHidden(page->GetWindow());
    Book().ShowPage(page->GetWindow(), true, !wasHidden);
    const int index = Book().FindPage(page->GetWindow());
    // Looked up by title, since the book's index does not count hidden pages while the tab row has
    // a tab for them too.
    m_tabs.ShowTab(index == wxNOT_FOUND ? -1 : m_tabs.FindTabIndex(Book().GetPageText(static_cast<size_t>(index))));
    return true;
}

void CPartitionPages::ConvertPending()
{
    IInstrumentSession* session = m_host.GetSession();
    // Checked before TakePending, so the waiting partitions are not taken when there is no session
    // to convert them.
    if (m_conversion.GetPending().empty() || !session)
        return;
    session->ConvertPrograms(m_conversion.TakePending());
}

SConversionState::ERestriction CPartitionPages::SettleRestriction()
{
    const SConversionState::ERestriction settled = m_conversion.SettleRestriction();
    if (settled == SConversionState::RESTRICTION_UNCHANGED)
        return settled;
    // Lifting the restriction configures the page afresh from the model, which brings back the
    // dependency features cleared below. Otherwise those two are switched off and the other
    // features stay.
    const bool full = settled == SConversionState::RESTRICTION_LIFT;
    for (IPartitionPage* page : GetPages()) {
        if (full) {
            Configure(*page);
            continue;
        }
        SPartitionFeatures features = page->GetFeatures();
        // Pages with neither feature on are left alone, so SetFeatures is not called without a
        // change.
        if (features.hasDependencies || features.localDependencies) {
            features.hasDependencies = false;
            features.localDependencies = false;
            page->SetFeatures(features);
        }
    }
    return settled;
}
