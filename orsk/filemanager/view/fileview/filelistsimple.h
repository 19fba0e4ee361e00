#pragma once

#include <map>
#include <optional>
#include <vector>

#include <wx/bmpbndl.h>
#include <wx/font.h>
#include <wx/listctrl.h>

#include "orsk/filemanager/view/viewrecords/eicon.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::View {

// A small report list of instrument files, rebuilt from scratch for each listing: the files
// a file depends on, the files that use it, or all files of a partition. Each row keeps its
// own copy of the file's location: the live partitions may be refreshed while the list is
// shown (under a modal dialog, say), so a row never points into them. GUI thread only.
class CFileListSimple : public wxListView {
public:
    // What the list is for: a choice of one row, a choice of several, or the info panel's
    // display-only list, sized to its rows and hidden when empty.
    enum EListMode : int {
        MODE_SINGLE_SELECTION = 0,
        MODE_INFO_PANEL = 1,
        MODE_MULTIPLE_SELECTION = 2,
    };

    struct SListOptions {
        explicit SListOptions(EListMode mode) : m_mode(mode) {}

        EListMode m_mode;
        bool m_showBank = true;
        bool m_showSize = false;
        bool m_showCategory = false;
        bool m_showInfo = false;
    };

    // The listings of ShowDependencies.
    enum EListing : int {
        LIST_DEPENDENCIES = 0,
        LIST_USERS = 1,
        LIST_NOTHING = 2,
    };

    enum EColumn : int {
        COLUMN_ICON = 0,
        COLUMN_SLOT,
        COLUMN_BANK,
        COLUMN_LOCATION,
        COLUMN_NAME,
        COLUMN_SIZE,
        COLUMN_CATEGORY,
        COLUMN_INFO,
        COLUMN_COUNT,
    };

    CFileListSimple(wxWindow* parent, wxWindowID id, const wxSize& size, const SListOptions& options,
                    const wxFont& font);

    void ShowDependencies(const Protocol::FileTransfer::CFile& file, ICommandEx& source, EListing listing);
    void ShowPartitionFiles(ICommandEx& source, int partition);

    int GetDependencyCount() const { return m_count; }
    bool HasError() const { return m_error; }
    bool IsFilled() const { return m_filled; }
    bool HasSelection() const { return GetSelectedItemCount() > 0; }
    // The location of the first selected row's file; empty without a selection or for a row
    // that shows no file.
    std::optional<Protocol::FileTransfer::SFileLocation> GetSelectedItem() const;
    // The locations of every selected row that shows a file, in row order.
    std::vector<Protocol::FileTransfer::SFileLocation> GetSelectedLocations() const;
    // Selects exactly the rows whose files are at the locations.
    void SelectLocations(const std::vector<Protocol::FileTransfer::SFileLocation>& locations);
    // Whether a row stands out as a problem (a dependency that is not on the instrument).
    bool IsHighlighted(long row) const;
    // The icon a row shows; none for a row the list does not have.
    std::optional<EIcon> GetRowIcon(long row) const;

    // The icon of the connected model's partition, from 32 pixels up.
    static wxBitmapBundle GetPartitionIcon(int partition);
    // The partitions' icons as the lists found them, shared by every list and the inspector
    // (which empties it when it takes a page's features).
    static std::map<int, EIcon>& GetIconCache();
    static EIcon IconFor(int partition);

private:
    struct SRow {
        std::optional<Protocol::FileTransfer::SFileLocation> location;
        bool highlighted = false;
        EIcon icon = ICON_EMPTY;
    };

    void Begin();
    void AddRow(EIcon icon, const wxString (&texts)[COLUMN_COUNT],
                const std::optional<Protocol::FileTransfer::SFileLocation>& location, bool highlighted);
    void FinishLayout(EListing listing);
    void ListDependencies(const Protocol::FileTransfer::CFile& file, ICommandEx& source);
    void ListUsers(const Protocol::FileTransfer::CFile& file, ICommandEx& source);

    bool m_filled = false;
    bool m_error = false;
    bool m_showSlotColumn = false;
    int m_count = 0;
    SListOptions m_options;
    wxFont m_font;
    wxString m_slotTitle = "Slot";
    std::vector<SRow> m_rows;
};

} // namespace Orsk::FileManager::View
