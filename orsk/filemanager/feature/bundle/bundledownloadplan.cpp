#include "orsk/filemanager/feature/bundle/bundledownloadplan.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include <wx/filename.h>

#include "orsk/filemanager/feature/bundle/bundlesoundquestion.h"
#include "orsk/filemanager/feature/bundle/ibundlerun.h"
#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filemanager/util/filenames/namechecks.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::SFileLocation;

namespace {


// Places in the instrument's order, where "none" (-1) comes after every real place.
bool PlaceBefore(const SFileLocation& a, const SFileLocation& b)
{
    return std::make_tuple(uint32_t(a.partition), uint32_t(a.bank), uint32_t(a.location)) <
           std::make_tuple(uint32_t(b.partition), uint32_t(b.bank), uint32_t(b.location));
}

// Why a file of the bundle has no place on the instrument.
wxString NoPartitionReason(const wxString& name)
{
    return "The bundle's folder \"" + name.BeforeFirst(wxFILE_SEP_PATH) +
           "\" names no part of the instrument's memory, so the file has nowhere to go.";
}

} // namespace

const CPartition* CBundleDownloadPlan::FindBundlePartition(ICommandEx& manager, const wxString& name,
                                                           int* index)
{
    const wxString folder = name.BeforeFirst(wxFILE_SEP_PATH);
    for (int i = 0; i < manager.GetPartitionCount(); ++i) {
        const CPartition* live = std::as_const(manager).GetPartition(i);
        if (live != nullptr && live->GetName() == folder) {
            if (index != nullptr)
                *index = i;
            return live;
        }
    }
    return nullptr;
}

bool CBundleDownloadPlan::StopsTheRun(EPrepared result)
{
    return result == PREPARED_CANCELLED || result == PREPARED_FAILED ||
           result == PREPARED_UNPLACED;
}

CBundleDownloadPlan::EPlanned CBundleDownloadPlan::PlannedOf(EPrepared stopped)
{
    switch (stopped) {
    case PREPARED_CANCELLED: return PLANNED_CANCELLED;
    case PREPARED_UNPLACED: return PLANNED_UNPLACED;
    default: return PLANNED_FAILED;
    }
}

SoundLibrary::CSoundLibrary& CBundleDownloadPlan::Library() const
{
    return m_library != nullptr ? *m_library : *SoundLibrary::CSoundLibrary::GetInstance();
}

std::map<int, std::set<wxString>> CBundleDownloadPlan::TakeMissingSounds()
{
    return std::exchange(m_missingSounds, {});
}

CBundleDownloadPlan::EPlanned CBundleDownloadPlan::Make(const SRequest& request, Records& records)
{
    m_request = request;
    m_missingSounds.clear();
    Nodes listed;
    request.tree->Collect(CBundleFileTree::COLLECT_LISTED, listed);
    if (listed.empty())
        return PLANNED_UP_TO_DATE;
    if (!request.replaceBank && !OrderListedFiles(listed))
        return PLANNED_UNPLACED;
    for (CBundleFileTree::CNode* node : listed) {
        const EPrepared result = DownloadNode(*node, records, request.downloadOnly);
        if (StopsTheRun(result))
            return PlannedOf(result);
    }
    if (records.empty())
        return PLANNED_UP_TO_DATE;
    // Sound partitions come before the program partitions: a program arrives after the
    // sounds it names. Records of one place keep the bundle's order.
    std::stable_sort(records.begin(), records.end(),
                     [](const SRecord& a, const SRecord& b) { return PlaceBefore(a.target, b.target); });
    return PLANNED;
}

bool CBundleDownloadPlan::OrderListedFiles(Nodes& listed)
{
    const wxString& first = listed.front()->GetName();
    if (FindBundlePartition(m_manager, first) == nullptr) {
        const wxString text = "Unable to parse path " + Util::ShownEntryPath(first);
        m_run.Fail(text, text + "\n\n" + NoPartitionReason(first));
        return false;
    }
    // In add mode the files keep the order of the places they came from. Files that came
    // from one place, or whose container names none, are all kept, in the bundle's order.
    std::vector<std::pair<SFileLocation, CBundleFileTree::CNode*>> keyed;
    for (CBundleFileTree::CNode* node : listed) {
        const CLocalFilePtr file = Unpacked(node->GetName());
        const FileStream::CMetaData* meta = file->GetMetaData();
        if (meta == nullptr) {
            Prompt::SMessage box;
            box.text = file->GetErrorMessage();
            box.caption = "Download Error";
            box.icon = Prompt::ICON_ERROR;
            m_prompt->ShowMessage(box);
            m_run.Fail(wxString(), wxString());
            return false;
        }
        keyed.emplace_back(SFileLocation{-1, meta->GetBank(), meta->GetLocation()}, node);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return PlaceBefore(a.first, b.first); });
    listed.clear();
    for (const auto& entry : keyed)
        listed.push_back(entry.second);
    return true;
}

