#pragma once

#include <memory>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "orsk/protocol/filetransfer/file.h"

class wxSearchCtrl;

namespace Orsk::FileManager::View {

class IPaneHost;
struct SPaneServices;

// The search field of a librarian pane: a moment after the typing stops, the pane lists
// only the files whose name, category or status contains the text, and the status bar
// counts them. Emptied by Escape or its clear button, the field lists every file at once.
class CPaneSearch {
public:
    static constexpr wxWindowID kId = 30005;
    static constexpr int kDelayMs = 250;

    // Makes the field, a child of the pane.
    CPaneSearch(IPaneHost& host, const SPaneServices& services);
    ~CPaneSearch();

    wxSearchCtrl& GetCtrl() const { return *m_ctrl; }
    // Replaces the delay's timer (tests fire it themselves); the pane owns it.
    void SetTimer(std::unique_ptr<wxTimer> timer);
    // Focuses the field, its text selected.
    void Find();
    // The text searched for, in lower case.
    wxString GetText() const;
    // Whether the file's name, category or status contains the text (lower case).
    bool Matches(const Protocol::FileTransfer::CFile& file, const wxString& text) const;

private:
    static constexpr int kTimerId = 1;

    void OnText(wxCommandEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void Clear();
    // Lists the files the text lets through and counts them on the status bar.
    void Apply();

    IPaneHost& m_host;
    const SPaneServices& m_services;
    wxSearchCtrl* m_ctrl;
    std::unique_ptr<wxTimer> m_timer;
    // The status bar shows the count of matches.
    bool m_active = false;
};

} // namespace Orsk::FileManager::View
