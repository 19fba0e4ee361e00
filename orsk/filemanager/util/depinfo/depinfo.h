#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Util {

// A view of one dependency entry of an instrument file: finds the file it names, tells
// whether that file and the files it depends on in turn are there, and gives the text the
// views show for it. The entry is referenced and must outlive the view. GUI thread only.
class CDepInfo {
public:
    // partitionName is the name of the live partition the caller shows the entry in; it
    // picks the sound-name table for a missing sound. noun is the item noun of the partition
    // the entry refers to ("piano"), used for an empty slot; it may be empty.
    CDepInfo(ICommandEx& command, const Protocol::FileTransfer::SDepSpec& entry, const wxString& partitionName,
             const wxString& noun);

    // True when the file the entry names is on the instrument; found, when given, receives
    // it (null when the lookup found none; left alone when the entry is not reported present).
    bool Resolve(const Protocol::FileTransfer::CFile** found = nullptr) const;
    wxString GetText() const;
    // The text of a dependency the instrument lacks, which names the sound to fetch for it:
    // as GetText, but a sound missing by name whose id the tables of known sounds do not
    // hold goes by the name its entry carries, where it carries one.
    wxString GetMissingText() const;
    int GetPartitionIndex() const { return m_entry.partition; }
    // Whether the entry names a file whose own dependencies can be listed: not an empty
    // slot, a partition named, and that partition's files carry dependency lists.
    bool IsPartitionListed() const;
    // False only for an empty slot.
    bool IsPresent() const;
    // True when the entry resolves and so does every dependency of the file it names.
    bool IsResolvedDeep() const;

private:
    // "(b:l is empty)" with the entry's bank and location counted from 1.
    wxString EmptyPlaceText() const;
    // The name the tables of known sounds hold for the entry's id; empty when they hold none.
    wxString KnownName() const;

    ICommandEx& m_command;
    const Protocol::FileTransfer::SDepSpec& m_entry;
    wxString m_partitionName;
    wxString m_noun;
};

enum EReferenceResult : int {
    REFERENCES_DONE = 0,
    REFERENCES_NO_TARGET = 3,  // no file at the target location
};

// Appends the location of every file that depends on the file at target, each once: a file
// refers to it through an entry whose shown text is the target's name.
EReferenceResult FindReferencingFiles(ICommandEx& command, const Protocol::FileTransfer::SFileLocation& target,
                         std::vector<Protocol::FileTransfer::SFileLocation>& referencing);

} // namespace Orsk::FileManager::Util
