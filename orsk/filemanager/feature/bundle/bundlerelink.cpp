// The end of a bundle download: every program must play the sounds of its bundle. A program
// names its sounds by the places they had on the instrument the bundle was made on, and here
// they may have gone elsewhere (into their category's bank, to the first free place, onto a
// file of that name the instrument held). The downloaded programs are pointed at where their
// sounds went, and their lists are read back from the instrument before the run may say that
// it succeeded.
#include "orsk/filemanager/feature/bundle/bundlerelink.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <wx/filename.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/protocol/instrumenttext.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

bool IsPlaced(const SFileLocation& where)
{
    return where.partition >= 0 && where.bank >= 0 && where.location >= 0;
}

const CFile* FileAt(const ICommandEx& manager, const SFileLocation& where)
{
    const CPartition* live = manager.GetPartition(where.partition);
    CFile* file = nullptr;
    if (live == nullptr || live->FindFileByLocation(where, file) != CPartition::PARTITION_DONE)
        return nullptr;
    return file;
}

// The name the instrument shows for a file of the bundle: its file where it landed, else the
// archive's file name.
wxString ShownName(const ICommandEx& manager, const CBundleFileTree::CNode& node)
{
    if (const CFile* file = FileAt(manager, node.GetLocation()))
        return file->GetName();
    return wxFileName(node.GetName()).GetName();
}

// The list a program gets when its own entries cannot be followed: one entry a sound, at
// the place it took.
std::vector<SDepSpec> ListOfPlaces(const CBundleFileTree::CNode& program)
{
    std::vector<SDepSpec> entries;
    for (const CBundleFileTree::CNode* sound : program.GetDependencies()) {
        const SFileLocation& where = sound->GetLocation();
        entries.emplace_back(where.partition, where.bank, where.location);
    }
    return entries;
}

bool EveryPlaced(const CBundleFileTree::CNode& program)
{
    const auto& sounds = program.GetDependencies();
    return std::all_of(sounds.begin(), sounds.end(),
                       [](const CBundleFileTree::CNode* sound) { return IsPlaced(sound->GetLocation()); });
}

} // namespace

void CBundleRelink::Reset()
{
    m_tree = nullptr;
    m_pendingRelinks = 0;
    m_pendingChecks = 0;
    m_relinked.clear();
    m_unreached.clear();
    m_replaced.clear();
    m_rows.clear();
    m_relinkingUsers = false;
    m_usersRelinked = false;
}

void CBundleRelink::NoteReplaced(const SFileLocation& from, const CBundleFileTree::CNode& copy, std::vector<SUser> users)
{
    if (!users.empty())
        m_replaced.push_back({from, &copy, std::move(users)});
}

CBundleRelink::EStep CBundleRelink::RelinkUsers()
{
    m_pendingRelinks = 0;
    m_relinkingUsers = true;
    // By program: its list as it is to be, and whether it changed.
    std::map<SFileLocation, std::pair<std::vector<SDepSpec>, bool>> lists;
    for (const SReplaced& replaced : m_replaced) {
        const SFileLocation& to = replaced.copy->GetLocation();
        if (!IsPlaced(to))
            continue;
        for (const SUser& user : replaced.users) {
            const CFile* file = FileAt(m_manager, user.location);
            // A program that went or was replaced meanwhile is not the one that played it.
            if (file == nullptr || file->GetName() != user.name ||
                file->GetDependencyStatus() != CFile::DEPENDENCIES_VALID)
                continue;
            auto& [entries, changed] = lists.try_emplace(user.location, file->GetDependencies(), false).first->second;
            for (SDepSpec& entry : entries) {
                if (entry.depType == SDepSpec::DEP_BY_LOCATION && entry.partition == replaced.from.partition &&
                    entry.bank == replaced.from.bank && entry.location == replaced.from.location) {
                    changed = changed || entry.bank != to.bank || entry.location != to.location ||
                              entry.status != SDepSpec::STATUS_PRESENT;
                    entry.bank = to.bank;
                    entry.location = to.location;
                    entry.status = SDepSpec::STATUS_PRESENT;
                }
            }
        }
    }
    for (const auto& [program, list] : lists) {
        const auto& [entries, changed] = list;
        if (!changed)
            continue;
        if (m_manager.SetDependency(program, entries) != ICommand::RESULT_SUCCESS)
            return STEP_REFUSED;
        ++m_pendingRelinks;
    }
    if (m_pendingRelinks != 0)
        return STEP_WAITING;
    m_relinkingUsers = false;
    m_usersRelinked = true;
    return STEP_BUNDLE;
}

