#pragma once

#include <wx/event.h>

namespace Orsk::FileManager::View {

class CLibrarianCtrl;
class CPageCommands;
class CPageProgress;

// The two librarian panes of a partition page: which of them the main window's commands act
// on (the left one, the right one, or the sound library beside the pages) as the panes'
// events tell, the commands on the active pane, and the panes' requests relayed to the window
// as the page's own events. It binds the panes' events on the page and unbinds them when it
// goes.
class CPanePair {
public:
    // The panes are the page's children; the page sends the relayed events.
    CPanePair(wxWindow& page, CLibrarianCtrl& left, CLibrarianCtrl& right, CPageCommands& commands,
                CPageProgress& report);
    ~CPanePair();
    CPanePair(const CPanePair&) = delete;
    CPanePair& operator=(const CPanePair&) = delete;

    // 0 the left pane, 1 the right one, 2 the sound library.
    int GetActivePane() const { return m_activePane; }
    // The pane the main window's commands act on: the left one while the sound library is
    // active.
    CLibrarianCtrl& GetActiveLibrarian() const { return m_activePane == 1 ? m_right : m_left; }
    // The sound library beside the pages becomes the active pane.
    void ActivateSoundLibrary();
    // Only the active pane's list keeps its files selected when its rows are rebuilt; with
    // the sound library active both lists stay as they are.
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
    void NotifyActivePane();
    void OnListSelected(wxCommandEvent& event);
    void OnPaneChanged(wxCommandEvent& event);
    void OnListRefresh(wxCommandEvent& event);
    void OnLibrarianActivated(wxCommandEvent& event);
    void OnLibrarianRelay(wxCommandEvent& event);
    void OnReplaceWithFile(wxCommandEvent& event);

    wxWindow& m_page;
    CLibrarianCtrl& m_left;
    CLibrarianCtrl& m_right;
    CPageCommands& m_commands;
    CPageProgress& m_report;
    int m_activePane = 0;
};

} // namespace Orsk::FileManager::View
