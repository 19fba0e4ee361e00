#pragma once

#include <wx/dialog.h>

#include "orsk/filemanager/feature/bankdownload/bankdownloadchoice.h"
#include "orsk/filemanager/feature/bankdownload/ibankdownloaddialog.h"
#include "orsk/filemanager/util/soundtransfer/dlgtranscodebase.h"

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxRadioButton;
class wxStaticBitmap;
class wxStaticLine;
class wxStaticText;

namespace Orsk::FileManager::Feature {

class CTreeCtrlBank;

// Lets the user put a set of files into one bank of a partition, or into every bank: it
// shows the source, the destination bank and mode, whether the files fit and, on request,
// the files in their folders. What it shows and answers comes from CBankDownloadChoice.
// Modal: wxID_OK for Download (a replacing download confirmed), wxID_CANCEL otherwise.
// While samples or programs are converted, Download, Cancel and the close box do nothing.
class CDlgBankDownload : public wxDialog, public Util::CDlgTranscodeBase {
public:
    enum EId : int {
        ID_CANCEL = 0,
        ID_DOWNLOAD = 1,
        ID_DETAILS = 2,
        ID_BANKS = 3,
        ID_FOLDER = 4,
        ID_FILES = 5,
        ID_ADD = 6,
        ID_REPLACE = 7,
        ID_SOURCE_TEXT = 8,
        ID_WARNING = 9,
        ID_WARNING_ICON = 10,
        ID_DETAILS_SUMMARY = 11,
        ID_TREE = 12,
        ID_BROWSE_LABEL = 13,
        ID_DESCRIPTION = 14,
    };

    // parent null: the application's top window. replace: whether "Replace" starts chosen.
    CDlgBankDownload(wxWindow* parent, ICommandEx& command, Prompt::IPrompt& prompt, const Codec::SEncoderInfo& creator,
                     const CLocalFileCollection& files, const IBankDownloadDialog::SRequest& request,
                     bool replace = false);

    const CBankDownloadChoice& GetChoice() const { return m_choice; }
    int GetSelectedBank() const { return m_choice.GetSelectedBank(); }
    const CLocalFileCollection& GetFilesToDownload() const { return m_choice.GetFilesToDownload(); }
    bool IsReplace() const { return m_choice.IsReplace(); }
    bool AreDetailsShown() const { return m_detailsShown; }
    CTreeCtrlBank* GetTree() const { return m_tree; }

protected:
    void ShowStatus(const wxString& text) override;
    void EnableControls(bool enable) override;
    void OnFilesReady(CLocalFileCollection* files) override;

private:
    bool IsWorking() const { return IsBusy() || m_choice.IsConverting(); }
    // The dialog's parts, top to bottom, in the order of its controls.
    void AddHeader(wxBoxSizer& top, ICommandEx& command, int partition);
    void AddSource(wxBoxSizer& top);
    void AddDestination(wxBoxSizer& top);
    void AddWarning(wxBoxSizer& top);
    void AddButtons(wxBoxSizer& top);
    void AddDetails(wxBoxSizer& top);
    void BindEvents();
    void RefreshControls();
    void BuildDetailsTree();
    void FitToContents();
    void OnDownload(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnToggleDetails(wxCommandEvent& event);
    void OnFolder(wxCommandEvent& event);
    void OnFiles(wxCommandEvent& event);
    void OnDestinationChanged(wxCommandEvent& event);

    CBankDownloadChoice m_choice;
    wxSize m_minSize;
    bool m_detailsShown = false;
    bool m_detailsBuilt = false;

    wxStaticText* m_description = nullptr;
    wxStaticText* m_source = nullptr;
    wxStaticText* m_browseLabel = nullptr;
    wxButton* m_files = nullptr;
    wxButton* m_folder = nullptr;
    wxRadioButton* m_add = nullptr;
    wxRadioButton* m_replace = nullptr;
    wxChoice* m_banks = nullptr;
    wxStaticBitmap* m_warningIcon = nullptr;
    wxStaticText* m_warning = nullptr;
    wxButton* m_details = nullptr;
    wxButton* m_download = nullptr;
    wxButton* m_cancel = nullptr;
    wxStaticLine* m_line = nullptr;
    wxStaticText* m_summary = nullptr;
    CTreeCtrlBank* m_tree = nullptr;
};

} // namespace Orsk::FileManager::Feature
