#pragma once

#include <memory>
#include <vector>

#include <wx/listctrl.h>
#include <wx/timer.h>

#include "orsk/filelistmodel/filelistmodel.h"
#include "orsk/fileview/irecvdropcontrol.h"
#include "orsk/filelistmodel/smenuitem.h"

namespace Orsk::FileManager::View {

class CLibrarianDropTarget;
class IFileListCtrl;
class IParentDragDrop;

// The list of the instrument files of one partition, in the middle of a librarian pane: a
// virtual report list that asks its model for the cells and looks of the rows it shows.
// In organize mode it shows every location of the shown banks, empty ones included, and
// accepts drops on rows. Its owner feeds it the partition's files and calls Rebuild
// whenever they, the bank choice, the search or the mode change.
class CFileListCtrl : public wxListView, public IRecvDropControl {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using CFile = Protocol::FileTransfer::CFile;
    using CFileMap = Protocol::FileTransfer::CFileMap;

    static constexpr wxWindowID kListId = 30001;

    // The owner outlives the list.
    CFileListCtrl(IFileListCtrl* owner, wxWindow* parent, wxWindowID id = kListId,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxLC_REPORT | wxLC_VIRTUAL);
    ~CFileListCtrl() override;

    bool Enable(bool enable = true) override;
    virtual void RefreshRow(long row);
    virtual void RefreshRows(long first, long last);
    // Auto Select's delay has run out: the owner selects on the instrument what is
    // selected by now.
    virtual void OnTimer(wxTimerEvent& event);

    void SetSetup(const SFileListSetup& setup) { m_model->SetSetup(setup); }
    void SetFeatures(const SPartitionFeatures& features) { m_model->SetFeatures(features); }
    // One column per title; with as many columns as titles, shown columns keep the width
    // the user gave them.
    void SetupColumns(const wxArrayString& titles);
    // Rebuilds every row; the selected files stay selected when the list keeps its
    // selection, else the scroll position is kept.
    void Rebuild(const wxArrayString& titles, const CFileListModel::ShownFiles& files, bool organize, bool filtered);
    // Every file of the map.
    void Rebuild(const wxArrayString& titles, const CFileMap& files, bool organize, bool filtered);
    void UpdateFile(const CFile& file);
    void InvalidateStatusTexts() { m_model->InvalidateStatusTexts(); }
    wxString GetStatusText(const CItem& row) { return m_model->GetStatusText(row); }
    void SetQueueMode(bool on);
    bool IsQueueMode() const { return m_model->IsQueueMode(); }
    void SetKeepSelection(bool keep) { m_keepSelection = keep; }
    bool IsKeepSelection() const { return m_keepSelection; }
    void SortByColumn(int column);
    void SortByStatus();
    int GetSortColumn() const { return m_model->GetSortColumn(); }
    void SetBankOrder(const uint32_t* banks, int count) { m_model->SetBankOrder(banks, count); }
    bool HasBankOrder() const { return m_model->HasBankOrder(); }
    int MapBank(int index) const { return m_model->MapBank(index); }
    bool HasMultiLocationFiles() const { return m_model->HasMultiLocationFiles(); }
    bool FindRowItem(const SFileLocation& where, CItem*& row) const { return m_model->FindRowItem(where, row); }
    bool IsMultiLocationHeadAt(const SFileLocation& where) const { return m_model->IsMultiLocationHeadAt(where); }
    bool IsContinuationAt(const SFileLocation& where) const { return m_model->IsContinuationAt(where); }
    CFileListModel& GetModel() const { return *m_model; }

