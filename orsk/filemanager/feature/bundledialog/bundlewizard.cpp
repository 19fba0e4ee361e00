/*
 * Runs the wizard dialog for one request and translates its modal result and controls into the
 * answer.
 */
#include "orsk/filemanager/feature/bundledialog/bundlewizard.h"

#include "orsk/filemanager/feature/bundledialog/dlgbundledownload.h"

namespace Orsk::FileManager::Feature::BundleDialog {

IBundleWizard::SAnswer CBundleWizard::Ask(const SRequest& request)
{
    const CBankFitCheck::SSetup setup = CBankFitCheck::SetupOf(request);
    CDlgBundleDownload dialog(m_parent, setup, request.bundleFile, request.dependencyNouns, request.replaceByDefault,
                              m_launcher);
    SAnswer answer;
    const int shown = dialog.ShowModal();
    // Results other than OK and ABORT count as cancel. The dialog outlives ShowModal in this
    // scope, so its pages can still be read below, whatever the result.
    answer.result = shown == wxID_OK ? WIZARD_DOWNLOAD : shown == wxID_ABORT ? WIZARD_ABORT : WIZARD_CANCEL;
    answer.replace = dialog.IsReplaceMode();
    answer.bank = dialog.GetSelectedBank();
    answer.downloadOnly = dialog.IsDownloadOnly();
    return answer;
}

} // namespace Orsk::FileManager::Feature::BundleDialog
