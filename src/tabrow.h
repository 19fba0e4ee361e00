#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

namespace Orsk::Widget {
class CCheckboxButton;
class CTabBarButton;
}

class ICommandHost;
class wxPanel;
class wxWrapSizer;

// The row of drawn tabs above the pages, one per page in the order of the View menu's
// Partition items, which it keeps beside them; a hidden page's tab and item wait until the
// page is shown; Ctrl+1 to Ctrl+9 go to the tabs shown, in order. The "SHOW DOWNLOADS" button stands at the row's end. The row is made anew
// with every change of instrument, and the button with it.
class CTabRow {
public:
    // A click on a tab, by its index.
    using CTabClick = std::function<void(int index)>;
    // A click on "SHOW DOWNLOADS".
    using CDownloadsClick = std::function<void()>;

    CTabRow(ICommandHost& host, wxPanel& panel, CTabClick onTab, CDownloadsClick onDownloads);
    CTabRow(const CTabRow&) = delete;
    CTabRow& operator=(const CTabRow&) = delete;

    // Takes every tab and Partition item away.
    void Clear();
    void AddTab(const wxString& name, bool shown);
    // Shows a hidden page's tab and its View menu item.
    void ShowTab(int index);
    // Closes the row with the "SHOW DOWNLOADS" button.
    void Finish();
    // The library's own tabs while no instrument is connected.
    void ShowLibraryTabs();
    void ShowRow(bool show);
    // The row's own background, which the system's colours do not give.
    void ApplyColours();

    // The tab of the label, letter case ignored; -1 for none.
    int FindTabIndex(const wxString& label) const;
    // Marks the tab as the active one; an index outside the tabs changes nothing.
    void HighlightTab(int index);
    const std::vector<Orsk::Widget::CTabBarButton*>& GetTabButtons() const { return m_tabButtons; }
    Orsk::Widget::CCheckboxButton* GetShowDownloadsButton() const { return m_showDownloadsButton; }

private:
    void MakeShowDownloadsButton();
    void NumberMenuItems();

    ICommandHost& m_host;
    wxPanel& m_panel;
    CTabClick m_onTab;
    CDownloadsClick m_onDownloads;
    wxWrapSizer* m_sizer = nullptr;
    // One per page, hidden pages included.
    std::vector<Orsk::Widget::CTabBarButton*> m_tabButtons;
    // The partitions' names as the View menu gives them, by tab.
    std::vector<wxString> m_tabNames;
    Orsk::Widget::CCheckboxButton* m_showDownloadsButton = nullptr;
};
