/*
 * Builds the row of partition tabs and their menu items, tied together by one index: a tab's place
 * in m_tabButtons is also its button id, its place in m_tabNames and its menu id less
 * kFirstMenuId. A rebuild runs Clear, then AddTab once per page, then Finish, as ShowLibraryTabs
 * does. The menu is looked up afresh at each use, and without one the tabs work alone. Clicks
 * leave through the two callbacks given to the constructor.
 */
#include "src/tabrow.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/wrapsizer.h>
#include <wx/xrc/xmlres.h>

#include "orsk/application/dpiscale.h"
#include "orsk/widget/checkboxbutton.h"
#include "orsk/widget/tabbarbutton.h"
#include "src/commands/commandhost.h"
#include "src/windowlogic/partitionpageplan.h"

using Orsk::DpiScale;

namespace {

const wxColour kTabRowBackground(224, 224, 224);

// Null when the window has no menu bar or the bar has no such item; callers then skip the menu's
// part.
wxMenu* PartitionMenu(wxMenuBar* menuBar)
{
    wxMenuItem* item = menuBar ? menuBar->FindItem(XRCID("ID_SUBMENU_PARTITION")) : nullptr;
    return item ? item->GetSubMenu() : nullptr;
}

} // namespace

CTabRow::CTabRow(ICommandHost& host, wxPanel& panel, CTabClick onTab, CDownloadsClick onDownloads)
    : m_host(host), m_panel(panel), m_onTab(std::move(onTab)), m_onDownloads(std::move(onDownloads))
{
    MakeShowDownloadsButton();
    m_showDownloadsButton->Hide();
    m_sizer = new wxWrapSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The margins look uneven because each button brings 10 of its own at the right and below: 10
    // + 10 there matches the 20 at the top and left.
    column->AddSpacer(DpiScale(20));
    column->Add(m_sizer, 0, wxALIGN_CENTER_HORIZONTAL);
    column->AddSpacer(DpiScale(10));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(DpiScale(20));
    row->Add(column, 1, wxEXPAND);
    row->AddSpacer(DpiScale(10));
    m_panel.SetSizer(row);
    m_sizer->Add(m_showDownloadsButton, 0, wxRIGHT | wxBOTTOM, DpiScale(10));
    m_panel.Hide();
}

void CTabRow::Clear()
{
    // Items move up as the first is destroyed, so position 0 is taken until none is left.
    if (wxMenu* menu = PartitionMenu(m_host.GetCommandWindow().GetMenuBar()))
        while (menu->GetMenuItemCount() > 0)
            menu->Destroy(menu->FindItemByPosition(0));
    m_tabButtons.clear();
    m_tabNames.clear();
    // Destroys the buttons as well as their places in the sizer, "SHOW DOWNLOADS" included. No
    // pointer to them may stay behind, so GetShowDownloadsButton gives null until Finish makes a
    // new one.
    m_sizer->Clear(true);
    m_showDownloadsButton = nullptr;
}

void CTabRow::AddTab(const wxString& name, bool shown)
{
    // Taken before the button is added, so the first tab gets 0; the click handler passes this id
    // on as the tab's index.
    const int index = static_cast<int>(m_tabButtons.size());
    auto* button = new Orsk::Widget::CTabBarButton(&m_panel, index, name.Lower(), wxDefaultPosition,
                                                   Orsk::DpiScaleSize(130, 28));
    button->SetSubLabel("partition");
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { m_onTab(event.GetId()); });
    m_sizer->Add(button, 0, wxRIGHT | wxBOTTOM, DpiScale(10));
    button->Show(shown);
    m_tabButtons.push_back(button);
    m_tabNames.push_back(name);
    if (wxMenu* menu = PartitionMenu(m_host.GetCommandWindow().GetMenuBar())) {
        // A hidden page's item waits, greyed, until its tab is shown.
        menu->Append(SPartitionPagePlan::kFirstMenuId + index, name);
        menu->Enable(SPartitionPagePlan::kFirstMenuId + index, shown);
    }
    NumberMenuItems();
}

// The shortcuts count the tabs the user sees, so they move along when a hidden tab is shown.
void CTabRow::NumberMenuItems()
{
    wxMenu* menu = PartitionMenu(m_host.GetCommandWindow().GetMenuBar());
    if (!menu)
        return;
    std::vector<bool> shown;
    // IsShown tells the button's own state, even while the whole panel is hidden, so the numbering
    // can be done before the row is shown.
    for (const Orsk::Widget::CTabBarButton* button : m_tabButtons)
        shown.push_back(button->IsShown());
    const std::vector<int> positions = SPartitionPagePlan::ShownPositions(shown);
    for (size_t index = 0; index < positions.size(); ++index)
        if (wxMenuItem* item = menu->FindItem(SPartitionPagePlan::kFirstMenuId + static_cast<int>(index)))
            item->SetItemLabel(SPartitionPagePlan::MenuLabel(m_tabNames[index], positions[index]));
}

void CTabRow::ShowTab(int index)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= m_tabButtons.size())
        return;
    m_tabButtons[static_cast<size_t>(index)]->Show();
    if (wxMenu* menu = PartitionMenu(m_host.GetCommandWindow().GetMenuBar());
        menu && menu->FindItem(SPartitionPagePlan::kFirstMenuId + index))
        menu->Enable(SPartitionPagePlan::kFirstMenuId + index, true);
    // Showing a tab in the middle moves the later ones along, so all items are labelled again, not
    // just this one.
    NumberMenuItems();
    m_panel.Layout();
}

void CTabRow::Finish()
{
    m_sizer->AddSpacer(DpiScale(50));
    MakeShowDownloadsButton();
    m_sizer->Add(m_showDownloadsButton, 0, wxRIGHT | wxBOTTOM, DpiScale(10));
    m_panel.Layout();
}

void CTabRow::MakeShowDownloadsButton()
{
    m_showDownloadsButton = new Orsk::Widget::CCheckboxButton(&m_panel, wxID_ANY, "SHOW DOWNLOADS");
    // The button is remade with the row, so its state comes from the menu item, not from the
    // button before it.
    m_showDownloadsButton->SetChecked(m_host.IsMenuChecked("ID_MENUITEM_DOWNLOADS"));
    m_showDownloadsButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_onDownloads(); });
}

void CTabRow::ShowLibraryTabs()
{
    Clear();
    AddTab("Piano", true);
    AddTab("Samp Lib", true);
    // Must follow AddTab: with no tabs yet, index 0 would be out of range and nothing would be
    // marked.
    HighlightTab(0);
    Finish();
}

void CTabRow::ShowRow(bool show) { m_panel.Show(show); }

void CTabRow::ApplyColours() { m_panel.SetBackgroundColour(kTabRowBackground); }

int CTabRow::FindTabIndex(const wxString& label) const
{
    std::vector<wxString> labels;
    for (const Orsk::Widget::CTabBarButton* button : m_tabButtons)
        labels.push_back(button->GetLabel());
    return SPartitionPagePlan::FindTabIndex(labels, label);
}

void CTabRow::HighlightTab(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_tabButtons.size())
        return;
    // Every tab is switched off first, so no earlier tab stays active beside the new one.
    for (Orsk::Widget::CTabBarButton* button : m_tabButtons)
        button->SetActive(false);
    m_tabButtons[static_cast<size_t>(index)]->SetActive(true);
}