std::vector<CBundleRelink::SUser> CBundleRelink::Unrelinked() const
{
    std::vector<SUser> users;
    if (m_usersRelinked)
        return users;
    for (const SReplaced& replaced : m_replaced)
        for (const SUser& user : replaced.users)
            if (std::none_of(users.begin(), users.end(), [&](const SUser& u) { return u.location == user.location; }))
                users.push_back(user);
    return users;
}

std::vector<std::pair<SFileLocation, SFileLocation>> CBundleRelink::Pointed() const
{
    std::vector<std::pair<SFileLocation, SFileLocation>> pointed;
    if (!m_usersRelinked)
        return pointed;
    for (const SReplaced& replaced : m_replaced)
        if (IsPlaced(replaced.copy->GetLocation()))
            for (const SUser& user : replaced.users)
                pointed.emplace_back(replaced.from, user.location);
    return pointed;
}

std::vector<CBundleRelink::SPointing> CBundleRelink::Pointings() const
{
    std::vector<SPointing> pointings;
    for (const SReplaced& replaced : m_replaced) {
        SPointing pointing{replaced.from, replaced.copy, {}};
        for (const SUser& user : replaced.users)
            pointing.users.push_back(user.location);
        pointings.push_back(std::move(pointing));
    }
    return pointings;
}

CBundleRelink::EStep CBundleRelink::RelinkDownloaded(const CBundleFileTree& tree)
{
    m_tree = &tree;
    std::vector<CBundleFileTree::CNode*> listed;
    tree.Collect(CBundleFileTree::COLLECT_LISTED, listed);
    // Success waits for every relink's result: a program left pointing at the wrong sounds
    // is no success.
    m_pendingRelinks = 0;
    for (const CBundleFileTree::CNode* node : listed) {
        // A sound the archive lacks has no place yet: the instrument refuses a link to
        // nowhere. The program keeps the links it came with, and the sound is fetched from
        // the sound library once the bundle is in.
        if (!EveryPlaced(*node))
            continue;
        SRows& rows = m_rows[node->GetLocation()];
        rows.entries = ListOfPlaces(*node);
        rows.sounds.assign(node->GetDependencies().begin(), node->GetDependencies().end());
        if (m_manager.SetDependency(node->GetLocation(), rows.entries) != ICommand::RESULT_SUCCESS)
            return STEP_REFUSED;
        ++m_pendingRelinks;
    }
    return m_pendingRelinks == 0 ? STEP_CHECK : STEP_WAITING;
}

CBundleRelink::Nodes CBundleRelink::ProgramsToRelink() const
{
    Nodes listed;
    m_tree->Collect(CBundleFileTree::COLLECT_LISTED, listed);
    Nodes programs;
    for (CBundleFileTree::CNode* node : listed) {
        const CPartition* live = std::as_const(m_manager).GetPartition(node->GetLocation().partition);
        const auto& sounds = node->GetDependencies();
        // A sound the archive lacks is fetched from the sound library after the run: only
        // the sounds the bundle placed are linked and checked here.
        if (!node->IsKept() && IsPlaced(node->GetLocation()) && live != nullptr &&
            live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES) &&
            std::any_of(sounds.begin(), sounds.end(),
                        [](const CBundleFileTree::CNode* sound) { return IsPlaced(sound->GetLocation()); }))
            programs.push_back(node);
    }
    return programs;
}

CBundleRelink::EStep CBundleRelink::ReadDownloadedPrograms(const CBundleFileTree& tree)
{
    m_tree = &tree;
    m_relinked = ProgramsToRelink();
    return ReadLists();
}

