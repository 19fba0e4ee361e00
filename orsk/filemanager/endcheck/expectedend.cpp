/*
 * Carries the listing read before a run through the run's operations, to predict what the
 * instrument must hold afterwards. Each file has a fixed index in m_files, and m_byPlace maps the
 * places in use to those indexes. What a program plays is kept as a reach to an index, so it
 * follows a file that moves. The operations must be applied in the order the run carries them out,
 * since each acts on the places the one before it left. Files() then turns the reaches into final
 * places.
 */
#include "orsk/filemanager/endcheck/expectedend.h"

#include <utility>

namespace Orsk::FileManager::EndCheck {

using Tavik::Protocol::FileTransfer::SDepSpec;

CExpectedEnd::CExpectedEnd(const CInstrumentState& before) : m_before(before)
{
    for (const auto& [place, file] : before.GetFiles())
        Place(SFollowed{file, true, {}, kOwnSound, file.entriesReported});
    // A second pass, because a program may play a file that comes later in the listing; m_byPlace
    // must be complete before an entry is turned into an index.
    for (SFollowed& followed : m_files) {
        if (!followed.file.entriesReported)
            continue;
        for (const SDepSpec& entry : followed.file.entries) {
            SReach reach;
            reach.entry = entry;
            if (CInstrumentState::IsDependency(entry)) {
                const std::optional<SFileLocation> found = before.Plays(entry);
                // An entry that finds nothing now is looked up again at the end, as the run may
                // bring the file it names.
                reach.kind = found ? SReach::REACH_FILE : SReach::REACH_AS_FOUND;
                if (found)
                    reach.file = m_byPlace.at(*found);
            }
            followed.plays.push_back(reach);
        }
    }
}

// Adds a record and makes it the one at its place. A file already there must be dropped first, or
// its record stays alive and is still reached by programs.
size_t CExpectedEnd::Place(SFollowed followed)
{
    const SFileLocation place = followed.file.place;
    // A new file gets a sound number of its own; a copy arrives with its source's number, which
    // marks the two as the same sound.
    if (followed.sound == kOwnSound)
        followed.sound = m_sounds++;
    m_files.push_back(std::move(followed));
    m_byPlace[place] = m_files.size() - 1;
    return m_files.size() - 1;
}

CExpectedEnd::SFollowed* CExpectedEnd::At(const SFileLocation& place)
{
    const auto found = m_byPlace.find(place);
    return found == m_byPlace.end() ? nullptr : &m_files[found->second];
}

void CExpectedEnd::Drop(const SFileLocation& place)
{
    const auto found = m_byPlace.find(place);
    if (found == m_byPlace.end())
        return;
    // The record stays in m_files, since erasing it would shift the indexes that m_byPlace and the
    // reaches hold.
    const size_t dropped = found->second;
    m_files[dropped].alive = false;
    m_byPlace.erase(found);
    // Entries that played the dropped file go back to a lookup by what they name, so a file that
    // later takes its place or name can satisfy them.
    for (SFollowed& followed : m_files)
        for (SReach& reach : followed.plays)
            if (reach.kind == SReach::REACH_FILE && reach.file == dropped)
                reach.kind = SReach::REACH_AS_FOUND;
}

// The instrument may rewrite programs when a file they play changes place or name. Their checksum
// and size become -1, unknown, and are not compared; their name, kind and version still are.
void CExpectedEnd::FollowersMayBeRewritten(size_t file)
{
    for (SFollowed& followed : m_files)
        for (const SReach& reach : followed.plays)
            if (reach.kind == SReach::REACH_FILE && reach.file == file) {
                followed.file.crc = -1;
                followed.file.size = -1;
                break;
            }
}

void CExpectedEnd::Delete(const SFileLocation& place) { Drop(place); }

void CExpectedEnd::Move(const SFileLocation& from, const SFileLocation& to)
{
    const auto found = m_byPlace.find(from);
    if (from == to || found == m_byPlace.end())
        return;
    const size_t moved = found->second;
    // The file leaves its old place before the target is cleared, and its index stays the same, so
    // programs that reach it need no change.
    m_byPlace.erase(found);
    Drop(to);
    m_files[moved].file.place = to;
    m_byPlace[to] = moved;
    FollowersMayBeRewritten(moved);
}

// Moves several files as one step. Pairs beyond the shorter list, empty sources and files already
// at their target are skipped.
void CExpectedEnd::Move(const std::vector<SFileLocation>& from, const std::vector<SFileLocation>& to)
{
    std::vector<std::pair<size_t, SFileLocation>> moving;
    // All files are lifted out before one is put down. For 1 to 2 and 2 to 3, moving one at a time
    // would drop the file at 2 before its own turn.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (const auto found = m_byPlace.find(from[i]); found != m_byPlace.end() && from[i] != to[i]) {
            moving.emplace_back(found->second, to[i]);
            m_byPlace.erase(found);
        }
    for (const auto& [moved, place] : moving) {
        // What is still at the target here is not waiting to be moved, so it is overwritten.
        Drop(place);
        m_files[moved].file.place = place;
        m_byPlace[place] = moved;
        FollowersMayBeRewritten(moved);
    }
}

