#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/view/viewrecords/eicon.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class CPartition;
}
namespace Orsk::Product {
class SPartition;
}

namespace Orsk::Upload {

// What the upload is for: one bundle file, or files on the computer (a bank's files then go
// into a folder named after the bank).
enum EUploadMode : int {
    UPLOAD_TO_BUNDLE = 0,
    UPLOAD_TO_FILES = 1,
};

// What the upload dialog shows and lets the user choose, without a window: the upload of the
// files selected in the file list, or of all files of one bank. Setup takes what it needs
// of the live partition at once, so the choice never reads a partition that may go while
// the dialog is open.
class CUploadChoice {
public:
    // One bank of the combo box.
    struct SEntry {
        wxString label;         // "A (2 programs)"
        int bank = 0;           // the bank the entry shows
        std::size_t count = 0;  // that bank's files
    };

    // titleStem is shown in title case ("program" becomes "Program").
    CUploadChoice(EUploadMode mode, const wxString& itemNoun, const wxString& usedNoun, const wxString& titleStem,
                  bool withDependencies);

    EUploadMode GetMode() const { return m_mode; }
    // The title stem in title case ("Program Bundle"), and the title "<Title Stem> Upload".
    const wxString& GetTitleStem() const { return m_titleStem; }
    wxString GetTitle() const;
    // The explanation above the sources.
    wxString GetHeader() const;
    // The icon beside it: the partition's for files, the bundle's else.
    FileManager::View::EIcon GetIcon(const Product::SPartition& model) const;

    // Fills the banks of the live partition, as its model describes them, and the selection;
    // currentBank is the bank the file list shows (entry 0 when it is no bank of the
    // partition). Bank becomes the source when the selection is empty.
    void Setup(const Product::SPartition& model, const FileManager::CPartition& live,
               const std::vector<Protocol::FileTransfer::SFileLocation>& selection, int currentBank);

    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    int GetEntry() const { return m_entry; }
    // An index outside the entries changes nothing.
    void SetEntry(int entry);
    bool IsBankSource() const { return m_bankSource; }
    // Selection is refused while nothing is selected.
    void SetBankSource(bool bank);

    // "Selection (2 programs)".
    wxString GetSelectionLabel() const;
    bool IsSelectionAllowed() const { return !m_selection.empty(); }
    const std::vector<Protocol::FileTransfer::SFileLocation>& GetSelection() const { return m_selection; }
    // The bank to upload: the entry's index through the model's location table.
    int GetSelectedBank() const;
    // The files the chosen source holds; Upload is allowed only when there are some.
    std::size_t GetCount() const;
    bool CanUpload() const { return GetCount() != 0; }

private:
    wxString Counted(std::size_t count) const;

    EUploadMode m_mode;
    wxString m_itemNoun;
    wxString m_usedNoun;
    wxString m_titleStem;
    bool m_withDependencies;
    std::vector<SEntry> m_entries;
    // The files of GetSelectedBank for each entry.
    std::vector<std::size_t> m_selectedBankCounts;
    std::vector<int> m_selectedBanks;
    std::vector<Protocol::FileTransfer::SFileLocation> m_selection;
    int m_entry = 0;
    bool m_bankSource = true;
};

} // namespace Orsk::Upload
