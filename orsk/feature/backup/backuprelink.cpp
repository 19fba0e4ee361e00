// The restore's last step: sounds that could not go back to the places the archive records
// went elsewhere, and programs that name them by place are pointed at where they went, so
// that every program plays what it played when it was backed up.

#include <algorithm>
#include <cstring>

#include "orsk/feature/backup/backup.h"
#include "orsk/feature/ifeature.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/transfercheck/dependencies.h"
#include "orsk/transfercheck/dependencyedit.h"
#include "orsk/transfercheck/filecompare.h"
#include "orsk/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/instrumenttext.h"
#include "orsk/protocol/filetransfer/bankinfo.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

const char* const kNotRelinked = "\n\nThe programs that use them could not be relinked to them: use Relink on "
                                  "those programs to point them there.";

bool IsWhole(const SFileLocation& place) { return place.bank >= 0 && place.location >= 0; }

} // namespace

wxString CBackup::PlaceText(const CPartition* live, const SFileLocation& place)
{
    if (!live || !IsWhole(place))
        return "?";
    const SPartitionInfo& info = live->GetInfo();
    const wxString bank = static_cast<size_t>(place.bank) < info.RealBankCount()
                              ? info.banks[static_cast<size_t>(place.bank)].GetLabel()
                              : wxString::Format("%d", place.bank + 1);
    const wxString location = Util::ModelPartition(live).FormatLocation(static_cast<uint32_t>(place.location));
    return bank.empty() ? location : bank + " " + location;
}

void CBackup::NoteRelocation(const SFileLocation& recorded, const SFileLocation& placed, const wxString& name,
                             size_t entry)
{
    m_relocations.push_back({recorded, placed, name, entry});
}

// The download planner gives the file its place as the download is queued, and the live
// partition shows it there at once.
void CBackup::NoteQueuedPlace(const CRestorePlan::SFile& file)
{
    if (IsWhole(file.location))
        return;
    const CPartition* live = GetManager()->GetPartition(file.location.partition);
    if (!live)
        return;
    for (SRelocation& relocation : m_relocations) {
        if (relocation.entry != file.entry)
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
            if (it->second->GetTransferFlag() == CFile::TRANSFER_QUEUED && it->second->GetName() == file.name)
                relocation.placed = it->second->GetFileLocation();
    }
}

// Programs written by this run name the places the archive records. A run that wrote nothing
// meets programs an earlier run may have pointed at where their sounds went already: one
// that names a recorded place another sound went to cannot tell the two apart, so it stays.
bool CBackup::Followable(const SRelocation& relocation) const
{
    return m_restoreSent || std::none_of(m_relocations.begin(), m_relocations.end(), [&](const SRelocation& other) {
               return other.placed == relocation.recorded;
           });
}

