#pragma once

#include <functional>

#include <wx/string.h>

#include "orsk/delegate/delayed.h"

class wxCommandEvent;
class wxKeyEvent;
class wxSearchCtrl;
class wxSizer;
class wxWindow;

namespace Orsk::SoundLibrary::View {

// The library pane's title row: its icon, its title and the search field. The list is built
// again once the search text has rested for a moment, so that typing a word does not rebuild
// it for every letter; Escape clears the text. GUI thread only.
class CSoundLibrarySearch {
public:
    static constexpr int kSearchDelayMs = 250;

    // The row's windows are made on the parent; rebuild is called after the pause.
    CSoundLibrarySearch(wxWindow* parent, wxWindowID searchId, std::function<void()> rebuild);
    ~CSoundLibrarySearch();

    CSoundLibrarySearch(const CSoundLibrarySearch&) = delete;
    CSoundLibrarySearch& operator=(const CSoundLibrarySearch&) = delete;

    // The row, for the pane's sizer, which takes it over.
    wxSizer* GetRow() const { return m_row; }
    wxSearchCtrl* GetSearch() const { return m_search; }
    wxString GetText() const;
    // The delayed rebuild, for tests that make it run now.
    Delegate::CDelayedBase& GetDelayedRebuild() { return m_delayedRebuild; }

private:
    void OnText(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    Delegate::CDelayed<void()> m_delayedRebuild;
    wxSizer* m_row = nullptr;
    wxSearchCtrl* m_search = nullptr;
};

} // namespace Orsk::SoundLibrary::View
