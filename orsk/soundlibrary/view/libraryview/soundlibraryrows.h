#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <wx/string.h>
#include <wx/timer.h>

#include "orsk/soundlibrary/view/libraryviewmodel/rowlook.h"
#include "orsk/soundlibrary/view/libraryviewmodel/soundlibrarylist.h"

class wxListEvent;
class wxListView;
class wxWindow;

namespace Orsk::SoundLibrary::View {

// The library pane's list: the list control, the items it shows, their columns, the order a
// click on a header asks for, and each row's look from what the pane says of the row's
// selected file. A row whose file downloads is shown again by the status timer, whose events
// go to the pane that owns the list. GUI thread only.
class CSoundLibraryRows {
public:
    // What the library, the cache and the pending transfers say about a file.
    using RowFacts = std::function<SRowFacts(const wxString& url)>;

    static constexpr int kStatusRefreshMs = 200;

    // The list is made on the parent, which also receives the timer's events under timerId.
    CSoundLibraryRows(wxWindow* parent, wxWindowID listId, int timerId, RowFacts facts);
    ~CSoundLibraryRows();

    CSoundLibraryRows(const CSoundLibraryRows&) = delete;
    CSoundLibraryRows& operator=(const CSoundLibraryRows&) = delete;

    // The column of the size description is as wide as its text or hidden.
    void CreateColumns(bool sizeDescription);
    // Clears the list and shows every item of GetItems() in its place, with the columns.
    void ShowItems(bool sizeDescription);
    // Shows every row's state again (cache, instrument, download).
    void RefreshStates();
    // Shows the item's selected file in its row, and every row's state again.
    void ShowSelectedFile(std::size_t item);

    // The items of the selected rows, in row order.
    std::vector<std::size_t> GetSelectedItems() const;
    void SelectAll(bool select);

    CSoundLibraryList& GetItems() { return m_items; }
    const CSoundLibraryList& GetItems() const { return m_items; }
    wxListView* GetList() const { return m_list; }
    wxTimer& GetStatusTimer() { return m_statusTimer; }

private:
    void InsertRow(std::size_t index);
    void UpdateRowState(long row);
    void OnHeaderClick(wxListEvent& event);

    static int wxCALLBACK CompareRows(wxIntPtr a, wxIntPtr b, wxIntPtr rows);

    wxListView* m_list;
    RowFacts m_facts;
    CSoundLibraryList m_items;
    SSortOrder m_sort;
    wxTimer m_statusTimer;
};

} // namespace Orsk::SoundLibrary::View