// A program relinked on the instrument, by the restore or by the user, no longer has the
// archive's CRC: the instrument rewrote the block in its data that names its sounds. Run
// again, the restore would send it once more (and relink it again), and never find the
// instrument up to date; it keeps it where it plays the archive's sounds as the plan leaves
// them.
void CBackup::FindRelinkedPrograms()
{
    m_relinkedHere.clear();
    SArchivedEnds ends;
    for (const SArchivedPartition& archived : m_archivedPartitions) {
        const CPartition* live = GetManager()->GetPartition(archived.partition);
        CRestorePlan trial;
        Locations places;
        if (!live || trial.AddPartition(PresentFiles(*live), archived.files, PlanningOf(*live, archived.fullRestore),
                                        &places) != CRestorePlan::PLANNED)
            continue;
        for (size_t i = 0; i < archived.files.size(); ++i) {
            const SArchivedEnd end{&archived.files[i], places[i]};
            ends.byRecorded[archived.recorded[i]] = end;
            ends.byName.emplace(std::make_pair(archived.partition, archived.files[i].name), end);
        }
    }
    for (const SArchivedPartition& archived : m_archivedPartitions) {
        const CPartition* live = GetManager()->GetPartition(archived.partition);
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
bool CBackup::PlaysAsArchived(const CPartition& live, const CFile& program, const CRestorePlan::SFile& archived,
                              const SArchivedEnds& ends) const
{
    const int64_t held = HeldCrc(live, program);
    if (archived.crc == CRestorePlan::kUnknownCrc || held == CRestorePlan::kUnknownCrc)
        return false;
    const auto own =
        Util::RelinkedFrom(live, program, m_restoreFiles[archived.entry].file, static_cast<uint32_t>(held));
    const std::vector<SDepSpec>& now = program.GetDependencies();
    if (!own || own->size() != now.size())
        return false;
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

const CBackup::SArchivedEnd* CBackup::NamedByArchive(const SDepSpec& entry, const SArchivedEnds& ends)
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

const CBackup::SArchivedEnd* CBackup::PlayedAfterRestore(const SDepSpec& entry, const SArchivedEnds& ends) const
{
    const CFile* found = nullptr;
    if (!Util::ResolveDependency(*GetManager(), entry, &found) || found == nullptr)
        return nullptr;
    const CPartition* held = GetManager()->GetPartition(found->GetFileLocation().partition);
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

CBackup::ERelink CBackup::StartRelink()
{
    if (m_relocations.empty())
        return RELINK_NOTHING;
    // What the programs use now, as the instrument read it from the programs just written.
    Locations programs;
    for (int partition = 0; partition < GetManager()->GetPartitionCount(); ++partition) {
        const CPartition* live = GetManager()->GetPartition(partition);
        if (!live || !live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
            programs.push_back(it->second->GetFileLocation());
    }
    if (programs.empty())
        return RELINK_NOTHING;
    Status("Relinking programs...");
    const ICommand::EResult result = GetManager()->GetDependency(programs);
    if (result != ICommand::RESULT_SUCCESS) {
        Status(wxString::Format("Restore not completed: Unable to relink programs: %s",
                                GetManager()->GetResultText(result)));
        GetHandler()->ShowError(this, DescribeRelocations() + kNotRelinked, "Restore not completed");
        return RELINK_FAILED;
    }
    m_state = STATE_RELINK_READING;
    return RELINK_WAITING;
}

CBackup::ERelink CBackup::RelinkPrograms()
{
    if (!GetManager()->BeginSnapshot()) {
        Status("Restore not completed: Unable to relink programs: the system seems busy.");
        GetHandler()->ShowError(this, DescribeRelocations() + kNotRelinked, "Restore not completed");
        return RELINK_FAILED;
    }
    m_relinked = 0;
    for (int partition = 0; partition < GetManager()->GetPartitionCount(); ++partition) {
        const CPartition* live = GetManager()->GetPartition(partition);
        if (!live || !live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            std::vector<SDepSpec> dependencies = it->second->GetDependencies();
            size_t moved = 0;
            // Each entry follows one move only: a sound that went to a place another one was
            // recorded at must not be moved on with it.
            for (SDepSpec& entry : dependencies) {
                for (const SRelocation& relocation : m_relocations) {
                    if (!IsWhole(relocation.placed) || !Followable(relocation))
                        continue;
                    std::vector<SDepSpec> one{entry};
                    if (Util::MoveInDependencies(one, relocation.recorded, relocation.placed) == 0)
                        continue;
                    entry = one.front();
                    entry.status = SDepSpec::STATUS_PRESENT;
                    ++moved;
                    break;
                }
            }
            if (moved == 0)
                continue;
            const ICommand::EResult result = GetManager()->SetDependency(it->second->GetFileLocation(), dependencies);
            if (result != ICommand::RESULT_SUCCESS) {
                GetManager()->RollbackSnapshot();
                Status(wxString::Format("Restore not completed: Unable to relink programs: %s",
                                        GetManager()->GetResultText(result)));
                GetHandler()->ShowError(this, DescribeRelocations() + kNotRelinked, "Restore not completed");
                return RELINK_FAILED;
            }
            ++m_relinked;
        }
    }
    GetManager()->CommitSnapshot();
    if (m_relinked == 0)
        return RELINK_NOTHING;
    m_state = STATE_RELINKING;
    return RELINK_WAITING;
}

void CBackup::ReportUpToDate()
{
    Status("Restore completed: Instrument is up to date.");
    ReportProgress(100);
}

void CBackup::CompleteRestore()
{
    if (!m_restoreSent && m_relinked == 0) {
        ReportUpToDate();
        return;
    }
    Status("Restore completed successfully.");
    ReportProgress(100);
    if (m_relocations.empty() || !m_services.prompt)
        return;
    Prompt::SMessage message;
    message.caption = "Restore";
    message.text = DescribeRelocations();
    message.icon = Prompt::ICON_INFORMATION;
    m_services.prompt->ShowMessage(message);
}

wxString CBackup::DescribeRelocations() const
{
    constexpr size_t kListed = 20;
    wxString text = "These files could not go back to the places the backup records and were stored elsewhere:\n";
    size_t listed = 0;
    for (const SRelocation& relocation : m_relocations) {
        if (listed++ == kListed) {
            text += wxString::Format("and %zu more\n", m_relocations.size() - kListed);
            break;
        }
        const CPartition* live = GetManager()->GetPartition(relocation.recorded.partition);
        text += wxString::Format("\n%s: \"%s\" from %s to %s", live ? live->GetName() : wxString(), relocation.name,
                                 PlaceText(live, relocation.recorded), PlaceText(live, relocation.placed));
    }
    if (m_relinked > 0)
        text += wxString::Format("\n\n%zu program%s using them now use%s them where they are.", m_relinked,
                                 m_relinked == 1 ? "" : "s", m_relinked == 1 ? "s" : "");
    return text;
}

} // namespace Orsk::FileManager::Feature
