/*
 * Notes the deletions, moves and downloads a run queues and replays them on a snapshot of the
 * instrument to get the state expected afterwards. Begin has to come first, since Make and its
 * helpers read the snapshot. The snapshot itself stays as it was found, so lookups by old place
 * keep working while the expected end is built.
 */
#include "orsk/filemanager/feature/bundle/bundleend.h"

#include <algorithm>

#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/filemanager/feature/bundle/bundlerelink.h"

namespace Orsk::FileManager::Feature {

using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

// A tree node starts at {-1, -1, -1}, so a sound that has no place yet is turned down, while 0
// passes in each coordinate.
bool IsPlacedSound(const Protocol::FileTransfer::SFileLocation& where)
{
    return where.partition >= 0 && where.bank >= 0 && where.location >= 0;
}

} // namespace

void CBundleEnd::Begin(EndCheck::CInstrumentState before)
{
    Reset();
    m_before = std::move(before);
}

void CBundleEnd::Reset()
{
    m_before.reset();
    ForgetSteps();
}

// The snapshot stays, so steps can be noted anew without another Begin.
void CBundleEnd::ForgetSteps()
{
    m_deleted.clear();
    m_moved.clear();
    m_downloaded.clear();
}

void CBundleEnd::Delete(const std::vector<SFileLocation>& places)
{
    m_deleted.insert(m_deleted.end(), places.begin(), places.end());
}

void CBundleEnd::Move(const SFileLocation& from, const SFileLocation& to) { m_moved.emplace_back(from, to); }

void CBundleEnd::Download(const EndCheck::SListedFile& file) { m_downloaded.push_back(file); }

bool CBundleEnd::IsDownloaded(const SFileLocation& place) const
{
    return std::any_of(m_downloaded.begin(), m_downloaded.end(),
                       [&](const EndCheck::SListedFile& file) { return file.place == place; });
}

// A download wins over a move, and a move over a kept file. With A moved to B and a download put
// at A, A gives the download and B the file the snapshot has at A. The pointer may lead into
// m_downloaded, so a later Download can invalidate it.
const EndCheck::SListedFile* CBundleEnd::Left(const SFileLocation& place) const
{
    for (const EndCheck::SListedFile& file : m_downloaded)
        if (file.place == place)
            return &file;
    for (const auto& [from, to] : m_moved)
        if (to == place)
            return m_before->At(from);
    return Leaves(place) ? nullptr : m_before->At(place);
}

bool CBundleEnd::Leaves(const SFileLocation& place) const
{
    return std::find(m_deleted.begin(), m_deleted.end(), place) != m_deleted.end() ||
           std::any_of(m_moved.begin(), m_moved.end(), [&](const auto& move) { return move.first == place; });
}

EndCheck::CExpectedEnd CBundleEnd::Make(const CBundleRelink& relink) const
{
    EndCheck::CExpectedEnd end(*m_before);
    for (const SFileLocation& place : m_deleted)
        end.Delete(place);
    for (const auto& [from, to] : m_moved)
        end.Move(from, to);
    // A place vacated by a deletion or move counts as free, so a download there is added, not
    // changed.
    for (const EndCheck::SListedFile& file : m_downloaded) {
        // A copy the instrument writes over the file of its name, in that file's place, is
        // played by whatever played that file.
        if (m_before->At(file.place) != nullptr && !Leaves(file.place))
            end.Change(file);
        else
            end.Add(file);
    }
    PointUsers(end, relink);
    PointPrograms(end, relink);
    return end;
}

// Entries are matched against the snapshot, not the end being built. With sounds replaced 3 to 7
// and 7 to 9, an entry that played 3 ends at 7 and is not carried on to 9.
void CBundleEnd::PointUsers(EndCheck::CExpectedEnd& end, const CBundleRelink& relink) const
{
    for (const CBundleRelink::SPointing& pointing : relink.Pointings()) {
        const SFileLocation& to = pointing.copy->GetLocation();
        if (!IsPlacedSound(to))
            continue;
        for (const SFileLocation& user : pointing.users) {
            const EndCheck::SListedFile* program = m_before->At(user);
            for (size_t entry = 0; program != nullptr && entry < program->entries.size(); ++entry) {
                const SDepSpec& spec = program->entries[entry];
                if (spec.depType == SDepSpec::DEP_BY_LOCATION &&
                    SFileLocation(spec.partition, spec.bank, spec.location) == pointing.from)
                    end.SetPlays(user, entry, to);
            }
        }
    }
}

void CBundleEnd::PointPrograms(EndCheck::CExpectedEnd& end, const CBundleRelink& relink) const
{
    for (const auto& [program, rows] : relink.Rows()) {
        const EndCheck::SListedFile* left = Left(program);
        if (left == nullptr)
            continue;
        // The run wrote or read the list the program has now: its entries, and so its bytes,
        // are the run's.
        EndCheck::SListedFile listed = *left;
        // The record of a moved program still holds its old place.
        listed.place = program;
        listed.entriesReported = true;
        listed.entries = rows.entries;
        listed.crc = -1;
        listed.size = -1;
        end.Change(listed);
        // The shorter list sets the bound: three sounds and two entries give rows 0 and 1. A row
        // without a placed sound keeps its entry as listed.
        for (size_t row = 0; row < rows.sounds.size() && row < rows.entries.size(); ++row)
            if (const CBundleFileTree::CNode* sound = rows.sounds[row]; sound != nullptr && IsPlacedSound(sound->GetLocation()))
                end.SetPlays(program, row, sound->GetLocation());
    }
}

} // namespace Orsk::FileManager::Feature
