#include "orsk/filemanager/feature/restore/restoreend.h"

#include <algorithm>
#include <utility>

namespace Orsk::FileManager::Feature {

using EndCheck::CInstrumentState;
using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

bool HasPlace(const Protocol::FileTransfer::SFileLocation& place) { return place.bank >= 0 && place.location >= 0; }

// The archive file the entry found in the archive: by place the one recorded there, by name
// the first of that name in place order; none where the archive holds none.
std::optional<size_t> FoundInArchive(const SDepSpec& entry, const std::vector<CRestoreEnd::SArchived>& archive)
{
    std::optional<size_t> found;
    const bool byPlace = entry.depType == SDepSpec::DEP_BY_LOCATION;
    const wxString name = byPlace ? wxString() : CInstrumentState::EntryName(entry);
    for (size_t i = 0; i < archive.size(); ++i) {
        const CRestoreEnd::SArchived& archived = archive[i];
        if (archived.recorded.partition != entry.partition)
            continue;
        if (byPlace ? archived.recorded == Protocol::FileTransfer::SFileLocation(entry.partition, entry.bank, entry.location)
                    : archived.file.name == name && (!found || archived.recorded < archive[*found].recorded))
            found = i;
    }
    return found;
}

} // namespace

void CRestoreEnd::Begin(EndCheck::CInstrumentState before)
{
    Reset();
    m_before = std::move(before);
}

void CRestoreEnd::Reset()
{
    m_before.reset();
    m_planned.clear();
    m_sent.clear();
    m_rewritten.clear();
    m_kept.clear();
}

void CRestoreEnd::Planned(size_t entry, const std::optional<SFileLocation>& place) { m_planned[entry] = place; }

void CRestoreEnd::Sent(size_t entry, const SFileLocation& place) { m_sent[entry] = place; }

void CRestoreEnd::Rewritten(const SFileLocation& program) { m_rewritten.insert(program); }

void CRestoreEnd::Kept(const SFileLocation& place) { m_kept.insert(place); }

CRestoreEnd::SFileLocation CRestoreEnd::EndPlace(const SArchived& file) const
{
    if (HasPlace(file.sent))
        return file.sent;
    if (const auto planned = m_planned.find(file.entry);
        planned != m_planned.end() && planned->second && HasPlace(*planned->second))
        return *planned->second;
    if (const auto sent = m_sent.find(file.entry); sent != m_sent.end())
        return sent->second;
    return SFileLocation(file.sent.partition, -1, -1);
}

std::optional<size_t> CRestoreEnd::HeldInArchive(const SDepSpec& entry, const std::vector<SArchived>& archive) const
{
    const std::optional<SFileLocation> found = m_before->Plays(entry);
    const EndCheck::SListedFile* held = found ? m_before->At(*found) : nullptr;
    if (!held)
        return std::nullopt;
    std::optional<size_t> match;
    for (size_t i = 0; i < archive.size(); ++i) {
        const SArchived& archived = archive[i];
        const EndCheck::SListedFile& file = archived.file;
        if (archived.recorded.partition != found->partition || file.name != held->name ||
            (file.kind.code[0] != 0 && held->kind.code[0] != 0 && !(file.kind == held->kind)))
            continue;
        // Without checksums on both sides only the place the archive records tells that it is
        // the same sound.
        const bool same = file.crc != -1 && held->crc != -1 ? file.crc == held->crc : archived.recorded == *found;
        if (same && (!match || archived.recorded == *found))
            match = i;
    }
    return match;
}

std::vector<std::pair<size_t, size_t>> CRestoreEnd::PlayingLeftOut(const std::vector<SArchived>& archive) const
{
    const auto leftOut = [&](size_t file) {
        const auto planned = m_planned.find(archive[file].entry);
        return planned != m_planned.end() && !planned->second;
    };
    std::vector<std::pair<size_t, size_t>> playing;
    for (size_t program = 0; program < archive.size(); ++program) {
        if (leftOut(program) || !archive[program].file.entriesReported)
            continue;
        for (const SDepSpec& entry : archive[program].file.entries) {
            if (!CInstrumentState::IsDependency(entry))
                continue;
            const std::optional<size_t> sound = FoundInArchive(entry, archive);
            if (sound && leftOut(*sound) &&
                std::find(playing.begin(), playing.end(), std::make_pair(program, *sound)) == playing.end())
                playing.emplace_back(program, *sound);
        }
    }
    return playing;
}

EndCheck::CExpectedEnd CRestoreEnd::Make(const std::set<int32_t>& restored, const std::vector<SArchived>& archive) const
{
    EndCheck::CExpectedEnd end(*m_before);
    for (const auto& [place, file] : m_before->GetFiles())
        if (restored.count(place.partition) && !m_kept.count(place))
            end.Delete(place);
    // Where each archive file must be; a file left out goes nowhere. One whose place nobody
    // knows takes a place of its own that no bank holds, which the words name by its
    // partition.
    std::vector<std::optional<SFileLocation>> places;
    int32_t unplaced = 0;
    for (const SArchived& archived : archive) {
        if (const auto planned = m_planned.find(archived.entry); planned != m_planned.end() && !planned->second) {
            places.emplace_back();
            continue;
        }
        EndCheck::SListedFile file = archived.file;
        file.place = EndPlace(archived);
        if (!HasPlace(file.place))
            file.place = SFileLocation(file.place.partition, -1, -2 - unplaced++);
        if (m_rewritten.count(file.place)) {
            file.crc = -1;
            file.size = -1;
        }
        end.Add(file);
        places.push_back(file.place);
    }
    // An entry into a partition the restore leaves as it was finds there what it finds; one
    // the archive holds no sound for, what it finds at the end. An entry of the archive's own
    // list names an archive file; one of a list the instrument held plays the sound it played,
    // wherever the restore put it, whether or not the run wrote the list to follow it.
    const auto mustFind = [&](const SFileLocation& program, const std::vector<SDepSpec>& entries, bool asHeld) {
        for (size_t row = 0; row < entries.size(); ++row) {
            const SDepSpec& entry = entries[row];
            if (!CInstrumentState::IsDependency(entry) || !restored.count(entry.partition))
                continue;
            const std::optional<size_t> sound = asHeld ? HeldInArchive(entry, archive) : FoundInArchive(entry, archive);
            if (sound && places[*sound])
                end.MustFind(program, row, places[*sound]);
        }
    };
    for (size_t program = 0; program < archive.size(); ++program)
        if (places[program] && archive[program].file.entriesReported)
            mustFind(*places[program], archive[program].file.entries, archive[program].entriesAsHeld);
    for (const auto& [place, program] : m_before->GetFiles())
        if (!restored.count(place.partition) && program.entriesReported)
            mustFind(place, program.entries, true);
    for (const SFileLocation& program : m_rewritten)
        if (!restored.count(program.partition))
            end.Rewritten(program);
    return end;
}

} // namespace Orsk::FileManager::Feature
