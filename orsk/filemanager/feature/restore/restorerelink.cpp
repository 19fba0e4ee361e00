// The restore's last step: sounds that could not go back to the places the archive records
// went elsewhere, and programs that name them by place are pointed at where they went, so
// that every program plays what it played when it was backed up. And the programs relinked
// on the instrument that play what the archive's played: they count as the archive's.
#include <cstring>
#include <utility>

#include "orsk/filemanager/feature/backup/backupservices.h"
#include "orsk/filemanager/feature/backup/ibackuprunhost.h"
#include "orsk/filemanager/feature/restore/leftbehind.h"
#include "orsk/filemanager/feature/restore/restorerun.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/protocol/instrumenttext.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

const char* const kNotRelinked = "\n\nThe programs that use them could not be relinked to them: use Relink on "
                                  "those programs to point them there.";

} // namespace

// A program relinked on the instrument, by the restore or by the user, no longer has the
// archive's CRC: the instrument rewrote the block in its data that names its sounds. Run
// again, the restore would send it once more (and relink it again), and never find the
// instrument up to date; it keeps it where it plays the archive's sounds as the plan leaves
// them.
void CRestoreRun::FindRelinkedPrograms()
{
    m_relinkedHere.clear();
    const SArchivedEnds ends = ArchivedEndsOfPlan();
    for (const SArchivedPartition& archived : m_archivedPartitions) {
        const CPartition* live = Manager().GetPartition(archived.partition);
        if (!live || !live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            const CFile& program = *it->second;
            for (const CRestorePlan::SFile& file : archived.files)
                if (file.name == program.GetName() && file.location == program.GetFileLocation() &&
                    file.crc != HeldCrc(*live, program) && PlaysAsArchived(*live, program, file, ends))
                    m_relinkedHere[program.GetFileLocation()] = file.crc;
        }
    }
}

// Entry by entry, the program names what the archive's program named or, where the
// instrument relinked it, a sound holding the bytes of the archive's sound that entry named,
// unchanged where the restore leaves it: by place the place the sound ends at, by name the
// sound's name, which need not be the one the archive's program gave.
bool CRestoreRun::PlaysAsArchived(const CPartition& live, const CFile& program, const CRestorePlan::SFile& archived,
                              const SArchivedEnds& ends) const
{
    const int64_t held = HeldCrc(live, program);
    if (archived.crc == CRestorePlan::kUnknownCrc || held == CRestorePlan::kUnknownCrc)
        return false;
    auto own = Util::RelinkedFrom(live, program, m_restoreFiles[archived.entry].file, static_cast<uint32_t>(held));
    const std::vector<SDepSpec>& now = program.GetDependencies();
    if (!own || own->size() != now.size())
        return false;
    Renumber(*own);
    for (size_t i = 0; i < now.size(); ++i) {
        const SDepSpec& was = (*own)[i];
        if (was.depType == now[i].depType && was.partition == now[i].partition && was.bank == now[i].bank &&
            was.location == now[i].location && std::strcmp(was.GetName(), now[i].GetName()) == 0)
            continue;
        const SArchivedEnd* named = NamedByArchive(was, ends);
        const SArchivedEnd* played = PlayedAfterRestore(now[i], ends);
        if (named == nullptr || played == nullptr || named->file->crc != played->file->crc ||
            named->file->kind != played->file->kind)
            return false;
    }
    return true;
}

void CRestoreRun::Renumber(std::vector<SDepSpec>& entries) const
{
    if (m_numberedPartitions.empty())
        return;
    // A partition this instrument lacks keeps no number: the entry finds nothing here.
    for (SDepSpec& entry : entries) {
        if (entry.partition < 0 || static_cast<size_t>(entry.partition) >= m_numberedPartitions.size())
            continue;
        const wxString& name = m_numberedPartitions[static_cast<size_t>(entry.partition)];
        int here = -1;
        for (int partition = 0; here < 0 && partition < Manager().GetPartitionCount(); ++partition)
            if (const CPartition* live = Manager().GetPartition(partition); live && live->GetName() == name)
                here = partition;
        entry.partition = here;
    }
}

