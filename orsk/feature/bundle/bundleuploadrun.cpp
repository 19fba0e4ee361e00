// The bundle upload: the selected files and everything they depend on are fetched from the
// instrument into the temporary folder, laid out as the archive holds them, and zipped with
// the meta document.
#include <set>

#include <wx/filename.h>

#include "orsk/feature/bundle/bundle.h"
#include "orsk/feature/ifeature.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/zip/ziparchive.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::SFileLocation;

int CBundle::UploadBundle(const Locations& locations, CLocalFilePtr bundle, int bank)
{
    if (locations.empty())
        return RESULT_EMPTY;
    if (m_state != STATE_IDLE)
        return RESULT_BUSY;
    BeginRun(bundle, DIRECTION_UPLOAD, locations.front());
    GetManager()->SetWorkingFolder(wxFileName(m_bundleFile->GetFullPath()).GetPath());
    m_srcBank = bank;
    UpdateBundleName();

    if (FileSystem::FileExists(m_bundleFile->GetFullPath())) {
        Prompt::SMessage question;
        question.caption = m_bundleName + " Upload";
        question.text = "A " + m_bundleName + " with this file name already exists.\n\nDo you wish to update this " +
                        m_bundleName + "?";
        question.buttons = Prompt::BUTTONS_YES_NO;
        question.icon = Prompt::ICON_QUESTION;
        question.noDefault = true;
        if (!m_services.prompt || m_services.prompt->ShowMessage(question) != Prompt::ANSWER_YES)
            return RESULT_CANCELLED;
        m_update = true;
    }

    m_state = STATE_QUERYING;
    CProgressSteps& steps = GetSteps();
    if (m_update)
        steps.AddStep(kWeightVerify);
    steps.AddStep(kWeightDependencies);
    steps.AddStep(kWeightTransfer);
    steps.AddStep(kWeightArchive);

    m_tree = std::make_unique<CBundleFileTree>(m_tempFolder.GetPath());
    m_tree->BuildFromLocations(locations, m_tempFolder.GetPath());

    if (m_update) {
        int discarded = -1;
        if (const EResult verified = Verify(m_oldTree, discarded))
            return verified;
        m_state = STATE_QUERYING;
        steps.NextStep();
    }

    m_active = true;
    const ICommand::EResult result = GetManager()->GetDependency(m_uploadPlan.Begin(locations));
    if (result != ICommand::RESULT_SUCCESS) {
        FailWithDetail(wxString::Format("Unable to execute GetDependencyAsync: %s", GetManager()->GetResultText(result)));
        return RESULT_REFUSED;
    }
    GetHandler()->Begin(this);
    return RESULT_STARTED;
}

void CBundle::ProcessDependencies(const SFileLocation& location)
{
    switch (m_uploadPlan.Follow(location, *m_tree)) {
    case CBundleUploadPlan::FOLLOWED_WAITING:
    case CBundleUploadPlan::FOLLOWED_ENDED: return;
    case CBundleUploadPlan::FOLLOWED_COMPLETE: StartUpload(); return;
    }
}

void CBundle::StartUpload()
{
    GetSteps().NextStep();
    std::vector<CBundleFileTree::CNode*> dependencies;
    switch (m_tree->Collect(CBundleFileTree::COLLECT_DEPENDENCIES, dependencies)) {
    case CBundleFileTree::TREE_CYCLE:
        Fail("Bundle upload failed.", "The selected files depend on each other in a circle.");
        return;
    case CBundleFileTree::TREE_TOO_DEEP:
        Fail("Bundle upload failed.",
             wxString::Format("The selected files depend on each other too deeply (more than %d levels).",
                              CBundleFileTree::kMaxLevels));
        return;
    default: break;
    }
    // Whether the bundle can hold the selection and whether the user accepts missing sounds
    // are settled before any upload is asked for: no result can arrive while a question is
    // open, and nothing is fetched for a run that ends here.
    wxString message;
    if (!m_uploadPlan.CheckFit(*m_tree, {m_location.partition, m_srcBank, m_bundleName}, message)) {
        Fail("Bundle upload failed: Size error", message);
        return;
    }
    if (!m_uploadPlan.AcceptMissingByName()) {
        Stop();
        ReportProgress(0);
        Status("Bundle upload cancelled.");
        return;
    }

    m_state = STATE_UPLOADING;
    if (m_update)
        m_uploadPlan.ReconcileOldArchive(*m_oldTree, *m_tree, m_tempFolder.GetPath());
    if (UploadFiles(dependencies) != RESULT_STARTED)
        return;
    std::vector<CBundleFileTree::CNode*> listed;
    m_tree->Collect(CBundleFileTree::COLLECT_LISTED, listed);
    if (UploadFiles(listed) != RESULT_STARTED)
        return;
    // Everything was already in the old archive, identical: the bundle is written once the
    // session is ready.
    if (m_pendingTransfers == 0)
        m_state = STATE_UPLOADED;
}

CBundle::EResult CBundle::UploadFiles(const std::vector<CBundleFileTree::CNode*>& nodes)
{
    const Locations collected = m_uploadPlan.SelectFetches(nodes, *m_tree, m_tempFolder.GetPath(), m_update);
    if (collected.empty())
        return RESULT_STARTED;
    const ICommand::EResult result = GetManager()->UploadWorkFiles(collected, m_tempFolder.GetPath());
    if (result != ICommand::RESULT_SUCCESS) {
        FailWithDetail(wxString::Format("Unable to execute UploadAsync: %s", GetManager()->GetResultText(result)));
        return RESULT_REFUSED;
    }
    m_pendingTransfers += static_cast<int>(collected.size());
    m_tree->MarkDone(collected);
    return RESULT_STARTED;
}

void CBundle::OnFileUploaded(const SFileLocation& location, const wxString& localPath)
{
    m_tree->SetName(location, localPath);
    if (--m_pendingTransfers > 0)
        return;
    // Writing lets events through, and an unplug meanwhile deletes the session's file layer
    // and this feature: the bundle is written once the session is ready, where both outlive
    // the writing, not under the session's report of this transfer.
    m_state = STATE_UPLOADED;
}

void CBundle::WriteBundle()
{
    GetSteps().NextStep();
    Status("Creating program bundle...");
    if (!CheckArchive(*m_tree))
        return;
    if (!CBundleMeta::Save(GetMetaDataPath(), *m_tree, m_srcBank)) {
        const wxString text = wxString::Format("Unable to save meta data %s", GetMetaDataPath());
        Fail(text, text);
        return;
    }
    // The archive holds exactly what meta.xml lists, each file once: a folder listing would
    // leave out files it takes for hidden ones, and take in whatever else lies there.
    std::vector<CBundleFileTree::CNode*> nodes;
    m_tree->Collect(CBundleFileTree::COLLECT_ALL, nodes);
    std::set<wxString> unique{GetMetaDataPath()};
    for (const CBundleFileTree::CNode* node : nodes)
        unique.insert(m_tempFolder.GetPath() + wxFILE_SEP_PATH + node->GetName());
    wxArrayString paths;
    for (const wxString& path : unique)
        paths.push_back(path);
    Zip::CZipArchive archive(m_bundleFile->GetFullPath(), this);
    m_packing = true;
    const Zip::CZipArchive::EResult created = archive.Create(paths, m_tempFolder.GetPath());
    m_packing = false;
    if (EndIfGone())
        return;
    if (created == Zip::CZipArchive::Result_Done)
        Complete("Bundle uploaded successfully.");
    else
        Fail("Unable to create program bundle", "Unable to create program bundle");
}

} // namespace Orsk::FileManager::Feature
