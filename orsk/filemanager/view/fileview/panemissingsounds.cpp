/*
 * Finds the sounds that files on the instrument name but the instrument lacks, and has a CRestore
 * fetch them from the sound library. After a drop, DroppedFilesLack() weeds the shared list of
 * dropped files and OfferOnce() queues a restore request on the pane's window. Restore() turns to
 * the dropped files first, then to the selection, then to the whole partition; each way goes
 * through MissingNow() to learn what is lacking and through RunRestore() to start. The restorer is
 * made at first need and kept, and it moves on only as OnStateChanged() hands it the session's
 * states.
 */
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/panemissingsounds.h"

#include <wx/toplevel.h>

#include "orsk/application/application.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/autodelete/autodeletedialog.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/ipanehost.h"
#include "orsk/filemanager/view/fileview/pendinglocalfiles.h"
#include "orsk/filemanager/view/fileview/spaneservices.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/ilauncher.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/sameconnection.h"
#include "orsk/prompt/smessage.h"

namespace Orsk::FileManager::View {

namespace {

const wxString kChangedMeanwhile = wxS("The instrument changed while the question was open, so nothing was restored.");

// Without a launcher the auto-delete list is still written, and its button says where.
class CNoLauncher final : public Prompt::ILauncher {
public:
    bool OpenDocument(const wxString&) override { return false; }
    bool OpenUrl(const wxString&) override { return false; }
};

Prompt::ILauncher& LauncherOrNone(Prompt::ILauncher* launcher)
{
    // One shared object that lasts as long as the program, so the reference stays valid for a
    // dialog that uses it after this call has returned.
    static CNoLauncher none;
    return launcher != nullptr ? *launcher : none;
}

} // namespace

CPaneMissingSounds::CPaneMissingSounds(IPaneHost& host, const SPaneServices& services) : m_host(host), m_services(services) {}

// Defined here because the header only declares CRestore, and the unique_ptr needs the complete
// type to delete it.
CPaneMissingSounds::~CPaneMissingSounds() = default;

// Gives null without a prompt or a sound library, so a caller that gets a restorer may count on
// both being there.
Util::CRestore* CPaneMissingSounds::Restorer()
{
    if (m_services.prompt == nullptr || m_services.library == nullptr)
        return nullptr;
    if (!m_restorer)
        m_restorer = std::make_unique<Util::CRestore>(this, *m_services.prompt, SPaneServices::ApplicationCreator(),
                                                     m_services.library);
    // Set on every call, not only at creation: the restorer outlives a single restore, and the
    // manager may be another one by now, or none.
    m_restorer->SetCommand(m_services.manager);
    return m_restorer.get();
}

// An empty locations list means the whole partition was asked about; it picks the wording below
// and is handed on to the restorer as an empty set.
void CPaneMissingSounds::RunRestore(const Missing& missing, const std::vector<SFileLocation>& locations)
{
    Util::CRestore* restorer = m_host.IsConnected() ? Restorer() : nullptr;
    if (restorer == nullptr || m_services.manager == nullptr) {
        m_services.SetStatus(ICommand::ResultText(ICommand::RESULT_NOT_CONNECTED));
        return;
    }
    // A restore that finds nothing missing says so, rather than leaving the user to wonder
    // whether it ran.
    if (missing.empty()) {
        Prompt::SMessage nothing;
        nothing.caption = "Restore";
        nothing.text = locations.empty()
                           ? "Nothing to restore: every sound the files of this partition use is on the instrument."
                           : "Nothing to restore: every sound the selected files use is on the instrument.";
        nothing.buttons = Prompt::BUTTONS_OK;
        nothing.icon = Prompt::ICON_INFORMATION;
        // The prompt needs no test of its own here: Restorer() would have given null without one,
        // and the method would have ended above.
        m_services.prompt->ShowMessage(nothing);
        return;
    }
    // When the sounds do not fit, the user sees what would be removed for them and decides,
    // over the window this pane is in.
    restorer->SetAskRemovals(
        Util::AskRemovalsInDialog(wxGetTopLevelParent(&m_host.GetWindow()), *m_services.manager, LauncherOrNone(m_services.launcher)));
    // A restore with no sound to bring has told its end already.
    if (restorer->Restore(missing, std::set<SFileLocation>(locations.begin(), locations.end()), m_host.GetPartitionIndex()) ==
            Util::CRestore::RESTORE_QUEUED &&
        restorer->IsRunning())
        m_services.SetStatus(wxString::Format("Restoring %zu missing sound%s from the Sound Library...", missing.size(),
                                   missing.size() == 1 ? "" : "s"));
}

CPaneMissingSounds::Missing CPaneMissingSounds::GetMissing() const
{
    std::vector<SFileLocation> all;
    for (const auto& [where, file] : m_host.GetFiles())
        all.push_back(where);
    return MissingNow(all);
}

void CPaneMissingSounds::Restore()
{
    // True from RestoreDroppedFiles() means the matter is settled, even when the user said no, so
    // the selection is then left alone. False means the dropped files lack nothing, and the
    // restore goes on as an ordinary one.
    if (CPendingLocalFiles::Get().Size() > 0 && RestoreDroppedFiles())
        return;
    std::vector<SFileLocation> selection;
    m_host.GetList().GetSelection().GetSelectedFileLocations(selection);
    if (selection.empty()) {
        RunRestore(GetMissing(), {});
    } else {
        RunRestore(MissingNow(selection), selection);
    }
}

CPaneMissingSounds::Missing CPaneMissingSounds::MissingNow(const std::vector<SFileLocation>& locations) const
{
    // Read against the instrument as it is now, not as this pane last listed it: a sound
    // deleted from another partition since then is missing all the same.
    Missing missing;
    if (m_services.manager == nullptr)
        return missing;
    for (const SFileLocation& where : locations) {
        // A location whose file is no longer listed is passed over, and so is a file whose
        // dependencies could not be split; neither adds anything to the result.
        const CFile* file = m_host.GetFiles().Find(where);
        std::vector<Protocol::FileTransfer::SDepSpec> resolved;
        std::vector<Protocol::FileTransfer::SDepSpec> lacking;
        if (file == nullptr ||
            Util::SplitDependencies(*m_services.manager, *file, resolved, lacking) != Util::SPLIT_DONE)
            continue;
        for (const auto& dependency : lacking) {
            wxString partitionName;
            // The set keeps one entry per name and partition, so a sound that five programs lack
            // is fetched and counted once.
            missing.emplace(MissingText(dependency, partitionName), dependency.partition);
        }
    }
    return missing;
}

wxString CPaneMissingSounds::MissingText(const Tavik::Protocol::FileTransfer::SDepSpec& dependency, wxString& partitionName) const
{
    // The partition may be gone with the instrument; the model too.
    const int count = m_services.manager == nullptr ? 0 : m_services.manager->GetPartitionCount();
    // The index comes from the file's own data and is checked against the partitions the
    // instrument has now.
    const CPartition* partition = dependency.partition >= 0 && dependency.partition < count
                                      ? m_services.manager->GetPartition(dependency.partition)
                                      : nullptr;
    // Set before the method can return, so the caller's string never keeps a name from an earlier
    // dependency.
    partitionName = partition == nullptr ? wxString() : partition->GetName();
    // Without a manager there is nothing to look the name up with, as CDepInfo takes it by
    // reference.
    if (m_services.manager == nullptr)
        return wxString();
    const Product::CProductBase* product = m_host.ConnectedProduct();
    const wxString noun =
        product == nullptr || partitionName.empty() ? wxString() : product->GetPartition(partitionName).GetItemNoun();
    return Util::CDepInfo(*m_services.manager, dependency, partitionName, noun).GetMissingText();
}

// Goes through all shown files, not just the dropped ones. One file whose dependencies are not
// fetched yet makes the answer false for now, even if a dropped file is already known to lack
// something; a later call can then answer true.
bool CPaneMissingSounds::DroppedFilesLack(const CFileListModel::ShownFiles& shown)
{
    CPendingLocalFiles& pending = CPendingLocalFiles::Get();
    // A copy taken before the loop, so the removals below do not change what the names are
    // compared with.
    const wxArrayString pendingNames = pending.GetNames();
    bool notRead = false;
    bool droppedLacks = false;
    for (const CFile* file : shown) {
        if (m_services.manager == nullptr)
            break;
        std::vector<Protocol::FileTransfer::SDepSpec> resolved;
        std::vector<Protocol::FileTransfer::SDepSpec> missing;
        const Util::ESplitResult split = Util::SplitDependencies(*m_services.manager, *file, resolved, missing);
        if (split == Util::SPLIT_NOT_FETCHED) {
            notRead = true;
            continue;
        }
        // Files that lack nothing leave the pending list, and so do files whose split failed,
        // since waiting for them would settle nothing. This happens even when the method ends up
        // answering false.
        if (split != Util::SPLIT_DONE || missing.empty()) {
            pending.RemoveByName(file->GetName());
            continue;
        }
        if (pendingNames.Index(file->GetName(), true) != wxNOT_FOUND)
            droppedLacks = true;
    }
    return !notRead && droppedLacks;
}

// The mark is kept with the pending files, which all panes share, not in this object; a second
// call finds it set and sends nothing.
void CPaneMissingSounds::OfferOnce()
{
    CPendingLocalFiles& pending = CPendingLocalFiles::Get();
    if (pending.IsRestoreOffered())
        return;
    pending.SetRestoreOffered(true);
    wxCommandEvent* restore = new wxCommandEvent(EVT_FILE_LIST_RESTORE, m_host.GetWindow().GetId());
    restore->SetEventObject(&m_host.GetWindow());
    // Queued rather than handled at once, so the request runs after the current handler has
    // returned. The queue takes over the event and deletes it.
    wxQueueEvent(&m_host.GetWindow(), restore);
}

bool CPaneMissingSounds::RestoreDroppedFiles()
{
    CPendingLocalFiles& pending = CPendingLocalFiles::Get();
    // Matched by name, with case counting, against what the pane lists; dropped files that have
    // not arrived yet are left out. The names are last used before any Clear() below.
    const wxArrayString& names = pending.GetNames();
    std::vector<SFileLocation> locations;
    for (const auto& [where, file] : m_host.GetFiles())
        if (names.Index(file->GetName(), true) != wxNOT_FOUND)
            locations.push_back(where);
    const Missing missing = MissingNow(locations);
    // The pending files have done their part, and false lets Restore() go on with the selection.
    if (missing.empty()) {
        pending.Clear();
        return false;
    }
    if (!pending.IsRestoreWithoutAsking()) {
        // Noted before the question opens, as the instrument may be unplugged or exchanged while
        // the user makes up their mind.
        const Prompt::CSameConnection connection = m_services.SameConnection();
        Prompt::SMessage question;
        question.caption = "Restore missing files";
        question.text = "The dropped files have missing dependencies. Do you want to try to restore them?";
        question.buttons = Prompt::BUTTONS_YES_NO;
        question.icon = Prompt::ICON_QUESTION;
        // Having no prompt to ask with counts as a no. The pending files are dropped either way,
        // so the same question does not come back.
        if (m_services.prompt == nullptr || m_services.prompt->ShowMessage(question) != Prompt::ANSWER_YES) {
            pending.Clear();
            return true;
        }
        // The dropped files were found on the instrument the question was about.
        if (!connection.Holds(m_services.prompt, kChangedMeanwhile, "Restore")) {
            pending.Clear();
            return true;
        }
    }
    // Cleared before the restore starts, so that the next Restore() acts on the selection; the
    // missing sounds and locations were collected above and do not depend on the list.
    pending.Clear();
    RunRestore(missing, locations);
    return true;
}

void CPaneMissingSounds::OnStateChanged(ICallback::EState state, const wxString& text)
{
    // Before the first restore there is no restorer, and the state concerns nobody here.
    if (m_restorer)
        m_restorer->OnSessionState(state, text);
}

void CPaneMissingSounds::OnRestoreMessage(const wxString& text)
{
    m_services.SetStatus(text);
}

void CPaneMissingSounds::OnRestoreProgress(int percent)
{
    m_services.ReportProgress(percent);
}

} // namespace Orsk::FileManager::View
