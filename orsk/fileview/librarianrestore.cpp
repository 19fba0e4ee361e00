// What a librarian pane restores: the sounds that files on the instrument name but the
// instrument lacks, fetched from the sound library. The dropped files that lack something
// are offered once, when they have arrived.
#include <wx/toplevel.h>

#include "orsk/application/application.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/autodelete/autodeletedialog.h"
#include "orsk/transfercheck/dependencies.h"
#include "orsk/soundtransfer/restore.h"
#include "orsk/fileview/filelistctrl.h"
#include "orsk/fileview/librarianctrl.h"
#include "orsk/fileview/pendinglocalfiles.h"
#include "orsk/prompt/ilauncher.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/smessage.h"

namespace Orsk::FileManager::View {

namespace {

// Without a launcher the auto-delete list is still written, and its button says where.
class CNoLauncher final : public Prompt::ILauncher {
public:
    bool OpenDocument(const wxString&) override { return false; }
    bool OpenUrl(const wxString&) override { return false; }
};

Prompt::ILauncher& LauncherOrNone(Prompt::ILauncher* launcher)
{
    static CNoLauncher none;
    return launcher != nullptr ? *launcher : none;
}

} // namespace

Util::CRestore* CLibrarianCtrl::Restorer()
{
    if (m_prompt == nullptr || m_library == nullptr)
        return nullptr;
    if (!m_restorer)
        m_restorer = std::make_unique<Util::CRestore>(this, *m_prompt, ApplicationCreator(), m_library);
    m_restorer->SetCommand(m_managerCommand);
    return m_restorer.get();
}

void CLibrarianCtrl::RunRestore(const Missing& missing, const std::vector<SFileLocation>& locations)
{
    Util::CRestore* restorer = m_connected ? Restorer() : nullptr;
    if (restorer == nullptr || m_managerCommand == nullptr) {
        SetStatus(ICommand::ResultText(ICommand::RESULT_NOT_CONNECTED));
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
        m_prompt->ShowMessage(nothing);
        return;
    }
    // When the sounds do not fit, the user sees what would be removed for them and decides,
    // over the window this pane is in.
    restorer->SetAskRemovals(
        Util::AskRemovalsInDialog(wxGetTopLevelParent(this), *m_managerCommand, LauncherOrNone(m_launcher)));
    if (restorer->Restore(missing, std::set<SFileLocation>(locations.begin(), locations.end()), m_partition) ==
        Util::CRestore::RESTORE_QUEUED)
        SetStatus(wxString::Format("Restoring %zu missing sound%s from the Sound Library...", missing.size(),
                                   missing.size() == 1 ? "" : "s"));
}

CLibrarianCtrl::Missing CLibrarianCtrl::GetMissing() const
{
    std::vector<SFileLocation> all;
    for (const auto& [where, file] : m_files)
        all.push_back(where);
    return MissingNow(all);
}

void CLibrarianCtrl::Restore()
{
    if (CPendingLocalFiles::Get().Size() > 0 && RestoreDroppedFiles())
        return;
    const std::vector<SFileLocation> selection = SelectedFiles();
    if (selection.empty()) {
        RunRestore(GetMissing(), {});
    } else {
        RunRestore(MissingNow(selection), selection);
    }
}

CLibrarianCtrl::Missing CLibrarianCtrl::MissingNow(const std::vector<SFileLocation>& locations) const
{
    // Read against the instrument as it is now, not as this pane last listed it: a sound
    // deleted from another partition since then is missing all the same.
    Missing missing;
    if (m_managerCommand == nullptr)
        return missing;
    for (const SFileLocation& where : locations) {
        const CFile* file = m_files.Find(where);
        std::vector<Protocol::FileTransfer::SDepSpec> resolved;
        std::vector<Protocol::FileTransfer::SDepSpec> lacking;
        if (file == nullptr ||
            Util::SplitDependencies(*m_managerCommand, *file, resolved, lacking) != Util::SPLIT_DONE)
            continue;
        for (const auto& dependency : lacking) {
            wxString partitionName;
            missing.emplace(MissingText(dependency, partitionName), dependency.partition);
        }
    }
    return missing;
}

bool CLibrarianCtrl::RestoreDroppedFiles()
{
    CPendingLocalFiles& pending = CPendingLocalFiles::Get();
    const wxArrayString& names = pending.GetNames();
    std::vector<SFileLocation> locations;
    for (const auto& [where, file] : m_files)
        if (names.Index(file->GetName(), true) != wxNOT_FOUND)
            locations.push_back(where);
    const Missing missing = MissingNow(locations);
    if (missing.empty()) {
        pending.Clear();
        return false;
    }
    if (!pending.IsRestoreWithoutAsking()) {
        Prompt::SMessage question;
        question.caption = "Restore missing files";
        question.text = "The dropped files have missing dependencies. Do you want to try to restore them?";
        question.buttons = Prompt::BUTTONS_YES_NO;
        question.icon = Prompt::ICON_QUESTION;
        if (m_prompt == nullptr || m_prompt->ShowMessage(question) != Prompt::ANSWER_YES) {
            pending.Clear();
            return true;
        }
    }
    pending.Clear();
    RunRestore(missing, locations);
    return true;
}

void CLibrarianCtrl::OnRestoreEvent(wxCommandEvent&)
{
    Restore();
}

void CLibrarianCtrl::OnRestoreMessage(const wxString& text)
{
    SetStatus(text);
}

void CLibrarianCtrl::OnRestoreProgress(int percent)
{
    ReportProgress(percent);
}

} // namespace Orsk::FileManager::View