    // Selection.
    void GetSelectedRows(std::vector<long>& rows) const;
    // The selected rows that hold a file, continuation rows left out, in row order.
    void GetSelectedFileLocations(std::vector<SFileLocation>& locations) const;
    // The selection becomes the rows of these locations, with one notification for the
    // whole change.
    void ReselectLocations(const std::vector<SFileLocation>& locations);
    // Sets the rows selected, the last of them focused, or clears their selection; brings
    // the given rows into view.
    void SelectRows(const std::vector<long>& rows, bool select);
    // Select or deselect every row with one notification, for the last row.
    void SelectAll();
    void DeselectAll();
    // Reverses every row's selection with one notification.
    void InvertSelection();
    // Every selected row, empty and continuation rows included.
    void GetSelectedLocations(std::vector<SFileLocation>& locations) const;
    uint64_t GetSelectedStorageSize() const;
    bool CanDeleteSelection() const;
    bool CanRelinkSelection() const;
    bool CanReplaceSelection() const;
    // Arrow keys then ask the owner, after a short delay, to select the file on the
    // instrument.
    void SetAutoSelect(bool on) { m_autoSelect = on; }
    static constexpr int kAutoSelectDelayMs = 333;
    // Replaces Auto Select's one-shot timer (tests fire it themselves); the list owns it.
    void SetAutoSelectTimer(std::unique_ptr<wxTimer> timer);
    // The context menu for the present selection.
    std::vector<SMenuItem> BuildContextMenu() const;
    // The drag data of the selected files, or null with the reason in refusal.
    std::unique_ptr<IDListDataObject> MakeDragData(wxString& refusal) const;
    // What the pointer shows during a drag of the selection: the file's name, or how many.
    wxString DragLabel() const;

    // Drags.
    bool IsDragging() const { return m_isDragging; }
    int GetDragCount() const { return m_dragCount; }
    void SetParentDragDrop(IParentDragDrop* parent) { m_parentDragDrop = parent; }
    void ClearDropHighlight();

    // The drop side (client coordinates of the rows).
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    void OnLeave() override;
    wxDragResult OnDropFiles(wxCoord x, wxCoord y, const wxFileDataObject& files, wxDragResult suggested) override;
    wxDragResult OnDropIDs(wxCoord x, wxCoord y, const IDListDataObject& ids, wxDragResult suggested) override;

    // The row under a point of the rows' window, -1 for none.
    long HitRow(wxCoord x, wxCoord y) const;
    // The window that shows the rows, below the header.
    wxWindow* GetRowsWindow() const;

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    void ApplyPalette();
    void UpdateSortIndicators();
    void RefreshAllRows();
    SFileLocation DropTarget(long row) const;
    void BindEvents();
    void Post(wxEventType type, int value);
    void Send(wxEventType type, int value);
    void NotifySelection(bool selected, long row);
    // The selection becomes these rows, told to the owner once; hadSelection says whether
    // the owner knew of a selection before, to hear that it is gone.
    void ReplaceSelection(const std::vector<long>& rows, bool hadSelection);
    int SelectRelatedRows();
    void StartAutoSelect(bool down);
    void ShowContextMenu(const wxPoint& position);
    // The label of a relink entry: the text of the first selected file's dependency in the
    // slot.
    wxString DependencyItemText(const std::vector<long>& selected, int slot) const;
    void ShowMoveRefusal(const wxString& text);
    void OnHeaderClick(wxListEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnDeferredSelect(wxCommandEvent& event);
    void OnDeferredDeselect(wxCommandEvent& event);
    void OnBeginDrag(wxListEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnColumnBeginDrag(wxListEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    IParentDragDrop* m_parentDragDrop = nullptr;
    bool m_isDragging = false;
    int32_t m_dragCount = 0;
    bool m_keepSelection = true;
    // While set, selection changes made by the list itself tell no one.
    bool m_quietSelection = false;
    wxItemAttr m_attrError;
    wxItemAttr m_attrMissingDependency;
    wxItemAttr m_attrTransfer;
    wxItemAttr m_attrQueue;
    wxItemAttr m_attrNormal;
    wxItemAttr m_attrHighlight;
    wxItemAttr m_attrDisabled;
    std::unique_ptr<wxItemAttr> m_attrCurrent;
    IFileListCtrl* m_owner;
    long m_savedTopRow = 0;
    CLibrarianDropTarget* m_dropTarget;  // owned by the window it is installed on
    long m_style;
    bool m_refusalCapture = false;
    bool m_autoSelect = false;
    std::unique_ptr<wxTimer> m_autoSelectTimer;
    long m_autoSelectRow = kNoAutoSelectRow;
    std::unique_ptr<CFileListModel> m_model;

    static constexpr long kNoAutoSelectRow = 0xFFFFFF;
};

} // namespace Orsk::FileManager::View
