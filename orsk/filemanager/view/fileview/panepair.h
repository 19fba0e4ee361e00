#pragma once

#include <functional>

#include <wx/event.h>

namespace Orsk::FileManager::View {

class CLibrarianCtrl;
class CPageCommands;
class CPageProgress;

// The two librarian panes of a partition page: which of them the main window's commands act
// on (the left one, the right one, or the sound library beside the pages) as the panes'
// events tell, the commands on the active pane, and the panes' requests relayed to the window
// as the page's own events. It binds the panes' events on the page and unbinds them when it
// goes. The page may make its panes after itself: the pair is told of them when they are
// made, and what needs a pane before then has the page make them at once (makePanes).
class CPanePair {
public:
    // The page sends the relayed events; makePanes makes its panes and hands them to SetPanes.
    CPanePair(wxWindow& page, std::function<void()> makePanes, CPageCommands& commands, CPageProgress& report);
    ~CPanePair();
    CPanePair(const CPanePair&) = delete;
    CPanePair& operator=(const CPanePair&) = delete;

    // The page's panes, its children, once it has made them.
    void SetPanes(CLibrarianCtrl& left, CLibrarianCtrl& right);
    bool HasPanes() const { return m_left != nullptr; }
    // The panes, made now when they were not.
    CLibrarianCtrl& GetLeft() const;
    CLibrarianCtrl& GetRight() const;
    // 0 the left pane, 1 the right one, 2 the sound library.
    int GetActivePane() const { return m_activePane; }
    // The pane the main window's commands act on: the left one while the sound library is
    // active.
    CLibrarianCtrl& GetActiveLibrarian() const { return m_activePane == 1 ? GetRight() : GetLeft(); }
    // The sound library beside the pages becomes the active pane.
    void ActivateSoundLibrary();
    // Only the active pane's list keeps its files selected when its rows are rebuilt; with
    // the sound library active both lists stay as they are. Panes not made yet are given it
    // when they are.
    void UpdateActiveHighlight();
    // Pane 0 or 1: that list selects every row (or none) and the other none.
    void SelectAll(bool all);
    // The active pane restores the files its partition's files miss.
    void Repair();
    // The active pane shows the bank; -1 and -2 show its current bank again.
    void SelectBank(int bank);
    // Queues an event of the page to the window.
    void Post(wxEventType type, int value = 0);

private:
    // Queues the page's report of its active pane and selection, once: a burst of clicks
    // changes the selection many times before the window reads it, and the window reads
    // the selection as it is when the report arrives.
    void NotifyActivePane();
    void OnActivePaneReport(wxCommandEvent& event);
    void OnListSelected(wxCommandEvent& event);
    void OnPaneChanged(wxCommandEvent& event);
    void OnListRefresh(wxCommandEvent& event);
    void OnLibrarianActivated(wxCommandEvent& event);
    void OnLibrarianRelay(wxCommandEvent& event);
    void OnReplaceWithFile(wxCommandEvent& event);

    wxWindow& m_page;
    std::function<void()> m_makePanes;
    // Null until the page has made them.
    CLibrarianCtrl* m_left = nullptr;
    CLibrarianCtrl* m_right = nullptr;
    CPageCommands& m_commands;
    CPageProgress& m_report;
    int m_activePane = 0;
    // A report is queued and not yet handled.
    bool m_reportQueued = false;
};

} // namespace Orsk::FileManager::View
