// The main window's partition pages: built when the instrument's partitions are known, one
// tab and one View menu item each; what follows a change of page; the inspector.
#include <array>
#include <cstdint>
#include <map>

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>
#include <wx/xrc/xmlres.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/viewctrls/banklistctrl.h"
#include "orsk/fileview/inspector.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/widget/tabbarbutton.h"
#include "src/frmmain.h"
#include "src/ipartitionpage.h"
#include "src/menuhandler.h"
#include "src/notebook.h"
#include "src/partitionpage.h"
#include "src/windowlogic/partitionpageplan.h"
#include "src/soundlibrarypanes.h"
#include "src/tabrow.h"
#include "src/viewpanes.h"

using Orsk::DpiScale;
using Orsk::FileManager::View::SPartitionFeatures;
using Orsk::Protocol::FileTransfer::SFileLocation;

CNotebook* CFrmMain::GetNotebook() const { return m_panes->GetNotebook(); }

IPartitionPage* CFrmMain::MakePartitionPage(int partition)
{
    Orsk::FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    if (!command)
        return nullptr;
    auto* page = new CPartitionPage(GetNotebook(), *command, partition, m_manager->GetProgress());
    page->SetBankSelector(m_panes->GetBankList());
    page->SetSoundLibrary(m_soundLibrary);
    page->SetLauncher(m_launcher.get());
    // The page's Convert button stands beside the notice of programs that need converting.
    page->Bind(Orsk::FileManager::View::EVT_PARTITION_BUTTON1, [this](wxCommandEvent&) { ConvertPendingPrograms(); });
    return page;
}

std::vector<IPartitionPage*> CFrmMain::GetPages() const
{
    std::vector<IPartitionPage*> pages;
    for (size_t index = 0; index < GetNotebook()->GetPageCount(); ++index)
        if (auto* page = dynamic_cast<IPartitionPage*>(GetNotebook()->GetPage(index)))
            pages.push_back(page);
    return pages;
}

IPartitionPage* CFrmMain::GetCurrentPage() const
{
    return dynamic_cast<IPartitionPage*>(GetNotebook()->GetCurrentPage());
}

IPartitionPage* CFrmMain::FindPage(int partition) const
{
    for (IPartitionPage* page : GetPages())
        if (page->GetPartitionIndex() == partition)
            return page;
    for (const auto& [window, title] : GetNotebook()->GetHiddenPages())
        if (auto* page = dynamic_cast<IPartitionPage*>(window); page && page->GetPartitionIndex() == partition)
            return page;
    return nullptr;
}

void CFrmMain::ConfigurePage(IPartitionPage& page)
{
    SPartitionFeatures features;
    const Orsk::Product::CProductBase* model = Orsk::Product::GetProduct();
    Orsk::FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    const Orsk::FileManager::CPartition* live = command ? std::as_const(*command).GetPartition(page.GetPartitionIndex()) : nullptr;
    if (model && live)
        model->GetPartitionByIndex(static_cast<unsigned>(page.GetPartitionIndex()))
            .GetFeatures(live->GetInfo(), m_manager->GetFileTransferVersion(), features);
    page.SetFeatures(features);
}

void CFrmMain::BuildPartitionViews()
{
    wxWindowUpdateLocker frozen(this);
    Orsk::FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    m_panes->GetInspector()->SetFileManager(command);
    const int previous = GetNotebook()->GetSelection();
    // The bank list must not tell panes that are about to go.
    m_panes->GetBankList()->ClearCallbacks();
    GetNotebook()->DeleteAllPages();
    GetNotebook()->DeleteHiddenPages();
    const int version = m_manager ? m_manager->GetFileTransferVersion() : 0;
    const Orsk::Product::CProductBase* model = Orsk::Product::GetProduct();
    if (m_menuHandler) {
        m_menuHandler->SetExportEnabled(version >= 6);
        m_menuHandler->SetBundleEnabled(version >= 6);
        m_menuHandler->SetSoundPartitions(model && model->HasSoundPartitions());
    }
    m_tabRow->Clear();

    std::vector<SPartitionPagePlan::SPartition> partitions;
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
        partitions.push_back(entry);
    }
    const SPartitionPagePlan plan = SPartitionPagePlan::Make(partitions, m_options.all);
    const bool dualView = IsMenuChecked("ID_MENUITEM_SPLIT_PANE");
    const bool autoSelect = IsMenuChecked("ID_MENUITEM_LOADONARROWKEYS");
    for (const SPartitionPagePlan::SPage& entry : plan.pages) {
        IPartitionPage* page = MakePartitionPage(entry.partition);
        if (!page)
            break;
        ConfigurePage(*page);
        page->SetAutoSelect(version >= 4 && autoSelect);
        if (model) {
            const Orsk::Product::SPartition& described = model->GetPartitionByIndex(static_cast<unsigned>(entry.partition));
            if (described.GetFlags().hasLocationTable) {
                std::array<std::uint32_t, Orsk::Product::SPartition::kLocationTableSize> banks{};
                for (size_t index = 0; index < banks.size(); ++index)
                    banks[index] = described.MapLocation(static_cast<std::uint32_t>(index));
                page->SetLocationMap(banks.data(), static_cast<int>(banks.size()));
            }
        }
        page->SetDualView(dualView && page->GetFeatures().dualViewAllowed);
        page->SetOrganizeMode(false);
        GetNotebook()->AddPage(page->GetWindow(), entry.name, false);
        m_tabRow->AddTab(entry.name, !entry.startHidden);
        if (entry.startHidden)
            GetNotebook()->ShowPage(page->GetWindow(), false);
        page->RefreshContents();
    }
    m_tabRow->Finish();
    m_tabRow->ShowRow(true);

    const int selected = plan.PageToSelect(previous);
    if (selected >= 0 && static_cast<size_t>(selected) < GetNotebook()->GetPageCount())
        GetNotebook()->ChangeSelection(static_cast<size_t>(selected));
    if (!plan.inspectorOffered)
        m_panes->ShowInspector(false);
    HandlePageChanged();
    m_panes->UpdateWelcomeScreen();
}

