#pragma once

#include <vector>

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"
#include "orsk/protocol/filetransfer/file.h"

class wxBoxSizer;
class wxStaticText;

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::View {

class CPnlInfo;

// The side pane that describes the selected instrument files: one information panel per
// file, at most ten. Panels are kept, hidden when not used. While the pane is on screen they
// are made ahead, one each time the window is idle: made all at once, the ten of a first
// large selection held the window up for longer than a gesture may take.
class CInspector : public wxScrolled<wxPanel> {
public:
    static constexpr size_t kMaxPanels = 10;

    CInspector(wxWindow* parent, wxWindowID id);

    // The commands whose live partitions the inspector reads; null: none connected.
    void SetFileManager(ICommandEx* source) { m_fileManager = source; }
    // A page's features: its nouns and what its files tell; the partitions' icons are
    // looked up again.
    void SetFeatures(const SPartitionFeatures& features);
    // Shows the files at the locations, in order, up to the first location that holds none.
    void ShowSelection(const std::vector<Protocol::FileTransfer::SFileLocation>& locations);

    // The panels in use, in display order.
    std::vector<CPnlInfo*> GetShownPanels() const;
    wxString GetNoSelectionText() const;
    bool IsNoSelectionShown() const;

private:
    void OnSize(wxSizeEvent& event);
    void OnIdle(wxIdleEvent& event);
    // One more panel, hidden, at the end of the panels.
    CPnlInfo& AddPanel();

    ICommandEx* m_fileManager = nullptr;
    SPartitionFeatures m_features;
    wxBoxSizer* m_panelSizer = nullptr;
    wxStaticText* m_noSelectionText = nullptr;
    std::vector<CPnlInfo*> m_panels;
};

} // namespace Orsk::FileManager::View
