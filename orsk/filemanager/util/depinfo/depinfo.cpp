/*
 * Answers what a dependency entry refers to, what text stands for it, and which files refer to a
 * given file. Lookups go through ResolveDependency, while the text is chosen by the entry's type
 * and then its status. FindReferencingFiles runs that same text logic backwards: it compares the
 * text of each candidate entry with the target's name, so a change to GetText also changes which
 * references are found.
 */
#include "orsk/filemanager/util/depinfo/depinfo.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/instrumenttext.h"
#include "orsk/soundlibrary/soundnames.h"

namespace Orsk::FileManager::Util {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

// Accepts null, so callers can pass the result of GetPartition straight in.
bool CarriesDependencies(const CPartition* live)
{
    return live != nullptr && live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES);
}

} // namespace

CDepInfo::CDepInfo(ICommandEx& command, const SDepSpec& entry, const wxString& partitionName, const wxString& noun)
    : m_command(command), m_entry(entry), m_partitionName(partitionName), m_noun(noun)
{
}

bool CDepInfo::Resolve(const CFile** found) const
{
    return ResolveDependency(m_command, m_entry, found);
}

wxString CDepInfo::EmptyPlaceText() const
{
    // Stored places count from 0: bank 0, location 4 reads "(1:5 is empty)".
    return wxString::Format("(%d:%d is empty)", m_entry.bank + 1, m_entry.location + 1);
}

wxString CDepInfo::GetText() const
{
    // The type is tested before the status, so an entry of unknown type gives this error text even
    // when its slot is empty.
    if (m_entry.depType != SDepSpec::DEP_BY_NAME && m_entry.depType != SDepSpec::DEP_BY_LOCATION)
        return wxString::Format("ERROR: Unknown dep type: %d", m_entry.depType);
    switch (m_entry.status) {
    case SDepSpec::STATUS_PRESENT:
        // A by-name entry reported present shows the name it carries, without any lookup in the
        // partition.
        if (m_entry.depType == SDepSpec::DEP_BY_NAME)
            return Protocol::FromInstrumentText(m_entry.GetName());
        if (const CFile* file = nullptr; Resolve(&file) && file != nullptr)
            return file->GetName();
        return EmptyPlaceText();
    case SDepSpec::STATUS_MISSING:
        return GetMissingText();
    case SDepSpec::STATUS_NONE:
        return "(No " + m_noun + ")";
    default:
        return wxString::Format("ERROR: Status %d", m_entry.status);
    }
}

wxString CDepInfo::KnownName() const
{
    // The sound's id names it through the tables of the sounds known.
    int kind = 0;
    // The partition name selects the kind of sound, and the id is looked up within that kind; a
    // partition name without a kind gives an empty result.
    if (!SoundLibrary::CSoundNames::KindFromPartitionName(m_partitionName, &kind))
        return wxString();
    return wxString::FromUTF8(SoundLibrary::CSoundNames::Get().Lookup(kind, m_entry.nameHash));
}

wxString CDepInfo::GetMissingText() const
{
    // GetText and this method call each other. GetText comes here only for a missing entry, and
    // this method goes back only for one that is not missing, so the calls cannot go round in
    // circles.
    if (m_entry.depType != SDepSpec::DEP_BY_NAME || m_entry.status != SDepSpec::STATUS_MISSING)
        return m_entry.status == SDepSpec::STATUS_MISSING ? EmptyPlaceText() : GetText();
    // A name from the tables wins over the one in the entry. With neither, a noun of "piano" gives
    // "a piano the instrument does not name".
    if (const wxString known = KnownName(); !known.empty())
        return known;
    if (m_entry.GetName()[0] != 0)
        return Protocol::FromInstrumentText(m_entry.GetName());
    // Neither the tables of known sounds nor the entry name it: the text says what is known.
    return "a " + (m_noun.empty() ? wxString("sound") : m_noun) + " the instrument does not name";
}

bool CDepInfo::IsPartitionListed() const
{
    // Partition -1 means that no partition is named, so it is ruled out before GetPartition is
    // asked.
    return m_entry.status != SDepSpec::STATUS_NONE && m_entry.partition != -1 &&
           CarriesDependencies(m_command.GetPartition(m_entry.partition));
}

bool CDepInfo::IsPresent() const
{
    return m_entry.status != SDepSpec::STATUS_NONE;
}

bool CDepInfo::IsResolvedDeep() const
{
    const CFile* file = nullptr;
    if (!Resolve(&file) || file == nullptr)
        return false;
    // Only the direct dependencies of the file are checked, not theirs in turn, so circular
    // references do no harm. One unresolved entry is enough for false.
    for (const SDepSpec& inner : file->GetDependencies()) {
        if (inner.status == SDepSpec::STATUS_NONE)
            continue;
        if (!ResolveDependency(m_command, inner))
            return false;
    }
    return true;
}

EReferenceResult FindReferencingFiles(ICommandEx& command, const SFileLocation& target,
                                      std::vector<SFileLocation>& referencing)
{
    const CPartition* home = command.GetPartition(target.partition);
    CFile* targetFile = nullptr;
    if (home == nullptr || home->FindFileByLocation(target, targetFile) != CPartition::PARTITION_DONE ||
        targetFile == nullptr)
        return REFERENCES_NO_TARGET;
    const wxString targetName = targetFile->GetName();
    for (int index = 0; index < command.GetPartitionCount(); ++index) {
        const CPartition* live = command.GetPartition(index);
        if (!CarriesDependencies(live))
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            const CFile& file = *it->second;
            // Files whose dependency list is not valid are skipped, so the result covers only
            // lists that have been read.
            if (file.GetDependencyStatus() != CFile::DEPENDENCIES_VALID)
                continue;
            for (const SDepSpec& entry : file.GetDependencies()) {
                // An entry the instrument reports missing plays nothing, whatever it is named.
                if (entry.status != SDepSpec::STATUS_PRESENT || entry.partition != target.partition)
                    continue;
                // Only present entries get this far, and their text uses neither the partition
                // name nor the noun, so the empty noun does not matter.
                if (CDepInfo(command, entry, live->GetName(), wxString()).GetText() == targetName) {
                    referencing.push_back(it->first);
                    // One matching entry is enough; going on could list the same file twice.
                    break;
                }
            }
        }
    }
    return REFERENCES_DONE;
}

} // namespace Orsk::FileManager::Util