void CFrmMain::OnPartitionUpdated(int partition)
{
    if (IPartitionPage* page = FindPage(partition))
        page->RefreshContents();
    // The bank list counts the current page's files per bank, once the page's panes hold
    // the new contents too.
    CallAfter([this, partition] {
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
    m_tabRow->HighlightTab(index);
    const wxString label = tabs[static_cast<size_t>(index)]->GetLabel().Lower();
    size_t page = 0;
    for (size_t candidate = 0; candidate < GetNotebook()->GetPageCount(); ++candidate)
        if (GetNotebook()->GetPageText(candidate).Lower() == label) {
            page = candidate;
            break;
        }
    if (IsConnected() && page < GetNotebook()->GetPageCount())
        GetNotebook()->SetSelection(page);
    else if (!IsConnected() && m_soundLibraryPanes)
        m_soundLibraryPanes->SelectType(label);
    m_panes->UpdateSoundLibraryAvailability();
    m_panes->ShowDownloads(false);
    m_panes->RelayoutMainPanel();
}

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

void CFrmMain::HandlePageChanged()
{
    if (!m_startupDone)
        return;
    IPartitionPage* page = GetCurrentPage();
    if (m_menuHandler) {
        m_menuHandler->SetPage(page);
        m_menuHandler->UpdatePartitionCommands(m_menuHandler->IsEnabled());
    }
    if (page) {
        page->UpdateActiveHighlight();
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

void CFrmMain::OnPartitionContentCheck(int partition, EContentCheck state, const wxString& message)
{
    IPartitionPage* page = FindPage(partition);
    if (!page || !m_conversion.Report(partition, state))
        return;
    // A notice the page shows already does not take the user to the page again after every
    // refresh of the instrument's contents.
    const bool repeated = page->GetPartitionNotice() == message;
    page->SetPartitionNotice(state == CONTENT_PASSED ? wxString() : message, state == CONTENT_CONVERTIBLE);
    if (state == CONTENT_PASSED || repeated)
        return;
    // A page kept out of sight comes back with its tab, beside the page the user is on: a
    // notice found while connecting does not take the user away from the programs.
    const bool wasHidden = GetNotebook()->IsPageHidden(page->GetWindow());
    GetNotebook()->ShowPage(page->GetWindow(), true, !wasHidden);
    const int index = GetNotebook()->FindPage(page->GetWindow());
    m_tabRow->ShowTab(index == wxNOT_FOUND ? -1 : m_tabRow->FindTabIndex(GetNotebook()->GetPageText(static_cast<size_t>(index))));
    HandlePageChanged();
}

void CFrmMain::ConvertPendingPrograms()
{
    if (m_conversion.GetPending().empty() || !m_manager)
        return;
    m_manager->ConvertPrograms(m_conversion.TakePending());
}

void CFrmMain::SetConversionRestriction(bool full)
{
    for (IPartitionPage* page : GetPages()) {
        if (full) {
            ConfigurePage(*page);
            continue;
        }
        SPartitionFeatures features = page->GetFeatures();
        if (features.hasDependencies || features.localDependencies) {
            features.hasDependencies = false;
            features.localDependencies = false;
            page->SetFeatures(features);
        }
    }
    const bool bundles = full && m_manager && m_manager->GetFileTransferVersion() >= 6;
    if (m_menuHandler)
        m_menuHandler->SetBundleEnabled(bundles);
    if (IsMenuChecked("ID_MENUITEM_INSPECTOR"))
        m_panes->ShowInspector(bundles);
}

void CFrmMain::SelectFiles(const std::vector<SFileLocation>& locations)
{
    for (IPartitionPage* page : GetPages())
        page->SelectLocations(locations);
}

void CFrmMain::ShowPartition(int partition, int bank)
{
    IPartitionPage* page = FindPage(partition);
    if (!page)
        return;
    const int index = GetNotebook()->FindPage(page->GetWindow());
    if (index != wxNOT_FOUND)
        GetNotebook()->SetSelection(static_cast<size_t>(index));
    page->SelectBank(bank);
}
