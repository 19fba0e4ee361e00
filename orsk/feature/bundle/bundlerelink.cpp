// The end of a bundle download: every program must play the sounds of its bundle. A program
// names its sounds by the places they had on the instrument the bundle was made on, and here
// they may have gone elsewhere (into their category's bank, to the first free place, onto a
// file of that name the instrument held). The downloaded programs are pointed at where their
// sounds went, and their lists are read back from the instrument before the run may say that
// it succeeded.
#include <algorithm>
#include <map>
#include <set>

#include <wx/filename.h>

#include "orsk/feature/bundle/bundle.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/transfercheck/dependencies.h"
#include "orsk/transfercheck/dependencyedit.h"
#include "orsk/transfercheck/modelpartition.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

const wxChar kSeparator = wxFileName::GetPathSeparator();
const char* const kUnreadable = "Unable to read the dependencies of the downloaded files";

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

void CBundle::RelinkDownloaded()
{
    std::vector<CBundleFileTree::CNode*> listed;
    m_tree->Collect(CBundleFileTree::COLLECT_LISTED, listed);
    // Success waits for every relink's result: a program left pointing at the wrong sounds
    // is no success.
    m_state = STATE_RELINKING;
    m_pendingRelinks = 0;
    for (const CBundleFileTree::CNode* node : listed) {
        // A sound the archive lacks has no place yet: the instrument refuses a link to
        // nowhere. The program keeps the links it came with, and the sound is fetched from
        // the sound library once the bundle is in.
        if (!EveryPlaced(*node))
            continue;
        if (GetManager()->SetDependency(node->GetLocation(), ListOfPlaces(*node)) != ICommand::RESULT_SUCCESS) {
            const wxString status = "Unable to relink the downloaded files";
            Fail(status, Detail(status));
            return;
        }
        ++m_pendingRelinks;
    }
    if (m_pendingRelinks == 0)
        CheckRelinked();
}

CBundle::Nodes CBundle::ProgramsToRelink() const
{
    const ICommandEx& manager = *GetManager();
    Nodes listed;
    m_tree->Collect(CBundleFileTree::COLLECT_LISTED, listed);
    Nodes programs;
    for (CBundleFileTree::CNode* node : listed) {
        const CPartition* live = manager.GetPartition(node->GetLocation().partition);
        const auto& sounds = node->GetDependencies();
        // A sound the archive lacks is fetched from the sound library after the run: only
        // the sounds the bundle placed are linked and checked here.
        if (IsPlaced(node->GetLocation()) && live != nullptr &&
            live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES) &&
            std::any_of(sounds.begin(), sounds.end(),
                        [](const CBundleFileTree::CNode* sound) { return IsPlaced(sound->GetLocation()); }))
            programs.push_back(node);
    }
    return programs;
}

void CBundle::ReadDownloadedPrograms()
{
    m_relinked = ProgramsToRelink();
    if (m_relinked.empty()) {
        m_state = STATE_DOWNLOADED;
        return;
    }
    Locations programs;
    for (const CBundleFileTree::CNode* node : m_relinked)
        programs.push_back(node->GetLocation());
    m_state = STATE_READING_LINKS;
    m_pendingChecks = static_cast<int>(programs.size());
    if (GetManager()->GetDependency(programs) != ICommand::RESULT_SUCCESS)
        Fail(kUnreadable, Detail(kUnreadable));
}

void CBundle::OnProgramRead(const SFileLocation&)
{
    if (--m_pendingChecks == 0)
        RelinkRead();
}

SFileLocation CBundle::RecordedPlace(const CBundleFileTree::CNode& sound) const
{
    const wxString path = m_tempFolder.GetPath() + kSeparator + sound.GetName();
    SFileLocation place{-1, -1, -1};
    if (!FileSystem::FileExists(path))
        return place;
    const CLocalFilePtr file = CLocalFile::Create(path);
    if (const FileStream::CMetaData* meta = file->GetMetaData();
        meta != nullptr && meta->GetBank() >= 0 && meta->GetLocation() >= 0)
        place = {sound.GetLocation().partition, meta->GetBank(), meta->GetLocation()};
    file->CloseStream();
    return place;
}

