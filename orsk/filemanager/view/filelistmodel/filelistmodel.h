#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/view/filelistmodel/citem.h"
#include "orsk/filemanager/view/filelistmodel/crowtextcache.h"
#include "orsk/filemanager/view/filelistmodel/drophighlight.h"
#include "orsk/filemanager/view/filelistmodel/filelistcolumns.h"
#include "orsk/filemanager/view/filelistmodel/irowstatussource.h"
#include "orsk/filemanager/view/filelistmodel/rowstatustexts.h"
#include "orsk/filemanager/view/filelistmodel/sfilelistsetup.h"
#include "orsk/filemanager/view/filelistmodel/sitemsorter.h"
#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"

namespace Orsk::Protocol::FileTransfer {
class CFileMap;
}

namespace Orsk::FileManager::View {

class IFileListOwner;

// What an instrument file list shows, without the window: its rows built from the
// partition's files (one per file, three continuation rows for a file of four locations,
// and in organize mode one per empty location of the shown banks), the text of every
// cell, the look of every row, the status texts and the row order. The list control asks
// it for the rows it draws; everything here is plain data and can be checked without a
// display.
class CFileListModel : public IRowStatusSource {
public:
    using CFile = Protocol::FileTransfer::CFile;
    using CFileMap = Protocol::FileTransfer::CFileMap;
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    // The files a list shows, in location order; the records belong to the caller.
    using ShownFiles = std::vector<const CFile*>;

    // The look of a row; the control maps each to its colours and font.
    enum ERowLook {
        LOOK_NORMAL = 0,
        LOOK_DISABLED = 1,
        LOOK_HIGHLIGHT = 2,          // drop target, or part of the current selection
        LOOK_ERROR = 3,              // the instrument reports a fault with the file
        LOOK_MISSING_DEPENDENCY = 4,
        LOOK_TRANSFER = 5,           // in transfer in the download-queue view
        LOOK_QUEUE = 6,              // other files of the download-queue view
    };

    static constexpr uint32_t kMaxBankLocations = 1024;

    explicit CFileListModel(IFileListOwner& owner);
    CFileListModel(const CFileListModel&) = delete;
    CFileListModel& operator=(const CFileListModel&) = delete;
    ~CFileListModel() override;

    void SetSetup(const SFileListSetup& setup) { m_setup = setup; }
    const SFileListSetup& GetSetup() const { return m_setup; }
    void SetFeatures(const SPartitionFeatures& features) { m_features = features; }
    const SPartitionFeatures& GetFeatures() const { return m_features; }
    IFileListOwner& GetOwner() const { return m_owner; }

    // A disabled list shows file states only and keeps no status texts, nor re-sorts by
    // them. Enabling drops the cached cell texts. True when a re-sort by status was due and
    // has been done.
    bool SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    // Builds every row anew from the files (in the map's order, which is location
    // order). Empty locations are shown in organize mode unless a filter is active;
    // switching to them sorts by location. Rows sorted by status in a disabled list stay
    // unsorted until the list is next enabled, so that a running transfer does not
    // reshuffle them.
    void Rebuild(const ShownFiles& files, bool organize, bool filtered);
    // Every file of the map.
    void Rebuild(const CFileMap& files, bool organize, bool filtered) { Rebuild(EveryFile(files), organize, filtered); }
    static ShownFiles EveryFile(const CFileMap& files);
    bool IsOrganizeMode() const { return m_organizeMode; }
    bool IsResortPending() const { return m_resortPending; }
    bool ShowsEmpty() const { return m_showEmpty; }

    size_t GetRowCount() const { return m_sorter.RowCount(); }
    // The row shown at an index; the index must be below the row count.
    CItem& Row(size_t index) const { return *m_sorter.Row(static_cast<uint32_t>(index)); }

    // The cell's text, worked out once and cached: "err item" for a row beyond the rows,
    // "err col" for a column beyond the columns.
    wxString GetCellText(long row, long column);
    wxString GetStatusText(const CItem& row) override;
    ERowLook GetRowLook(long row);
    void InvalidateStatusTexts();
    void InvalidateTexts() { m_textCache.InvalidateAll(); }
    void InvalidateRowTexts(size_t row) { m_textCache.InvalidateRow(row); }

    // Sorting: the same column again reverses the direction. SortByStatus always ends in
    // descending status order.
    void SortByColumn(int column);
    void SortByStatus();
    void Resort();
    int GetSortColumn() const { return m_sorter.GetKind(); }
    int GetSortDirection() const { return m_sorter.GetDescending(); }
    SItemSorter& GetSorter() { return m_sorter; }

    // The download-queue view: transfer states, rows in transfer first; its end brings back
    // the order it replaced. True when the rows were re-sorted or the view changed, so the
    // control is to redraw.
    bool SetQueueMode(bool on);
    bool IsQueueMode() const { return m_queueMode; }
    bool IsQueueResetPending() const { return m_queueResetPending; }

    void SetBankOrder(const uint32_t* banks, int count);
    bool HasBankOrder() const { return m_sorter.IsBankOrderEnabled(); }
    int MapBank(int index) const;

    // Replaces the row of a changed file; its row, or -1 when the list has none.
    long UpdateFile(const CFile& file);
    // The percent done (0 to 100, whole percents rounded down as the bar rounds them) of the
    // file being downloaded, for the rows whose file is; the rows whose text changed.
    std::vector<long> SetTransferPercent(double percent);
    bool HasMultiLocationFiles() const { return m_features.modelFlag6; }

    // Which columns are shown, their widths and titles.
    const CFileListColumns& GetColumns() const { return m_columns; }
    // The rows shown as the target of a drag.
    CDropHighlight& GetDropHighlight() { return m_dropHighlight; }

private:
    // A row for the file or the empty location, owned by the model: one of the last
    // listing's rows when any is left.
    CItem* NewRow(const CFile& file);
    CItem* NewRow(const SFileLocation& where);
    void AddFileRows(const ShownFiles& files, std::vector<CItem*>& rows);
    void AddEmptyRows(std::vector<CItem*>& rows);
    wxString MakeCellText(const CItem& row, int column);

    IFileListOwner& m_owner;
    SFileListSetup m_setup;
    SPartitionFeatures m_features;
    bool m_enabled = true;
    bool m_organizeMode = false;
    bool m_showEmpty = false;
    bool m_queueMode = false;
    bool m_queueResetPending = false;
    bool m_resortPending = false;
    // The order the download-queue view replaced, taken up again when it ends.
    struct SSort {
        int kind = 0;
        int descending = 0;
    } m_sortBeforeQueue;
    CDropHighlight m_dropHighlight;
    std::vector<std::unique_ptr<CItem>> m_items;  // in location order
    // The rows of the last listing not yet taken up again by the one being built.
    std::vector<std::unique_ptr<CItem>> m_spareItems;
    SItemSorter m_sorter;
    CRowTextCache m_textCache;
    CFileListColumns m_columns;
    CRowStatusTexts m_statusTexts;
};

} // namespace Orsk::FileManager::View
