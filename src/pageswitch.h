#pragma once

#include <wx/string.h>

class CPartitionPages;
class CTabRow;
class CViewPanes;
class IPageSwitchHost;
class wxBookCtrlEvent;
class wxCommandEvent;
class wxFrame;

// Brings the main window's partition pages forward, from the tabs above them and from the
// View menu's partition items, and follows every change of the current page and of its
// selection: the menus' enable rules, the tab highlight, the bank list, the inspector and the
// status bar's selection summary. It binds its events on the window and unbinds them when
// it goes.
class CPageSwitch {
public:
    CPageSwitch(IPageSwitchHost& host, wxFrame& window, CViewPanes& panes, CTabRow& tabs, CPartitionPages& pages);
    ~CPageSwitch();
    CPageSwitch(const CPageSwitch&) = delete;
    CPageSwitch& operator=(const CPageSwitch&) = delete;

    // Brings the page of the tab forward; an index outside the tabs does nothing.
    void SelectPartitionTab(int index);
    void OnTabButton(int index);
    // What follows a change of the current page, also after a rebuild or a notice.
    void HandlePageChanged();
    void OnPageSelectionChanged(wxCommandEvent& event);
    // The selection summary of the status bar's field 3.
    wxString GetSelectionSummary() const;

private:
    bool IsConnected() const;
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnPartitionMenu(wxCommandEvent& event);
    // The current page's lists switched to their download queue.
    void OnPageTransferMode(wxCommandEvent& event);

    IPageSwitchHost& m_host;
    wxFrame& m_window;
    CViewPanes& m_panes;
    CTabRow& m_tabs;
    CPartitionPages& m_pages;
};
