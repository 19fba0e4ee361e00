#pragma once

#include <wx/panel.h>

#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"
#include "orsk/protocol/filetransfer/file.h"

class wxStaticBitmap;
class wxStaticText;

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::View {

class CFileListSimple;

// One file in the inspector: its name, a summary line, and the instrument files it uses or
// that use it.
class CPnlInfo : public wxPanel {
public:
    CPnlInfo(wxWindow* parent, wxWindowID id, const Protocol::FileTransfer::CFile& file, ICommandEx& source,
             const SPartitionFeatures& features);
    // A panel that shows no file yet: made ahead of the selection it will show.
    CPnlInfo(wxWindow* parent, wxWindowID id);

    // Shows the file: its name, its list and the summary that counts it. The panel lays
    // itself out; whoever holds it lays out the panels around it, once for all it fills.
    void ShowFile(const Protocol::FileTransfer::CFile& file, ICommandEx& source, const SPartitionFeatures& features);
    // The list and the summary line.
    void Update(const Protocol::FileTransfer::CFile& file, ICommandEx& source, const SPartitionFeatures& features);

    wxString GetName() const;
    wxString GetSummary() const;
    CFileListSimple* GetList() const { return m_fileList; }
    int GetPartition() const { return m_partition; }

    // The summary line for a listing: users (worked out on the computer) or dependencies
    // (reported by the instrument), with count rows shown.
    static wxString Summarize(const SPartitionFeatures& features, bool error, int count);

private:
    void OnSize(wxSizeEvent& event);

    wxStaticBitmap* m_icon = nullptr;
    wxStaticText* m_nameText = nullptr;
    wxStaticText* m_infoText = nullptr;
    CFileListSimple* m_fileList = nullptr;
    int m_partition = -1;
};

} // namespace Orsk::FileManager::View