CBundleDownloadPlan::EPrepared CBundleDownloadPlan::DownloadNode(CBundleFileTree::CNode& node, Records& records,
                                                                 bool downloadOnly)
{
    if (node.GetDone())
        return PREPARED_DOWNLOAD;
    SRecord record;
    const EPrepared prepared = PrepareFile(node, record);
    switch (prepared) {
    case PREPARED_DOWNLOAD:
        node.SetDone(1);
        records.push_back(record);
        break;
    case PREPARED_MISSING: {
        // The sound library may know it: it is fetched once the bundle is in.
        const wxFileName name(node.GetName());
        const wxString source = Library().GetUrlForFile(name.GetName());
        const int partition = Library().GetMatcher().GetPartitionForFile(name.GetFullName());
        if (!source.empty() && partition != -1)
            m_missingSounds[partition].insert(source);
        return PREPARED_DOWNLOAD;
    }
    case PREPARED_SKIP:
    case PREPARED_KEPT:
        node.SetDone(1);
        node.SetLocation(record.existing);
        node.SetKept(prepared == PREPARED_KEPT);
        if (MovesIntoBank(node, record))
            records.push_back(record);
        break;
    default: return prepared;
    }
    EPrepared result = prepared == PREPARED_KEPT ? PREPARED_SKIP : prepared;
    // A program the user kept in place of the bundle's needs none of the bundle's sounds.
    if (node.IsListed() && !node.IsKept() && !downloadOnly) {
        for (CBundleFileTree::CNode* child : node.GetDependencies()) {
            result = DownloadNode(*child, records, false);
            if (StopsTheRun(result))
                return result;
        }
    }
    return result;
}

ICommand::EResult CBundleDownloadPlan::AskAboutSound(const CBundleFileTree::CNode& node, const CLocalFilePtr& file,
                                                     const CPartition& live, Util::SReplaceRes& decision)
{
    CBundleSoundQuestion question(m_manager, *m_prompt);
    switch (question.Ask(*m_request.tree, node, file, live, decision, m_request.bundleName + " Download")) {
    case Prompt::ANSWER_YES:
        decision.decision = Util::SReplaceRes::DOWNLOAD_REPLACING;
        return ICommand::RESULT_SUCCESS;
    case Prompt::ANSWER_NO:
        decision.decision = Util::SReplaceRes::SKIP;
        return ICommand::RESULT_UP_TO_DATE;
    default: return ICommand::RESULT_CANCELLED;
    }
}

bool CBundleDownloadPlan::IsRelinkedHere(const CBundleFileTree::CNode& node, const CPartition& live,
                                         const CLocalFilePtr& file, SFileLocation& at) const
{
    if (node.GetDependencies().empty())
        return false;
    Util::SCmpFileRes compared;
    if (Util::CmpFile(live, file, &compared) != 0 || !(compared.flags & Util::SCmpFileRes::RELINKED))
        return false;
    std::set<SFileLocation> sounds;
    for (const CBundleFileTree::CNode* sound : node.GetDependencies()) {
        const CPartition* partition = FindBundlePartition(m_manager, sound->GetName());
        Util::SCmpFileRes held;
        if (partition == nullptr ||
            Util::CmpFile(*partition, Unpacked(sound->GetName()), &held) != 0 ||
            held.flags != Util::SCmpFileRes::ON_INSTRUMENT)
            return false;
        sounds.insert(held.location);
    }
    Protocol::FileTransfer::CFile* program = nullptr;
    if (live.FindFileByLocation(compared.location, program) != CPartition::PARTITION_DONE)
        return false;
    std::set<SFileLocation> played;
    for (const Protocol::FileTransfer::SDepSpec& entry : program->GetDependencies()) {
        const Protocol::FileTransfer::CFile* found = nullptr;
        if (!Util::ResolveDependency(m_manager, entry, &found) || found == nullptr)
            return false;
        played.insert(found->GetFileLocation());
    }
    if (played != sounds)
        return false;
    at = compared.location;
    return true;
}