void CExpectedEnd::Swap(const SFileLocation& first, const SFileLocation& second)
{
    const auto a = m_byPlace.find(first);
    const auto b = m_byPlace.find(second);
    if (a == m_byPlace.end() || b == m_byPlace.end()) {
        // A swap with an empty place is a move.
        if (a != m_byPlace.end())
            Move(first, second);
        else if (b != m_byPlace.end())
            Move(second, first);
        return;
    }
    // Only the indexes change sides; afterwards a, still the entry of first, holds the file that
    // was at second, and the places in the records are set to match.
    std::swap(a->second, b->second);
    m_files[a->second].file.place = first;
    m_files[b->second].file.place = second;
    FollowersMayBeRewritten(a->second);
    FollowersMayBeRewritten(b->second);
}

void CExpectedEnd::Rename(const SFileLocation& place, const wxString& name)
{
    if (SFollowed* followed = At(place); followed && followed->file.name != name) {
        followed->file.name = name;
        FollowersMayBeRewritten(m_byPlace.at(place));
    }
}

void CExpectedEnd::Copy(const SFileLocation& from, const SFileLocation& to)
{
    const SFollowed* source = At(from);
    if (!source || from == to)
        return;
    // A full copy is taken before Drop() and Place(): adding to m_files may reallocate it and
    // leave source dangling. The copy keeps the sound number and the reaches of its source.
    SFollowed copy = *source;
    copy.file.place = to;
    Drop(to);
    Place(std::move(copy));
}

void CExpectedEnd::Add(const SListedFile& file)
{
    Drop(file.place);
    SFollowed added{file, true, {}, kOwnSound, file.entriesReported};
    // The entries of a new file are not tied to files yet; Files() looks them up at the end, so
    // files added later in the run count too.
    for (const SDepSpec& entry : file.entriesReported ? file.entries : std::vector<SDepSpec>()) {
        SReach reach;
        reach.entry = entry;
        reach.kind = CInstrumentState::IsDependency(entry) ? SReach::REACH_AS_FOUND : SReach::REACH_NONE;
        added.plays.push_back(reach);
    }
    Place(std::move(added));
}

void CExpectedEnd::Change(const SListedFile& file)
{
    SFollowed* followed = At(file.place);
    if (!followed) {
        Add(file);
        return;
    }
    // Programs that play it may be told its new name.
    FollowersMayBeRewritten(m_byPlace.at(file.place));
    // When the new content does not report its entries, the reaches known so far are kept.
    std::vector<SReach> plays = std::move(followed->plays);
    if (file.entriesReported) {
        followed->playsKnown = true;
        plays.clear();
        for (const SDepSpec& entry : file.entries) {
            SReach reach;
            reach.entry = entry;
            reach.kind = CInstrumentState::IsDependency(entry) ? SReach::REACH_AS_FOUND : SReach::REACH_NONE;
            plays.push_back(reach);
        }
    }
    followed->file = file;
    followed->plays = std::move(plays);
    // The new content states its own version, so a minimum from an earlier conversion no longer
    // applies.
    followed->versionAtLeast = -1;
    // Other content: the copies made of it before are no longer the same sound.
    followed->sound = m_sounds++;
}

void CExpectedEnd::Redirect(const SFileLocation& from, const SFileLocation& to)
{
    const auto source = m_byPlace.find(from);
    const auto target = m_byPlace.find(to);
    if (source == m_byPlace.end() || target == m_byPlace.end() || from == to)
        return;
    // This must come before the reaches are changed, as it finds the programs by their reach to
    // the source.
    FollowersMayBeRewritten(source->second);
    for (SFollowed& followed : m_files)
        for (SReach& reach : followed.plays)
            if (reach.kind == SReach::REACH_FILE && reach.file == source->second)
                reach.file = target->second;
}

// For an entry the run itself rewrites: sets what it must find and gives up the program's checksum
// and size. No target means the entry must play nothing. A program whose plays are not known is
// left as it is.
void CExpectedEnd::SetPlays(const SFileLocation& program, size_t entry, const std::optional<SFileLocation>& target)
{
    const SFollowed* followed = At(program);
    if (!followed || !followed->playsKnown)
        return;
    MustFind(program, entry, target);
    Rewritten(program);
}

