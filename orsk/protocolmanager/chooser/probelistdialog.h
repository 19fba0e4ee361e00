#pragma once

#include <memory>
#include <vector>

#include <wx/dialog.h>

#include "orsk/protocolmanager/portmanager/probechooser.h"

class wxButton;
class wxListCtrl;
class wxListEvent;

namespace Orsk::ProtocolManager {

// The "Connect Instrument" chooser: one row per probed instrument (the connected one bold
// and selected, those that cannot be taken light grey), OK enabled while exactly one
// usable row is selected, and Cancel. It stays on top and is hidden until shown.
class CProbeListDialog : public wxDialog, public IProbeChooser {
    wxDECLARE_DYNAMIC_CLASS(CProbeListDialog);

public:
    // No window and no controls.
    CProbeListDialog() = default;
    CProbeListDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CProbeListDialog() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    void SetProbeDialog(IProbeDialog* listener) override { m_listener = listener; }
    void ClearRows() override;
    void AddRow(const SProbeListRow& row) override;
    int RunModal() override { return ShowModal(); }
    void EndChooser() override { Show(false); }
    bool IsChooserShown() const override { return IsShown(); }

    wxListCtrl* GetList() const { return m_list; }
    // The row of a list item.
    const SProbeListRow& GetRow(long item) const;

private:
    void CreateControls();
    int CountSelectedUsable() const;
    // The row of the first selected item; null when none is selected.
    const SProbeListRow* FirstSelected() const;
    void ChooseFirstSelected();
    void FitColumn();

    void OnSelectionChanged(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    wxListCtrl* m_list = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
    std::vector<std::unique_ptr<SProbeListRow>> m_rows;
    IProbeDialog* m_listener = nullptr;
};

// Has the several-instrument port manager make its chooser as this dialog.
void InstallProbeListDialog();

} // namespace Orsk::ProtocolManager