ICommand::EResult CBundleDownloadPlan::Decide(const CBundleFileTree::CNode& node, const CLocalFilePtr& file,
                                              const CPartition& live, Util::SReplaceRes& decision)
{
    const wxString caption = m_request.bundleName + " Download";
    // A file other files of the bundle use gets a question of its own, which says what each
    // answer does to the programs that play it; the others get the download's.
    ICommand::EResult checked = Util::CheckReplace(live, file, caption,
                                                   node.IsDependency() ? ICommand::REPLACE_CHANGED : ICommand::REPLACE_ASK,
                                                   &decision, *m_prompt);
    // A program the instrument holds under that name whose content it cannot vouch for is in
    // doubt as a sound is: taking it for the bundle's would leave another program in its
    // place, and the run would say every file was there.
    const bool unverified = decision.decision == Util::SReplaceRes::SKIP &&
                            (decision.compare & Util::SCmpFileRes::UNVERIFIED) != 0;
    if (checked == ICommand::RESULT_SUCCESS && (node.IsDependency() || unverified) &&
        CBundleSoundQuestion::IsInDoubt(decision))
        checked = AskAboutSound(node, file, live, decision);
    return checked;
}

CLocalFilePtr CBundleDownloadPlan::Unpacked(const wxString& name) const
{
    CLocalFilePtr file = CLocalFile::Create(m_request.root + wxFILE_SEP_PATH + name);
    file->SetShownPath(Util::ShownArchiveEntry(m_request.archive, name));
    return file;
}

CBundleDownloadPlan::EPrepared CBundleDownloadPlan::Unreadable(const wxString& text)
{
    const wxString status = "Unable to open file: " + text;
    m_run.Fail(status, m_run.Detail(status));
    Prompt::SMessage box;
    box.text = text;
    box.caption = "File Error";
    box.icon = Prompt::ICON_ERROR;
    m_prompt->ShowMessage(box);
    return PREPARED_FAILED;
}

SFileLocation CBundleDownloadPlan::TargetOf(int partition) const
{
    SFileLocation target{partition, -1, -1};
    const int bank = m_request.bank;
    const SFileLocation& dropped = m_request.dropped;
    if (partition == dropped.partition && bank != -1 && bank != SDownloadTarget::kEveryBank) {
        target.bank = bank;
        // Replace mode emptied the bank: the files take its first free places. Added
        // files start looking where they were dropped.
        if (!m_request.replaceBank)
            target.location = bank == dropped.bank ? std::max(dropped.location, 0) : 0;
    }
    return target;
}

bool CBundleDownloadPlan::MovesIntoBank(const CBundleFileTree::CNode& node, SRecord& record) const
{
    // The bank replaced holds the bundle's programs afterwards: one the instrument already
    // holds in another bank goes there, rather than the bank being left empty.
    int index = -1;
    const CPartition* live = FindBundlePartition(m_manager, node.GetName(), &index);
    if (!m_request.replaceBank || !node.IsListed() || live == nullptr || index != m_request.dropped.partition ||
        record.existing.partition != index || record.existing.bank == m_request.bank || record.existing.bank < 0)
        return false;
    record.move = true;
    record.file = Unpacked(node.GetName());
    record.target = TargetOf(index);
    return true;
}

CBundleDownloadPlan::EPrepared CBundleDownloadPlan::PrepareFile(const CBundleFileTree::CNode& node, SRecord& record)
{
    const wxString& name = node.GetName();
    int index = -1;
    const CPartition* live = FindBundlePartition(m_manager, name, &index);
    if (live == nullptr) {
        const wxString text = wxString::Format("Unable to parse path %s", Util::ShownEntryPath(name));
        m_run.Fail(text, text + "\n\n" + NoPartitionReason(name));
        return PREPARED_UNPLACED;
    }
    const CLocalFilePtr file = Unpacked(name);
    const wxString path = file->GetFullPath();
    // A program an earlier run brought and relinked differs from the bundle's only where it
    // names its sounds: it is not sent again, nor put to the user as other content.
    if (IsRelinkedHere(node, *live, file, record.existing))
        return PREPARED_SKIP;
    Util::SReplaceRes decision;
    const ICommand::EResult checked = Decide(node, file, *live, decision);
    if (checked == ICommand::RESULT_CANCELLED)
        return PREPARED_CANCELLED;
    if (checked != ICommand::RESULT_SUCCESS && checked != ICommand::RESULT_UP_TO_DATE)
        return Unreadable(decision.text);
    record.existing = decision.location;
    if (decision.decision == Util::SReplaceRes::SKIP)
        return checked == ICommand::RESULT_UP_TO_DATE ? PREPARED_KEPT : PREPARED_SKIP;
    record.replace = (decision.decision & Util::SReplaceRes::REPLACE_BIT) != 0;
    record.download = (decision.decision & Util::SReplaceRes::DOWNLOAD) != 0;
    if (record.download) {
        record.file = file;
        record.target = TargetOf(index);
    }
    if (!FileSystem::FileExists(path))
        return PREPARED_MISSING;
    return checked == ICommand::RESULT_UP_TO_DATE ? PREPARED_SKIP : PREPARED_DOWNLOAD;
}

} // namespace Orsk::FileManager::Feature
