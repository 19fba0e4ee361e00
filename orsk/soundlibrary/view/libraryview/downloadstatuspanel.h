#pragma once

#include <vector>

#include <wx/panel.h>
#include <wx/timer.h>

class wxButton;
class wxListCtrl;

namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

namespace Orsk::SoundLibrary::View {

struct SDownloadRow;

// The "Downloads" pane: every file the library fetches or has fetched, and its way on to the
// instrument, newest first. It copies the library's list on the GUI thread through a timer
// of its own, which goes with the panel; nothing else tells it of changes.
class CDownloadStatusPanel : public wxPanel {
public:
    enum {
        ID_LIST = 30003,
        ID_TIMER = 0,
    };
    static constexpr int kRefreshMs = 200;

    // The library is not owned and outlives the panel.
    CDownloadStatusPanel(wxWindow* parent, CSoundLibrary* library, wxWindowID id = wxID_ANY,
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                         long style = wxTAB_TRAVERSAL);
    ~CDownloadStatusPanel() override;

    // Rewrites the rows from a copy of the library's list and arms the next refresh.
    void Refresh();
    // "Clear Finished": the library forgets the finished entries; the rows are rebuilt.
    void ClearFinished();

    wxListCtrl* GetList() const { return m_list; }
    wxButton* GetClearButton() const { return m_clearButton; }
    wxTimer& GetTimer() { return m_timer; }

private:
    void AddColumns();
    void FitStatusColumn(const std::vector<SDownloadRow>& rows);
    void OnTimer(wxTimerEvent& event);

    wxListCtrl* m_list = nullptr;
    wxButton* m_clearButton = nullptr;
    CSoundLibrary* m_soundLibrary;
    wxTimer m_timer;

    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::SoundLibrary::View
