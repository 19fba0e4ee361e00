#pragma once

#include <memory>

#include <wx/timer.h>

class wxListView;

namespace Orsk::FileManager::View {

class CFileListModel;
class CFileListSelection;

// Auto Select of an instrument file list: while it is on, arrow keys ask the list's owner,
// after a short delay, to select on the instrument the file selected by then. Only the last
// key of a quick series counts: each one starts the delay again.
class CAutoSelect {
public:
    static constexpr int kDelayMs = 333;

    // Hears the timer events of the list; the list, its selection and its model outlive
    // Auto Select.
    CAutoSelect(wxListView& list, const CFileListSelection& selection, const CFileListModel& model);
    CAutoSelect(const CAutoSelect&) = delete;
    CAutoSelect& operator=(const CAutoSelect&) = delete;
    ~CAutoSelect();

    void SetOn(bool on) { m_on = on; }
    // Replaces the one-shot timer (tests fire it themselves); Auto Select owns it.
    void SetTimer(std::unique_ptr<wxTimer> timer);
    // An arrow key was pressed: starts the delay when there is a row to move to.
    void Start(bool down);

private:
    // The delay has run out.
    void OnTimer(wxTimerEvent& event);

    wxListView& m_list;
    const CFileListSelection& m_selection;
    const CFileListModel& m_model;
    bool m_on = false;
    std::unique_ptr<wxTimer> m_timer;
};

} // namespace Orsk::FileManager::View
