#include "orsk/filemanager/feature/restore/restorelosses.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "orsk/filemanager/endcheck/endcheckwords.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"
#include "orsk/filemanager/feature/restore/leftbehind.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::Feature {

using EndCheck::CInstrumentState;
using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;
using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

// Whether the listed file is the program it was: its name, and its content where told.
bool SameProgram(const EndCheck::SListedFile& before, const EndCheck::SListedFile& now)
{
    if (before.name != now.name || !now.entriesReported)
        return false;
    if (before.crc != -1 && now.crc != -1)
        return before.crc == now.crc;
    return before.size == now.size;
}

// Each program of then, unchanged, whose entry found a sound then and finds another or
// none now, in the end check's words.
std::vector<wxString> PlaysOtherwise(const CInstrumentState& before, const CInstrumentState& now)
{
    const EndCheck::CEndCheckWords then(before);
    const EndCheck::CEndCheckWords words(now);
    std::vector<wxString> lines;
    for (const auto& [place, program] : before.GetFiles()) {
        const EndCheck::SListedFile* held = now.At(place);
        if (!program.entriesReported || !held || !SameProgram(program, *held))
            continue;
        for (size_t row = 0; row < program.entries.size() && row < held->entries.size(); ++row) {
            const std::optional<SFileLocation> was = before.Find(program.entries[row]);
            if (!was || CInstrumentState::IsUntold(held->entries[row]))
                continue;
            const wxString& sound = before.At(*was)->name;
            const std::optional<SFileLocation> is = now.Find(held->entries[row]);
            const wxString who = words.CapitalNoun(place.partition) + " \"" + program.name + "\"";
            wxString line;
            if (!is)
                line = who + " now plays nothing: its " + then.Noun(was->partition) + " \"" + sound + "\" is not in " +
                       then.Place(*was) + ".";
            else if (now.At(*is)->name != sound)
                line = who + " now plays " + words.File(*is, now.At(*is)->name) + " instead of \"" + sound + "\" in " +
                       then.Place(*was) + ".";
            if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
                lines.push_back(line);
        }
    }
    return lines;
}

} // namespace

void CRestoreLosses::Clear()
{
    m_pendingDeletes.clear();
    m_gone.clear();
    m_halfWritten.clear();
    m_forRoom.clear();
}

void CRestoreLosses::Deleting(const SFileLocation& place, const wxString& name, bool makesRoom)
{
    m_pendingDeletes.push_back({place, name, makesRoom});
    if (makesRoom)
        m_forRoom.insert(place);
}

void CRestoreLosses::ForgetDeletes()
{
    m_pendingDeletes.clear();
    m_forRoom.clear();
}

void CRestoreLosses::Deleted(int partition)
{
    const auto next = std::find_if(m_pendingDeletes.begin(), m_pendingDeletes.end(),
                                   [&](const SPendingDelete& pending) { return pending.location.partition == partition; });
    if (next == m_pendingDeletes.end())
        return;
    // A file deleted for room, or one the backup holds another form of (changed since), is
    // missing until a file of its name comes back: a stop before then has lost it.
    if (next->makesRoom || m_restores(next->location.partition, next->name))
        m_gone[next->location] = next->name;
    m_pendingDeletes.erase(next);
}

void CRestoreLosses::HalfWritten(const SFileLocation& place, const wxString& name) { m_halfWritten[place] = name; }

void CRestoreLosses::Arrived(const SFileLocation& place, const wxString& name)
{
    if (!name.empty()) {
        // The file of that name is back: the one deleted at this place, else another of its
        // name (one only, where names repeat).
        auto back = m_gone.find(place);
        if (back == m_gone.end() || back->second != name)
            back = std::find_if(m_gone.begin(), m_gone.end(), [&](const auto& gone) {
                return gone.first.partition == place.partition && gone.second == name;
            });
        if (back != m_gone.end())
            m_gone.erase(back);
    }
    // A file the archive does not hold is replaced by the one that takes its place; a file it
    // holds is still missing until one of its name comes back.
    const auto there = m_gone.find(place);
    if (there != m_gone.end() && !m_restores(place.partition, there->second))
        m_gone.erase(there);
}

