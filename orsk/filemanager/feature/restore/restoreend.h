#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"
#include "orsk/filemanager/endcheck/listedfile.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::Feature {

// The end a restore must leave on the instrument, made from the archive rather than from the
// commands the run sent: each partition it restores holds the archive's files and no other,
// each with the archive's name, kind, version and content, at the place the archive records
// or, where the partition cannot give that place, where the plan keeps it or the instrument
// put it; each of the archive's programs plays, entry by entry, the archive's sound the entry
// found in the archive, by place or by name, wherever that sound went. Partitions it does
// not restore keep the files the run found, and their programs' entries into the partitions
// it restores find the archive's sound the entry names, wherever it went. The run notes its plan and what the instrument did
// as it goes; the end is made once the last step is done. Display-free.
class CRestoreEnd {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    // One archive file as the instrument must list it at the end (its place is filled in by
    // Make); its entries, where reported, are the archive program's own list as this
    // instrument numbers its partitions.
    struct SArchived {
        EndCheck::SListedFile file;
        // Where the archive records it: the place its programs' entries by place name it by.
        SFileLocation recorded;
        // Where the run sends it: the recorded place where the partition gives it; one
        // without a location where the plan or the instrument chooses.
        SFileLocation sent;
        size_t entry = 0;  // the plan's number of it
        // Its entries are the list the instrument held for it when the run began (a program
        // the run keeps as it is), not the archive's.
        bool entriesAsHeld = false;
    };

    // The instrument as the run found it, before its first command; what was noted before is
    // forgotten.
    void Begin(EndCheck::CInstrumentState before);
    void Reset();
    bool IsBegun() const { return m_before.has_value(); }
    // The instrument as the run found it; only once begun.
    const EndCheck::CInstrumentState& Before() const { return *m_before; }
    // Where the plan leaves the archive file of the entry once it has run; none where it
    // leaves it out (it cannot go back, and the run says so).
    void Planned(size_t entry, const std::optional<SFileLocation>& place);
    // Where the instrument put the archive file of the entry.
    void Sent(size_t entry, const SFileLocation& place);
    // The instrument's file at the place stays as the run found it, though the archive
    // lacks it (one the instrument cannot read, which a backup leaves out).
    void Kept(const SFileLocation& place);
    // The run wrote the list of the program at the place (it followed a sound that went
    // elsewhere than recorded): its bytes are the run's.
    void Rewritten(const SFileLocation& program);

    // Each archive program and the archive sound one of its entries finds that the plan
    // leaves out (indexes into archive): the program plays nothing there once the run is done.
    std::vector<std::pair<size_t, size_t>> PlayingLeftOut(const std::vector<SArchived>& archive) const;

    // The end, for the archive's files of the partitions restored.
    EndCheck::CExpectedEnd Make(const std::set<int32_t>& restored, const std::vector<SArchived>& archive) const;

private:
    // Where the archive file must be; one without bank or location where nobody knows.
    SFileLocation EndPlace(const SArchived& file) const;
    // The archive file holding the sound an entry of a list the instrument held found when
    // the run began: of that sound's name and content, the one the archive records at the
    // same place first; none where the archive does not hold that sound.
    std::optional<size_t> HeldInArchive(const Tavik::Protocol::FileTransfer::SDepSpec& entry,
                                        const std::vector<SArchived>& archive) const;

    std::optional<EndCheck::CInstrumentState> m_before;
    std::map<size_t, std::optional<SFileLocation>> m_planned;
    std::map<size_t, SFileLocation> m_sent;
    std::set<SFileLocation> m_rewritten;
    std::set<SFileLocation> m_kept;
};

} // namespace Orsk::FileManager::Feature