bool CBundleRelink::NeedsRepair(const CBundleFileTree& tree)
{
    m_tree = &tree;
    for (const CBundleFileTree::CNode* program : ProgramsToRelink()) {
        const CFile* file = FileAt(m_manager, program->GetLocation());
        if (file == nullptr || file->GetDependencyStatus() != CFile::DEPENDENCIES_VALID ||
            !Unreached(*program, file->GetDependencies()).empty())
            return true;
    }
    return false;
}

CBundleRelink::EStep CBundleRelink::ReadLists()
{
    if (m_relinked.empty())
        return STEP_DONE;
    std::vector<SFileLocation> programs;
    for (const CBundleFileTree::CNode* node : m_relinked)
        programs.push_back(node->GetLocation());
    m_pendingChecks = static_cast<int>(programs.size());
    if (m_manager.GetDependency(programs) != ICommand::RESULT_SUCCESS)
        return STEP_UNREADABLE;
    return STEP_WAITING;
}

CBundleRelink::EStep CBundleRelink::OnProgramRead()
{
    return --m_pendingChecks == 0 ? STEP_RELINK : STEP_WAITING;
}

CBundleRelink::EStep CBundleRelink::RelinkRead()
{
    m_pendingRelinks = 0;
    for (const CBundleFileTree::CNode* program : m_relinked) {
        const CFile* file = FileAt(m_manager, program->GetLocation());
        if (file == nullptr || file->GetDependencyStatus() != CFile::DEPENDENCIES_VALID)
            return STEP_UNREADABLE;
        std::vector<SDepSpec> entries = file->GetDependencies();
        std::vector<const CBundleFileTree::CNode*> sounds;
        const bool changed = Relinked(*program, entries, sounds);
        m_rows[program->GetLocation()] = {entries, sounds};
        if (!changed)
            continue;
        if (m_manager.SetDependency(program->GetLocation(), entries) != ICommand::RESULT_SUCCESS)
            return STEP_REFUSED;
        ++m_pendingRelinks;
    }
    return m_pendingRelinks == 0 ? STEP_CHECK : STEP_WAITING;
}

bool CBundleRelink::Relinked(const CBundleFileTree::CNode& program, std::vector<SDepSpec>& entries,
                             std::vector<const CBundleFileTree::CNode*>& sounds) const
{
    bool changed = false;
    if (FollowEntries(program, entries, sounds)) {
        for (size_t row = 0; row < entries.size(); ++row) {
            SDepSpec& entry = entries[row];
            if (sounds[row] == nullptr || !IsPlaced(sounds[row]->GetLocation()))
                continue;
            if (entry.depType == SDepSpec::DEP_BY_NAME) {
                changed = Renamed(entry, *sounds[row]) || changed;
                continue;
            }
            const SFileLocation& where = sounds[row]->GetLocation();
            changed = changed || entry.status != SDepSpec::STATUS_PRESENT || entry.partition != where.partition ||
                      entry.bank != where.bank || entry.location != where.location;
            entry.partition = where.partition;
            entry.bank = where.bank;
            entry.location = where.location;
            entry.status = SDepSpec::STATUS_PRESENT;
        }
    } else {
        sounds.assign(entries.size(), nullptr);
    }
    // Entries that cannot be told apart (a list changed after the program was written,
    // more places than sounds), or a sound its entry does not reach: the program gets
    // the list of its bundle's sounds where they are, as models that need a relink
    // always do.
    if (!Unreached(program, entries).empty() && EveryPlaced(program)) {
        entries = ListOfPlaces(program);
        sounds.assign(program.GetDependencies().begin(), program.GetDependencies().end());
        changed = true;
    }
    return changed;
}

bool CBundleRelink::Renamed(SDepSpec& entry, const CBundleFileTree::CNode& sound) const
{
    const CFile* file = FileAt(m_manager, sound.GetLocation());
    if (file == nullptr)
        return false;
    const std::string name = Protocol::ToInstrumentText(file->GetName());
    const int32_t partition = sound.GetLocation().partition;
    if (entry.status == SDepSpec::STATUS_PRESENT && entry.partition == partition && name == entry.GetName())
        return false;
    entry.partition = partition;
    entry.SetName(name.c_str());
    entry.status = SDepSpec::STATUS_PRESENT;
    return true;
}

