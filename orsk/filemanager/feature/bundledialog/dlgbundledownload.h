#pragma once

#include <wx/dialog.h>

#include "orsk/filemanager/feature/bundledialog/fit/bankfitcheck.h"
#include "orsk/filemanager/feature/bundledialog/ibankselection.h"
#include "orsk/filemanager/util/autodelete/iautodelete.h"

class wxButton;

namespace Orsk::Prompt {
class ILauncher;
}
namespace Orsk::FileManager::Util {
class CAutoDeletePage;
}

namespace Orsk::FileManager::Feature::BundleDialog {

class CBankSelectionPage;

// The wizard before a bundle goes into the instrument: page 1 chooses bank and mode and
// checks the fit; page 2, which exists only while the restorer suggests sounds to remove,
// says what room the sounds need. ShowModal answers wxID_OK for Download, wxID_CANCEL for
// Cancel, Escape or closing, and wxID_ABORT after a file of the bundle could not be
// examined (at once, without showing, when that happened while the wizard was built).
class CDlgBundleDownload : public wxDialog, public IBankSelection, public Util::IAutoDelete {
public:
    enum EControl : int {
        ID_LIST_BUTTON = 12343,
        ID_CANCEL_BUTTON = 12344,
        ID_NEXT_BUTTON = 12345,
        ID_PREVIOUS_BUTTON = 12346,
        ID_AFFIRMATIVE = 12347,  // no control: Enter closes nothing
    };

    // setup names the bundle's partition texts as the model has them; they are shown in
    // title case.
    CDlgBundleDownload(wxWindow* parent, const CBankFitCheck::SSetup& setup, const wxString& bundleFileName,
                       const wxString& dependencyNouns, bool replaceByDefault, Prompt::ILauncher& launcher);

    int ShowModal() override;

    bool IsReplaceMode() const;
    int GetSelectedBank() const;
    bool IsDownloadOnly() const;
    // 0 while page 1 is shown, 1 on page 2.
    int GetCurrentPage() const { return m_page; }

    void OnBundleError(const wxString& message) override;
    void OnFitChecked(bool fits) override;
    void OnSelectionChanged() override;
    void OnSpaceChecked(bool enough) override;
    void OnOptionChanged() override;

private:
    bool HasSecondPage() const;
    void UpdateButtons();
    void OnNext();
    void OnPrevious();
    void OnList();

    CBankFitCheck::SSetup m_setup;
    Prompt::ILauncher& m_launcher;
    CBankSelectionPage* m_bankPage = nullptr;
    Util::CAutoDeletePage* m_spacePage = nullptr;
    wxButton* m_list = nullptr;
    wxButton* m_next = nullptr;
    wxButton* m_previous = nullptr;
    bool m_pageOneValid = false;
    bool m_pageTwoFits = true;
    bool m_built = false;
    bool m_aborted = false;
    int m_page = 0;
};

} // namespace Orsk::FileManager::Feature::BundleDialog
