#pragma once

#include <vector>

#include <wx/dialog.h>

#include "orsk/upload/uploadchoice.h"

class wxButton;
class wxComboBox;
class wxRadioButton;
class wxStaticBitmap;

namespace Orsk::FileManager {
class CPartition;
}
namespace Orsk::Widget {
class CStaticText;
}

namespace Orsk::Upload {

// The modal dialog in which the user chooses what to upload from the instrument before a
// bundle or bank upload: the file list's selection or all files of one bank. It only
// collects the choice (its CUploadChoice); the caller starts the transfer. The layout is the
// resource's "ID_DIALOG_BUNDLE_UPLOAD" for both modes.
class CDialogUpload : public wxDialog {
public:
    // What ShowModal answers.
    enum EAnswer : int {
        ANSWER_UPLOAD = 0,
        ANSWER_CANCEL = 1,
    };

    CDialogUpload();
    // partition: the index of the source partition in the connected model's partitions;
    // withDependencies: whether the model has sound partitions (bundles carry sounds along).
    CDialogUpload(wxWindow* parent, EUploadMode mode, int partition, const wxString& itemNoun,
                  const wxString& usedNoun, const wxString& titleStem, bool withDependencies);

    // Fills the sources; once, before ShowModal. Nothing of the live partition is kept.
    void Setup(const FileManager::CPartition& live,
               const std::vector<Protocol::FileTransfer::SFileLocation>& selection, int currentBank);

    const CUploadChoice& GetChoice() const { return m_choice; }
    bool IsBankSource() const { return m_choice.IsBankSource(); }
    int GetSelectedBank() const { return m_choice.GetSelectedBank(); }
    const std::vector<Protocol::FileTransfer::SFileLocation>& GetSelection() const { return m_choice.GetSelection(); }

private:
    void CreateControls();
    // Puts the choice into the controls.
    void ShowChoice();
    void OnClose(wxCloseEvent& event);
    void OnUpload(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnSourceChanged(wxCommandEvent& event);

    int m_partitionId = -1;
    CUploadChoice m_choice;
    Widget::CStaticText* m_titleText = nullptr;
    Widget::CStaticText* m_headerText = nullptr;
    wxStaticBitmap* m_bitmap = nullptr;
    wxButton* m_uploadButton = nullptr;
    wxComboBox* m_sourceCombo = nullptr;
    wxRadioButton* m_radioSelection = nullptr;
    wxRadioButton* m_radioBank = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CDialogUpload);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::Upload