CBundleRelink::EStep CBundleRelink::OnProgramRelinked()
{
    if (--m_pendingRelinks != 0)
        return STEP_WAITING;
    if (!m_relinkingUsers)
        return STEP_CHECK;
    m_relinkingUsers = false;
    m_usersRelinked = true;
    return STEP_BUNDLE;
}

bool CBundleRelink::FollowEntries(const CBundleFileTree::CNode& program, const std::vector<SDepSpec>& entries,
                                  std::vector<const CBundleFileTree::CNode*>& sounds) const
{
    // The upload took the sounds in the order of the list, each place once (a program that
    // plays programs keeps repeats); the list as it arrived still names the places of the
    // instrument the bundle came from, so equal entries are one sound.
    const auto& bundled = program.GetDependencies();
    std::map<wxString, const CBundleFileTree::CNode*> followed;
    size_t next = 0;
    sounds.assign(entries.size(), nullptr);
    for (size_t row = 0; row < entries.size(); ++row) {
        const SDepSpec& entry = entries[row];
        if (entry.status != SDepSpec::STATUS_PRESENT && entry.status != SDepSpec::STATUS_MISSING)
            continue;
        const wxString key = entry.depType == SDepSpec::DEP_BY_NAME
                                 ? wxString::Format("%d:", entry.partition) + wxString::FromUTF8(entry.GetName())
                                 : wxString::Format("%d/%d/%d", entry.partition, entry.bank, entry.location);
        const auto seen = followed.find(key);
        if (seen == followed.end()) {
            if (next == bundled.size())
                return false;
            followed[key] = bundled[next++];
        } else if (next < bundled.size() && bundled[next] == seen->second) {
            ++next;
        }
        sounds[row] = followed[key];
    }
    return next == bundled.size();
}

CBundleRelink::EStep CBundleRelink::CheckRelinked()
{
    m_relinked = ProgramsToRelink();
    m_unreached.clear();
    return ReadLists();
}

std::vector<wxString> CBundleRelink::Unreached(const CBundleFileTree::CNode& program,
                                               const std::vector<SDepSpec>& entries) const
{
    std::set<SFileLocation> reached;
    for (const SDepSpec& entry : entries) {
        const CFile* found = nullptr;
        if (Util::ResolveDependency(m_manager, entry, &found) && found != nullptr)
            reached.insert(found->GetFileLocation());
    }
    std::vector<wxString> names;
    for (const CBundleFileTree::CNode* sound : program.GetDependencies())
        if (IsPlaced(sound->GetLocation()) && !reached.contains(sound->GetLocation()))
            names.push_back(ShownName(m_manager, *sound));
    return names;
}

CBundleRelink::EStep CBundleRelink::OnProgramChecked(const SFileLocation& location)
{
    const auto program = std::find_if(m_relinked.begin(), m_relinked.end(), [&](const CBundleFileTree::CNode* node) {
        return node->GetLocation() == location;
    });
    if (program != m_relinked.end()) {
        const CFile* file = FileAt(m_manager, location);
        const bool read = file != nullptr && file->GetDependencyStatus() == CFile::DEPENDENCIES_VALID;
        std::vector<wxString> unreached = Unreached(**program, read ? file->GetDependencies() : std::vector<SDepSpec>());
        if (!unreached.empty())
            m_unreached.emplace_back(ShownName(m_manager, **program), std::move(unreached));
    }
    if (--m_pendingChecks != 0)
        return STEP_WAITING;
    return m_unreached.empty() ? STEP_DONE : STEP_UNREACHED;
}

wxString CBundleRelink::UnreachedText(const Product::SPartition& model) const
{
    wxString text = wxString::Format("The bundle was downloaded, but not every %s reaches its %s:",
                                     model.GetItemNoun(), model.GetNouns().ShownPlural());
    for (const auto& [program, sounds] : m_unreached) {
        text += "\n\"" + program + "\" cannot find";
        for (size_t i = 0; i < sounds.size(); ++i)
            text += (i == 0 ? " \"" : ", \"") + sounds[i] + "\"";
    }
    return text;
}

} // namespace Orsk::FileManager::Feature