bool CRestoreLosses::Holds(ICommandEx& manager, int partition, const wxString& name, bool listed)
{
    const CPartition* live = manager.GetPartition(partition);
    if (!live || (!listed && !live->HasUniqueNames()))
        return false;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        const CFile& file = *it->second;
        const int32_t flag = file.GetTransferFlag();
        if (file.GetName() == name && file.GetFileStatus() != CFile::FILE_BROKEN &&
            (flag == CFile::TRANSFER_NONE || flag == CFile::TRANSFER_COMPLETED))
            return true;
    }
    return false;
}

wxString CRestoreLosses::Describe(ICommandEx& manager) const { return Text(manager, m_gone, false, {}); }

wxString CRestoreLosses::Describe(ICommandEx& manager, const CInstrumentState& before) const
{
    // Every file of then the run was to keep or put back, gone now: those its record has, and
    // those it did not hear of (a delete the instrument made before it stopped answering).
    std::map<SFileLocation, wxString> gone = m_gone;
    for (const auto& [place, file] : before.GetFiles())
        if (m_forRoom.count(place) || m_restores(place.partition, file.name))
            gone.emplace(place, file.name);
    return Text(manager, gone, true, PlaysOtherwise(before, CInstrumentState::Read(manager)));
}

wxString CRestoreLosses::Text(ICommandEx& manager, const std::map<SFileLocation, wxString>& gone, bool listed,
                              const std::vector<wxString>& plays) const
{
    // A download that failed at its end may have left the file whole: the session reads the
    // partition again after a failure, and a file it finds there is not gone. A file of the
    // backup comes back with the next restore; one the backup does not hold (added or
    // renamed since) does not, and the user is told so apart.
    wxArrayString restorable;
    wxArrayString notInBackup;
    const auto lineOf = [&](const SFileLocation& location, const wxString& name) {
        const CPartition* live = manager.GetPartition(location.partition);
        wxString line = (live ? live->GetName() + ": " : wxString()) +
                        (name.empty() ? wxString("a file without a name") : "\"" + name + "\"");
        // The instrument reads none of a file the stop left half written; the next restore
        // replaces it.
        const auto half = m_halfWritten.find(location);
        if (half != m_halfWritten.end() && half->second == name)
            line += " (half written)";
        return line;
    };
    for (const auto& [location, name] : gone)
        if (!Holds(manager, location.partition, name, listed))
            (m_restores(location.partition, name) ? restorable : notInBackup).Add(lineOf(location, name));
    const bool deleted = !restorable.empty() || !notInBackup.empty();
    for (const auto& [location, name] : m_halfWritten)
        if (!gone.count(location) && !Holds(manager, location.partition, name, listed))
            restorable.Add(lineOf(location, name));
    wxString text;
    if (!restorable.empty() || !notInBackup.empty())
        text = deleted ? "The restore stopped after deleting files to make room for the backup's."
                       : "The restore stopped while writing a file of the backup.";
    if (!restorable.empty())
        text += " The instrument no longer holds:\n" + ListLines(restorable) + "\n\nRun the restore again to put them back.";
    if (!notInBackup.empty())
        text += (restorable.empty() ? " The instrument no longer holds these files" : "\n\nNor does it hold these files") +
                wxString(", which are not in the backup, so that no restore puts them back:\n") +
                ListLines(notInBackup);
    if (!plays.empty()) {
        text += (text.empty() ? "" : "\n\n") + wxString("These now play otherwise than before the restore:");
        for (const wxString& line : plays)
            text += "\n" + line;
    }
    return text;
}

} // namespace Orsk::FileManager::Feature
