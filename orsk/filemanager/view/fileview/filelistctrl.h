#pragma once

#include <memory>
#include <vector>

#include <wx/listctrl.h>

#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/filelistmodel/rowlookup.h"
#include "orsk/filemanager/view/fileview/ifilelistrows.h"
#include "orsk/filemanager/view/fileview/irecvdropcontrol.h"

namespace Orsk::FileManager::View {

class CAutoSelect;
class CFileListCommands;
class CFileListSelection;
class CLibrarianDropTarget;
class CRowDrag;
class CRowLooks;
class IFileListCtrl;
class IParentDragDrop;

// The list of the instrument files of one partition, in the middle of a librarian pane: a
// virtual report list that asks its model for the cells and looks of the rows it shows.
// In organize mode it shows every location of the shown banks, empty ones included, and
// accepts drops on rows. Its owner feeds it the partition's files and calls Rebuild
// whenever they, the bank choice, the search or the mode change. Its selection, Auto
// Select, its keys and context menu, and the drag of its rows are objects of their own.
class CFileListCtrl : public wxListView, public IRecvDropControl, public IFileListRows {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using CFile = Protocol::FileTransfer::CFile;
    using CFileMap = Protocol::FileTransfer::CFileMap;

    using IFileListRows::kListId;

    // The owner outlives the list.
    CFileListCtrl(IFileListCtrl* owner, wxWindow* parent, wxWindowID id = kListId,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxLC_REPORT | wxLC_VIRTUAL);
    ~CFileListCtrl() override;

    bool Enable(bool enable = true) override;
    virtual void RefreshRow(long row);
    virtual void RefreshRows(long first, long last);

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
    wxString GetStatusText(const CItem& row) { return m_model->GetStatusText(row); }
    void SetQueueMode(bool on);
    bool IsQueueMode() const { return m_model->IsQueueMode(); }
    // The percent done (0 to 100) of the file on its way to the instrument, for its row.
    void ShowTransferPercent(double percent);
    void SortByColumn(int column);
    void SortByStatus();
    int GetSortColumn() const { return m_model->GetSortColumn(); }
    void SetBankOrder(const uint32_t* banks, int count) { m_model->SetBankOrder(banks, count); }
    bool HasBankOrder() const { return m_model->HasBankOrder(); }
    int MapBank(int index) const { return m_model->MapBank(index); }
    bool HasMultiLocationFiles() const { return m_model->HasMultiLocationFiles(); }
    bool FindRowItem(const SFileLocation& where, CItem*& row) const { return View::FindRowItem(*m_model, where, row); }
    bool IsMultiLocationHeadAt(const SFileLocation& where) const { return View::IsMultiLocationHeadAt(*m_model, where); }
    bool IsContinuationAt(const SFileLocation& where) const { return View::IsContinuationAt(*m_model, where); }
    CFileListModel& GetModel() const override { return *m_model; }

    wxListView& GetListWindow() override { return *this; }
    CFileListSelection& GetSelection() override { return *m_selection; }
    const CFileListSelection& GetSelection() const { return *m_selection; }
    CAutoSelect& GetAutoSelect() override { return *m_autoSelect; }
    const CFileListCommands& GetCommands() const { return *m_commands; }
    const CRowDrag& GetRowDrag() const { return *m_rowDrag; }

    // Drops.
    void SetParentDragDrop(IParentDragDrop* parent) { m_parentDragDrop = parent; }
    void ClearDropHighlight();

    // The drop side (client coordinates of the rows).
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    void OnLeave() override;
    wxDragResult OnDropFiles(wxCoord x, wxCoord y, const wxFileDataObject& files, wxDragResult suggested) override;
    wxDragResult OnDropIDs(wxCoord x, wxCoord y, const IDListDataObject& ids, wxDragResult suggested) override;

    long HitRow(wxCoord x, wxCoord y) const override;
    wxWindow* GetRowsWindow() const override;
    wxFont GetRowFont(long row) const override;

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    void UpdateSortIndicators();
    void RefreshAllRows();
    SFileLocation DropTarget(long row) const;
    void BindEvents();
    void OnHeaderClick(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnColumnBeginDrag(wxListEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnColumnEndDrag(wxListEvent& event);
    // Narrows the columns before Status where the list is too narrow to show the Status
    // column's start, and widens them again, up to the widths wanted, where it is wide enough.
    void FitStatusColumn();

    // At 96 DPI: the names keep room for a short name and the other columns for their
    // titles' start; the Status column shows its states ("Downloading... (100%)", bold) whole.
    static constexpr int kNameMinWidth = 110;
    static constexpr int kOtherMinWidth = 60;
    static constexpr int kStatusShownWidth = 180;

    IFileListCtrl* m_owner;
    long m_style;
    IParentDragDrop* m_parentDragDrop = nullptr;
    CLibrarianDropTarget* m_dropTarget;  // owned by the window it is installed on
    std::unique_ptr<CFileListModel> m_model;
    std::unique_ptr<CRowLooks> m_looks;
    std::unique_ptr<CFileListSelection> m_selection;
    std::unique_ptr<CAutoSelect> m_autoSelect;
    std::unique_ptr<CFileListCommands> m_commands;
    std::unique_ptr<CRowDrag> m_rowDrag;
    // The widths the user gave the columns by dragging, -1 for those left as they came.
    std::vector<int> m_wantedWidths;
};

} // namespace Orsk::FileManager::View
