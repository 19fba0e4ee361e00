/*
 * Turns a wizard request into a modal download dialog, and the dialog's final state into an
 * answer.
 */
#include "orsk/bundledialog/bundlewizard.h"

#include "orsk/bundledialog/dlgbundledownload.h"

namespace Orsk::FileManager::Feature::BundleDialog {

IBundleWizard::SAnswer CBundleWizard::Ask(const SRequest& request)
{
    CBankFitCheck::SSetup setup;
    setup.command = request.command;
    setup.restore = request.restore;
    setup.tree = request.tree;
    setup.target = request.target;
    setup.contentVersion = request.contentVersion;
    setup.bundleTitle = request.bundleName;
    setup.itemTitle = request.itemNoun;
    setup.itemNoun = request.itemNoun;
    // The dialog lives on the stack, so its choices must be read before Ask returns.
    CDlgBundleDownload dialog(m_parent, setup, request.bundleFile, request.dependencyNouns, request.replaceByDefault,
                              m_launcher);
    SAnswer answer;
    const int shown = dialog.ShowModal();
    // A code other than OK or abort counts as a cancel.
    answer.result = shown == wxID_OK ? WIZARD_DOWNLOAD : shown == wxID_ABORT ? WIZARD_ABORT : WIZARD_CANCEL;
    // The choices are read whatever the result, so they are filled even after a cancel.
    answer.replace = dialog.IsReplaceMode();
    answer.bank = dialog.GetSelectedBank();
    answer.downloadOnly = dialog.IsDownloadOnly();
    return answer;
}

} // namespace Orsk::FileManager::Feature::BundleDialog