void CBundle::RelinkRead()
{
    std::map<const CBundleFileTree::CNode*, SFileLocation> recorded;
    for (const CBundleFileTree::CNode* program : m_relinked)
        for (const CBundleFileTree::CNode* sound : program->GetDependencies())
            if (IsPlaced(sound->GetLocation()) && !recorded.contains(sound))
                recorded[sound] = RecordedPlace(*sound);

    m_state = STATE_RELINKING;
    m_pendingRelinks = 0;
    for (const CBundleFileTree::CNode* program : m_relinked) {
        const CFile* file = FileAt(*GetManager(), program->GetLocation());
        if (file == nullptr || file->GetDependencyStatus() != CFile::DEPENDENCIES_VALID) {
            Fail(kUnreadable, Detail(kUnreadable));
            return;
        }
        const std::vector<SDepSpec>& written = file->GetDependencies();
        std::vector<SDepSpec> entries = written;
        bool changed = false;
        // Each entry follows one sound only: a sound that went where another one was must
        // not take that one's programs with it.
        for (size_t row = 0; row < written.size(); ++row) {
            for (const CBundleFileTree::CNode* sound : program->GetDependencies()) {
                const auto from = recorded.find(sound);
                if (from == recorded.end() || !IsPlaced(from->second))
                    continue;
                std::vector<SDepSpec> one{written[row]};
                if (Util::MoveInDependencies(one, from->second, sound->GetLocation()) == 0)
                    continue;
                entries[row] = one.front();
                entries[row].status = SDepSpec::STATUS_PRESENT;
                changed = changed || !(from->second == sound->GetLocation());
                break;
            }
        }
        // Entries that name no place the bundle's sounds had (a list changed after the
        // program was written, files that record no place): the program gets the list of
        // its bundle's sounds where they are, as models that need a relink always do.
        if (!Unreached(*program, entries).empty() && EveryPlaced(*program)) {
            entries = ListOfPlaces(*program);
            changed = true;
        }
        if (!changed)
            continue;
        if (GetManager()->SetDependency(program->GetLocation(), entries) != ICommand::RESULT_SUCCESS) {
            const wxString status = "Unable to relink the downloaded files";
            Fail(status, Detail(status));
            return;
        }
        ++m_pendingRelinks;
    }
    if (m_pendingRelinks == 0)
        CheckRelinked();
}

void CBundle::CheckRelinked()
{
    m_relinked = ProgramsToRelink();
    m_unreached.clear();
    if (m_relinked.empty()) {
        m_state = STATE_DOWNLOADED;
        return;
    }
    Locations programs;
    for (const CBundleFileTree::CNode* node : m_relinked)
        programs.push_back(node->GetLocation());
    m_state = STATE_CHECKING;
    m_pendingChecks = static_cast<int>(programs.size());
    if (GetManager()->GetDependency(programs) != ICommand::RESULT_SUCCESS)
        Fail(kUnreadable, Detail(kUnreadable));
}

std::vector<wxString> CBundle::Unreached(const CBundleFileTree::CNode& program,
                                         const std::vector<SDepSpec>& entries) const
{
    const ICommandEx& manager = *GetManager();
    std::set<SFileLocation> reached;
    for (const SDepSpec& entry : entries) {
        const CFile* found = nullptr;
        if (Util::ResolveDependency(manager, entry, &found) && found != nullptr)
            reached.insert(found->GetFileLocation());
    }
    std::vector<wxString> names;
    for (const CBundleFileTree::CNode* sound : program.GetDependencies())
        if (IsPlaced(sound->GetLocation()) && !reached.contains(sound->GetLocation()))
            names.push_back(ShownName(manager, *sound));
    return names;
}

void CBundle::OnProgramChecked(const SFileLocation& location)
{
    const auto program = std::find_if(m_relinked.begin(), m_relinked.end(), [&](const CBundleFileTree::CNode* node) {
        return node->GetLocation() == location;
    });
    if (program != m_relinked.end()) {
        const CFile* file = FileAt(*GetManager(), location);
        const bool read = file != nullptr && file->GetDependencyStatus() == CFile::DEPENDENCIES_VALID;
        std::vector<wxString> unreached = Unreached(**program, read ? file->GetDependencies() : std::vector<SDepSpec>());
        if (!unreached.empty())
            m_unreached.emplace_back(ShownName(*GetManager(), **program), std::move(unreached));
    }
    if (--m_pendingChecks == 0)
        CheckDone();
}

void CBundle::CheckDone()
{
    if (m_unreached.empty()) {
        m_state = STATE_DOWNLOADED;
        return;
    }
    const Product::SPartition& model = Util::ModelPartition(*GetManager(), m_location.partition);
    wxString text = wxString::Format("The bundle was downloaded, but not every %s reaches its %s:",
                                     model.GetItemNoun(), model.GetPluralNoun());
    for (const auto& [program, sounds] : m_unreached) {
        text += "\n\"" + program + "\" cannot find";
        for (size_t i = 0; i < sounds.size(); ++i)
            text += (i == 0 ? " \"" : ", \"") + sounds[i] + "\"";
    }
    FailWhenReady("Bundle downloaded, but some sounds could not be placed.", text);
}

} // namespace Orsk::FileManager::Feature