void CExpectedEnd::MustFind(const SFileLocation& program, size_t entry, const std::optional<SFileLocation>& target)
{
    SFollowed* followed = At(program);
    if (!followed || !followed->playsKnown)
        return;
    // An entry beyond the known ones extends the list, as the end check pairs plays and entries by
    // index.
    if (entry >= followed->plays.size())
        followed->plays.resize(entry + 1);
    SReach& reach = followed->plays[entry];
    if (!target) {
        reach.kind = SReach::REACH_NOTHING;
    } else if (const auto found = m_byPlace.find(*target); found != m_byPlace.end()) {
        reach.kind = SReach::REACH_FILE;
        reach.file = found->second;
    } else {
        // Nothing is at the place yet the run knows of: the entry must find it there.
        reach.kind = SReach::REACH_AS_FOUND;
        // The entry is replaced by one that names the place, so Files() finds whatever file is
        // there at the end.
        reach.entry = SDepSpec(target->partition, target->bank, target->location);
        reach.entry.status = SDepSpec::STATUS_PRESENT;
    }
}

void CExpectedEnd::Rewritten(const SFileLocation& program)
{
    if (SFollowed* followed = At(program)) {
        followed->file.crc = -1;
        followed->file.size = -1;
    }
}

// Gives up checking what the program plays; its name and content are still compared.
void CExpectedEnd::Unchecked(const SFileLocation& program)
{
    if (SFollowed* followed = At(program)) {
        followed->plays.clear();
        followed->playsKnown = false;
    }
}

// A conversion changes the content in ways not known beforehand, so checksum, size, version and
// kind are cleared. Only a minimum version is required: with 5, version 4 is reported as not
// converted, while 5 and 6 pass.
void CExpectedEnd::Convert(const SFileLocation& place, int32_t versionAtLeast)
{
    SFollowed* followed = At(place);
    if (!followed)
        return;
    followed->file.crc = -1;
    followed->file.size = -1;
    followed->file.version = -1;
    followed->file.kind = FileStream::STypeCode();
    followed->versionAtLeast = versionAtLeast;
    // Copies made before the conversion hold the old content and no longer count as the same
    // sound.
    followed->sound = m_sounds++;
}

std::vector<SExpectedFile> CExpectedEnd::Files() const
{
    // A model of the instrument at the end, with the old partitions and the files at their final
    // places; entries still open are looked up in it.
    CInstrumentState end;
    for (const auto& [index, partition] : m_before.Partitions())
        end.AddPartition(index, partition);
    for (const auto& [place, file] : m_byPlace)
        end.AddFile(m_files[file].file);
    std::vector<SExpectedFile> files;
    files.reserve(m_byPlace.size());
    for (const auto& [place, index] : m_byPlace) {
        const SFollowed& followed = m_files[index];
        SExpectedFile expected{followed.file, {}, followed.sound, followed.playsKnown, followed.versionAtLeast};
        for (const SReach& reach : followed.plays) {
            SExpectedPlay play;
            std::optional<SFileLocation> found;
            switch (reach.kind) {
            // The play keeps its defaults but is still added below, so that later entries keep
            // their index.
            case SReach::REACH_NONE: break;
            case SReach::REACH_NOTHING: play.play = SExpectedPlay::PLAY_NOTHING; break;
            case SReach::REACH_FILE:
                play.play = SExpectedPlay::PLAY_FILE;
                // Read through the index, so a piano moved from bank 0 to bank 1 is expected in
                // bank 1 without the entry having been touched.
                found = m_files[reach.file].file.place;
                break;
            case SReach::REACH_AS_FOUND:
                found = end.Find(reach.entry);
                play.play = found ? SExpectedPlay::PLAY_FILE : SExpectedPlay::PLAY_NOTHING;
                if (!found) {
                    // The words name the sound the entry names.
                    play.name = CInstrumentState::EntryName(reach.entry);
                    // Only an entry by location knows its bank; for the others the message can
                    // name just the partition.
                    if (reach.entry.depType == SDepSpec::DEP_BY_LOCATION)
                        play.place = SFileLocation(reach.entry.partition, reach.entry.bank, reach.entry.location);
                    else
                        play.place = SFileLocation(reach.entry.partition);
                }
                break;
            }
            if (found) {
                play.place = *found;
                play.name = end.At(*found)->name;
            }
            expected.plays.push_back(play);
        }
        files.push_back(std::move(expected));
    }
    return files;
}

} // namespace Orsk::FileManager::EndCheck
