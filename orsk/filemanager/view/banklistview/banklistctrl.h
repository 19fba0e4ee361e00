#pragma once

#include <vector>

#include <wx/listctrl.h>

#include "orsk/filemanager/view/banklist/bankrows.h"

namespace Orsk::Protocol::FileTransfer {
class CFileMap;
struct SPartitionInfo;
}

namespace Orsk::FileManager::View {

class IBankSelectionCallback;

// The narrow list from which the user picks the bank (or, in a single-bank sound
// partition, the sound category) that a librarian shows. Listeners are told the row the
// user selects, and the current bank on every fill. GUI thread only.
class CBankListCtrl : public wxListCtrl {
public:
    static constexpr int kId = 30006;

    explicit CBankListCtrl(wxWindow* parent);

    // Not owned; told in the order they were added.
    void AddCallback(IBankSelectionCallback* callback) { m_callbacks.push_back(callback); }
    void ClearCallbacks() { m_callbacks.clear(); }

    // Shows the partition's banks (rebuilt only when the files per bank changed), selects
    // the current bank's row and tells the listeners the current bank, even one that selects
    // no row. The sound library's banks of the partition's kind give the category rows.
    void Fill(const Protocol::FileTransfer::SPartitionInfo& partition, const Protocol::FileTransfer::CFileMap& files,
              int currentBank);
    // The same with the library's banks given.
    void Fill(const Protocol::FileTransfer::SPartitionInfo& partition, const Protocol::FileTransfer::CFileMap& files,
              int currentBank, const std::vector<CBankRows::SLibraryBank>& libraryBanks);

    const CBankRows& GetRows() const { return m_rows; }

private:
    void SetupColumn(const wxString& title);
    void OnSelected(wxListEvent& event);
    void OnSize(wxSizeEvent& event);

    CBankRows m_rows;
    std::vector<IBankSelectionCallback*> m_callbacks;
    // A fill selects the current bank's row itself; that selection tells no one twice.
    bool m_filling = false;
};

} // namespace Orsk::FileManager::View
