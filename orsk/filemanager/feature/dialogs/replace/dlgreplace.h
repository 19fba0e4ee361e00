#pragma once

#include <vector>

#include <wx/dialog.h>

#include "orsk/filemanager/feature/replace/replacechoice.h"
#include "orsk/filemanager/util/soundtransfer/dlgtranscodebase.h"

class wxButton;
class wxChoice;
class wxListBox;
class wxSizer;
class wxStaticText;

namespace Orsk::FileManager::Feature {

// Lets the user pick what replaces a sound: a sound file from the computer (substitute,
// converted first where the model needs it) or a file already on the instrument (relink).
// What it shows and answers comes from CReplaceChoice. Modal: wxID_OK when the action
// button (or a double click on a file) chose, wxID_CANCEL otherwise.
class CDlgReplace : public wxDialog, public Util::CDlgTranscodeBase {
public:
    enum EId : int {
        ID_CANCEL = 12322,
        ID_ACTION = 12323,
        ID_CHOOSE_TEXT = 12324,
        ID_FILES = 12325,
        ID_BROWSE = 12326,
        ID_PARTITION = 12327,
        ID_MESSAGE = 12328,
        ID_FILE_STATUS = 12329,
    };

    // parent null: the application's top window.
    CDlgReplace(wxWindow* parent, ICommandEx& command, Prompt::IPrompt& prompt, const Codec::SEncoderInfo& creator,
                const IReplaceDialogs::SRequest& request);

    IReplaceDialogs::SSelection GetSelection() const { return m_choice.GetSelection(); }
    const CReplaceChoice& GetChoice() const { return m_choice; }

protected:
    void ShowStatus(const wxString& text) override;
    void EnableControls(bool enable) override;
    void OnFilesReady(CLocalFileCollection* files) override;

private:
    // The partition choice and, to substitute, the browse button and the file's status, or,
    // to relink, the files to choose from.
    wxSizer* BuildChoice(bool substitute, int border);
    // The action and Cancel, at the right.
    wxSizer* BuildButtons(int border);
    void FillFiles();
    void RefreshTexts();
    void OnAction(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnFileSelected(wxCommandEvent& event);
    void OnFileActivated(wxCommandEvent& event);
    void OnPartition(wxCommandEvent& event);

    CReplaceChoice m_choice;
    std::vector<CReplaceChoice::SRow> m_rows;
    wxStaticText* m_message = nullptr;
    wxChoice* m_partitions = nullptr;
    wxStaticText* m_chooseText = nullptr;
    wxListBox* m_files = nullptr;
    wxButton* m_browse = nullptr;
    wxStaticText* m_fileStatus = nullptr;
    wxButton* m_action = nullptr;
    wxButton* m_cancel = nullptr;
};

} // namespace Orsk::FileManager::Feature
