// The bundle upload: the selected files and everything they depend on are fetched from the
// instrument into the temporary folder, laid out as the archive holds them, and zipped with
// the meta document.
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filemanager/feature/bundle/bundleuploadrun.h"

#include <set>

#include <wx/filename.h>

#include "orsk/filemanager/feature/bundle/bundleservices.h"
#include "orsk/filemanager/feature/bundle/ibundlerunhost.h"
#include "orsk/filemanager/feature/eventsletthrough.h"
#include "orsk/filemanager/feature/progresssteps.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/zip/ziparchive.h"

namespace Orsk::FileManager::Feature {

// The plan's constructor just keeps the references it is given, so passing *this here calls
// nothing on a run that is still being built.
CBundleUploadRun::CBundleUploadRun(IBundleRunHost& host)
    : CBundleRun(host, "The instrument changed before the bundle was written, so nothing was uploaded."),
      m_plan(host.Manager(), *this, host.Services().prompt)
{
}

// Needs at least one location, since the first one is handed to Begin. Questions and the reading
// of the old archive come before the first request, so a run that is declined or fails there has
// asked the instrument for nothing.
CBundleUploadRun::EResult CBundleUploadRun::Start(const Locations& locations, CLocalFilePtr bundle, int bank)
{
    Begin(std::move(bundle), locations.front());
    Manager().SetWorkingFolder(wxFileName(BundleFile()->GetFullPath()).GetPath());
    m_srcBank = bank;
    UpdateBundleName();
    if (FileSystem::FileExists(BundleFile()->GetFullPath())) {
        if (!AcceptUpdate())
            return CBundleFeature::UPLOAD_CANCELLED;
        // The programs to pack are places of the instrument the question was about.
        if (EndIfGone())
            return CBundleFeature::UPLOAD_FAILED;
        m_update = true;
    }

    m_state = STATE_QUERYING;
    CProgressSteps& steps = Host().Steps();
    // The steps must match the NextStep calls: ReadOldArchive makes one for an update, StartUpload
    // and WriteBundle one each.
    if (m_update)
        steps.AddStep(kWeightVerify);
    steps.AddStep(kWeightDependencies);
    steps.AddStep(kWeightTransfer);
    steps.AddStep(kWeightArchive);

    m_tree = std::make_unique<CBundleFileTree>(Host().TempPath());
    m_tree->BuildFromLocations(locations, Host().TempPath());
    if (m_update)
        if (const EResult read = ReadOldArchive())
            return read;

    SetActive(true);
    // The plan's Begin sets the count of awaited lists while the argument is built, before a list
    // can arrive.
    const ICommand::EResult result = Manager().GetDependency(m_plan.Begin(locations));
    if (result != ICommand::RESULT_SUCCESS) {
        FailWithDetail(wxString::Format("Unable to execute GetDependencyAsync: %s", Manager().GetResultText(result)));
        return CBundleFeature::UPLOAD_REFUSED;
    }
    Host().BeginRun();
    return CBundleFeature::UPLOAD_STARTED;
}

bool CBundleUploadRun::AcceptUpdate()
{
    Prompt::SMessage question;
    question.caption = BundleName() + " Upload";
    question.text = "A " + BundleName() + " with this file name already exists.\n\nDo you wish to update this " +
                    BundleName() + "?";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.icon = Prompt::ICON_QUESTION;
    question.noDefault = true;
    Prompt::IPrompt* prompt = Host().Services().prompt;
    // Without a prompt the existing bundle is left alone, as if the answer were No.
    return prompt != nullptr && prompt->ShowMessage(question) == Prompt::ANSWER_YES;
}

// Fills m_oldTree, which ReconcileOldArchive later compares with the new tree. On success the run
// moves on to the dependency step.
CBundleUploadRun::EResult CBundleUploadRun::ReadOldArchive()
{
    int discarded = -1;
    switch (Verify(m_oldTree, discarded)) {
    case VERIFIED: break;
    case VERIFY_CANCELLED: return CBundleFeature::UPLOAD_CANCELLED;
    case VERIFY_FAILED: return CBundleFeature::UPLOAD_FAILED;
    case VERIFY_META_REFUSED: return CBundleFeature::UPLOAD_META_REFUSED;
    }
    // OnDone ignores dependency lists in any other state, so this has to hold before Start asks
    // for them.
    m_state = STATE_QUERYING;
    Host().Steps().NextStep();
    return CBundleFeature::UPLOAD_STARTED;
}

// Querying, uploading and waiting to write all count as going.
CBundleRun::EPhase CBundleUploadRun::Phase() const
{
    switch (m_state) {
    case STATE_IDLE: return PHASE_IDLE;
    case STATE_CANCELLED: return PHASE_CANCELLED;
    case STATE_FAILING: return PHASE_FAILING;
    default: return PHASE_GOING;
    }
}

// Results are taken only in the state that expects them, so a late one cannot restart a run that
// has moved on or ended. A cancelled transfer just sets the state, and Step completes the run; a
// cancelled dependency request is treated as a failure.
void CBundleUploadRun::OnDone(const SProgressInfo& info)
{
    const bool succeeded = info.result == RESULT_KIND_SUCCESS;
    if (info.operation == OPERATION_GET_DEPENDENCY) {
        if (m_state != STATE_QUERYING)
            return;
        if (!succeeded)
            FailWhenReady(info.message, Detail(info.message));
        else
            ProcessDependencies(info.location);
        return;
    }
    // Files that come from a cache are reported under their own operation and count as transfers
    // too.
    if ((info.operation != OPERATION_UPLOAD && info.operation != OPERATION_UPLOAD_CACHED) ||
        m_state != STATE_UPLOADING)
        return;
    if (info.result == RESULT_KIND_CANCELLED)
        m_state = STATE_CANCELLED;
    else if (!succeeded)
        FailWhenReady(info.message, Detail(info.message));
    else
        OnFileUploaded(info.location, info.detail);
}

// Does the work that OnDone and StartUpload put off by setting a state. In the other states there
// is nothing to do but wait.
void CBundleUploadRun::Step()
{
    switch (m_state) {
    case STATE_UPLOADED: WriteBundle(); return;
    case STATE_CANCELLED: Complete("Bundle upload cancelled."); return;
    default: return;
    }
}

// The plan is reset along with the run, as its places already asked about would otherwise be
// skipped in the next upload.
void CBundleUploadRun::ResetRun()
{
    m_state = STATE_IDLE;
    m_tree.reset();
    m_oldTree.reset();
    m_update = false;
    m_srcBank = -1;
    m_pendingTransfers = 0;
    m_plan.Reset();
}

// On FOLLOWED_ENDED the plan has already reported the end, so nothing more may be done with the
// run here.
void CBundleUploadRun::ProcessDependencies(const SFileLocation& location)
{
    switch (m_plan.Follow(location, *m_tree)) {
    case CBundleUploadPlan::FOLLOWED_WAITING:
    case CBundleUploadPlan::FOLLOWED_ENDED: return;
    case CBundleUploadPlan::FOLLOWED_COMPLETE: StartUpload(); return;
    }
}

// Runs once, when the last list is in. Dependencies are requested before the listed files.
void CBundleUploadRun::StartUpload()
{
    Host().Steps().NextStep();
    std::vector<CBundleFileTree::CNode*> dependencies;
    if (!CheckSelection(dependencies))
        return;
    // Set before the first request, since OnDone drops transfer results in any other state.
    m_state = STATE_UPLOADING;
    if (m_update)
        m_plan.ReconcileOldArchive(*m_oldTree, *m_tree, Host().TempPath());
    if (UploadFiles(dependencies) != CBundleFeature::UPLOAD_STARTED)
        return;
    std::vector<CBundleFileTree::CNode*> listed;
    m_tree->Collect(CBundleFileTree::COLLECT_LISTED, listed);
    if (UploadFiles(listed) != CBundleFeature::UPLOAD_STARTED)
        return;
    // Everything was already in the old archive, identical: the bundle is written once the
    // session is ready.
    if (m_pendingTransfers == 0)
        m_state = STATE_UPLOADED;
}

// Also hands back the collected dependencies, so that StartUpload does not walk the tree a second
// time. The fit is checked before the question, so the user is not asked about a bundle that
// cannot be made.
bool CBundleUploadRun::CheckSelection(std::vector<CBundleFileTree::CNode*>& dependencies)
{
    switch (m_tree->Collect(CBundleFileTree::COLLECT_DEPENDENCIES, dependencies)) {
    case CBundleFileTree::TREE_CYCLE:
        Fail("Bundle upload failed.", "The selected files depend on each other in a circle.");
        return false;
    case CBundleFileTree::TREE_TOO_DEEP:
        Fail("Bundle upload failed.",
             wxString::Format("The selected files depend on each other too deeply (more than %d levels).",
                              CBundleFileTree::kMaxLevels));
        return false;
    default: break;
    }
    // Whether the bundle can hold the selection and whether the user accepts missing sounds
    // are settled before any upload is asked for: no result can arrive while a question is
    // open, and nothing is fetched for a run that ends here.
    wxString message;
    if (!m_plan.CheckFit(*m_tree, {Location().partition, m_srcBank, BundleName()}, message)) {
        Fail("Bundle upload failed: Size error", message);
        return false;
    }
    if (!m_plan.AcceptMissingByName()) {
        // A declined question is a cancel, not an error, so the run stops with a status line
        // instead of going through Fail.
        Stop();
        ReportProgress(0);
        Status("Bundle upload cancelled.");
        return false;
    }
    return true;
}

CBundleUploadRun::EResult CBundleUploadRun::UploadFiles(const std::vector<CBundleFileTree::CNode*>& nodes)
{
    const Locations collected = m_plan.SelectFetches(nodes, *m_tree, Host().TempPath(), m_update);
    // Nothing to fetch is a success: all files were kept or already requested.
    if (collected.empty())
        return CBundleFeature::UPLOAD_STARTED;
    const ICommand::EResult result = Manager().UploadWorkFiles(collected, Host().TempPath());
    if (result != ICommand::RESULT_SUCCESS) {
        FailWithDetail(wxString::Format("Unable to execute UploadAsync: %s", Manager().GetResultText(result)));
        return CBundleFeature::UPLOAD_REFUSED;
    }
    // Added up over both calls: 3 dependencies and 1 listed file leave 4 transfers awaited. The
    // nodes are marked done only once the request is accepted, which keeps the second call from
    // asking for them again.
    m_pendingTransfers += static_cast<int>(collected.size());
    m_tree->MarkDone(collected);
    return CBundleFeature::UPLOAD_STARTED;
}

void CBundleUploadRun::OnFileUploaded(const SFileLocation& location, const wxString& localPath)
{
    // The name set here is the one CheckArchive and WriteBundle later build the file's path from.
    m_tree->SetName(location, localPath);
    if (--m_pendingTransfers > 0)
        return;
    // Writing lets events through, and an unplug meanwhile deletes the session's file layer
    // and this feature: the bundle is written once the session is ready, where both outlive
    // the writing, not under the session's report of this transfer.
    m_state = STATE_UPLOADED;
}

// Goes from check to meta document to archive, and each failure ends the run before the next part,
// so the bundle is not touched until its contents are complete.
void CBundleUploadRun::WriteBundle()
{
    Host().Steps().NextStep();
    Status("Creating program bundle...");
    if (!CheckArchive(*m_tree))
        return;
    if (!CBundleMeta::Save(GetMetaDataPath(), *m_tree, m_srcBank)) {
        const wxString text = wxString::Format("Unable to save meta data %s",
                                               Util::ShownArchiveEntry(BundleFile()->GetFullPath(), "meta.xml"));
        Fail(text, text + "\n\nThe computer's temporary folder could not be written to; the disk may be full.");
        return;
    }
    // The archive holds exactly what meta.xml lists, each file once: a folder listing would
    // leave out files it takes for hidden ones, and take in whatever else lies there.
    std::vector<CBundleFileTree::CNode*> nodes;
    m_tree->Collect(CBundleFileTree::COLLECT_ALL, nodes);
    // The set starts with the meta document and drops repeated paths, as a file used by several
    // programs must go into the archive once.
    std::set<wxString> unique{GetMetaDataPath()};
    for (const CBundleFileTree::CNode* node : nodes)
        unique.insert(Host().TempPath() + wxFILE_SEP_PATH + node->GetName());
    wxArrayString paths;
    for (const wxString& path : unique)
        paths.push_back(path);
    Zip::CZipArchive archive(BundleFile()->GetFullPath(), &Host().ArchiveWork());
    CEventsLetThrough archiveWork(Host());
    const Zip::CZipArchive::EResult created = archive.Create(paths, Host().TempPath());
    archiveWork.End();
    // Events were let through during the writing, so the instrument may have gone; this is checked
    // before any outcome is reported.
    if (EndIfGone())
        return;
    // A failure names the bundle, and the files the archive took by their paths inside it.
    if (created == Zip::CZipArchive::Result_Done)
        Complete("Bundle uploaded successfully.");
    else
        Fail("Unable to create program bundle", "Unable to create program bundle " + BundleFile()->GetFullPath() +
                                                     "\n\n" + WithoutTempPath(archive.GetErrorDetail()));
}

// Covers fetched and kept files alike, before the meta document names them.
bool CBundleUploadRun::CheckArchive(const CBundleFileTree& tree)
{
    std::vector<CBundleFileTree::CNode*> nodes;
    tree.Collect(CBundleFileTree::COLLECT_ALL, nodes);
    for (const CBundleFileTree::CNode* node : nodes) {
        const wxString path = Host().TempPath() + wxFileName::GetPathSeparator() + node->GetName();
        // An empty name would make the path the temporary folder itself, so it is tested apart
        // from the file's existence.
        if (node->GetName().empty() || !FileSystem::FileExists(path)) {
            Fail("Bundle archive error", "Bundle archive error:\nFile '" + Util::ShownEntryPath(node->GetName()) +
                                             "' does not exist.\n\nThis is caused by a mismatch between Bundle "
                                             "meta data and actual content.");
            return false;
        }
    }
    return true;
}

} // namespace Orsk::FileManager::Feature