const CRestoreRun::SArchivedEnd* CRestoreRun::NamedByArchive(const SDepSpec& entry, const SArchivedEnds& ends)
{
    if (entry.status == SDepSpec::STATUS_NONE)
        return nullptr;
    const SArchivedEnd* named = nullptr;
    if (entry.depType == SDepSpec::DEP_BY_LOCATION) {
        const auto end = ends.byRecorded.find(SFileLocation(entry.partition, entry.bank, entry.location));
        named = end == ends.byRecorded.end() ? nullptr : &end->second;
    } else if (ends.byName.count({entry.partition, Protocol::FromInstrumentText(entry.GetName())}) == 1) {
        named = &ends.byName.find({entry.partition, Protocol::FromInstrumentText(entry.GetName())})->second;
    }
    return named != nullptr && named->file->crc != CRestorePlan::kUnknownCrc ? named : nullptr;
}

const CRestoreRun::SArchivedEnd* CRestoreRun::PlayedAfterRestore(const SDepSpec& entry, const SArchivedEnds& ends) const
{
    const CFile* found = nullptr;
    if (!Util::ResolveDependency(Manager(), entry, &found) || found == nullptr)
        return nullptr;
    const CPartition* held = Manager().GetPartition(found->GetFileLocation().partition);
    if (held == nullptr)
        return nullptr;
    const int64_t crc = HeldCrc(*held, *found);
    const auto [first, last] = ends.byName.equal_range({found->GetFileLocation().partition, found->GetName()});
    for (auto end = first; end != last; ++end) {
        // A place names whatever lies there once the restore is done.
        const bool stays = entry.depType != SDepSpec::DEP_BY_LOCATION || end->second.place == found->GetFileLocation();
        if (stays && crc != CRestorePlan::kUnknownCrc && end->second.file->crc == crc)
            return &end->second;
    }
    return nullptr;
}

CRestoreRun::ERelink CRestoreRun::StartRelink()
{
    if (m_relocations.IsEmpty())
        return RELINK_NOTHING;
    // What the programs use now, as the instrument read it from the programs just written.
    Locations programs;
    for (int partition = 0; partition < Manager().GetPartitionCount(); ++partition) {
        const CPartition* live = Manager().GetPartition(partition);
        if (!live || !live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
            programs.push_back(it->second->GetFileLocation());
    }
    if (programs.empty())
        return RELINK_NOTHING;
    m_host.Status("Relinking programs...");
    const ICommand::EResult result = Manager().GetDependency(programs);
    if (result != ICommand::RESULT_SUCCESS)
        return RelinkFailed(Manager().GetResultText(result));
    m_state = STATE_RELINK_READING;
    return RELINK_WAITING;
}

CRestoreRun::ERelink CRestoreRun::RelinkPrograms()
{
    if (!Manager().BeginSnapshot())
        return RelinkFailed("the system seems busy.");
    size_t relinked = 0;
    m_relocations.SetRelinked(0);
    for (int partition = 0; partition < Manager().GetPartitionCount(); ++partition) {
        const CPartition* live = Manager().GetPartition(partition);
        if (!live || !live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            std::vector<SDepSpec> dependencies = it->second->GetDependencies();
            if (m_relocations.Follow(dependencies, m_restoreSent) == 0)
                continue;
            const ICommand::EResult result = Manager().SetDependency(it->second->GetFileLocation(), dependencies);
            if (result != ICommand::RESULT_SUCCESS) {
                Manager().RollbackSnapshot();
                return RelinkFailed(Manager().GetResultText(result));
            }
            m_relocations.SetRelinked(++relinked);
            m_end.Rewritten(it->second->GetFileLocation());
        }
    }
    Manager().CommitSnapshot();
    if (relinked == 0)
        return RELINK_NOTHING;
    m_state = STATE_RELINKING;
    return RELINK_WAITING;
}

CRestoreRun::ERelink CRestoreRun::RelinkFailed(const wxString& reason)
{
    m_host.Status("Restore not completed: Unable to relink programs: " + reason);
    m_host.ShowError(m_relocations.Describe(Manager()) + kNotRelinked, "Restore not completed");
    return RELINK_FAILED;
}

} // namespace Orsk::FileManager::Feature
