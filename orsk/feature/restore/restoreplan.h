#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::Feature {

// The commands that turn a partition's contents into an archive's with as few transfers as
// possible and never more loss than one file at a time: a file already at its place with
// the archive's content stays; where the partition may move and swap, a file elsewhere with
// the archive's content is swapped or moved to its place; every other archive file is
// downloaded to the place it records, right after the one delete that frees that place or
// its name. Files the archive does not hold go last, once everything the archive holds is
// back, unless the downloads need their room. Display-free.
class CRestorePlan {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using Locations = std::vector<SFileLocation>;

    // The CRC of a file whose content is not known.
    static constexpr int64_t kUnknownCrc = -1;

    // Where the partition lets a file be swapped or moved into its place.
    enum EMoves {
        MOVES_NONE,       // nowhere: every file not in place is sent again
        MOVES_IN_BANK,    // within its bank only, as where a file's bank is its category's
        MOVES_ANYWHERE,
    };

    // A file by its name (without extension), its place, its content's CRC and the blocks
    // it takes; entry is the caller's own number for it (an archive file's download). An
    // archive file whose place has no bank or location (-1) is sent to wherever the
    // instrument finds room (in its bank, where it has one).
    struct SFile {
        wxString name;
        SFileLocation location;
        int64_t crc = kUnknownCrc;
        uint64_t blocks = 0;
        size_t entry = 0;
    };

    // One command, in the order the commands must run.
    struct SCommand {
        enum EKind { DELETE, SWAP, MOVE, DOWNLOAD };
        EKind kind = DELETE;
        Locations first;    // the places deleted, swapped (a) or moved from
        Locations second;   // the places swapped with (b) or moved to
        SFile file;         // a download: the archive file, to its location
        std::vector<wxString> names;  // a delete: the names of the files it removes
        bool makesRoom = false;       // a delete: frees places or names the archive's files take
    };

    // Adds what restores one partition. instrument: its files; archive: the archive's files
    // of the partition with the places they record. movesAllowed: the partition's files may
    // be swapped and moved into place, and how far. freeBlocks: what the partition has free now.
    void AddPartition(const std::vector<SFile>& instrument, const std::vector<SFile>& archive, EMoves moves,
                      uint64_t freeBlocks);

    const std::vector<SCommand>& GetCommands() const { return m_commands; }
    bool IsEmpty() const { return m_commands.empty(); }
    // How many files the plan downloads.
    size_t CountDownloads() const;

private:
    void AddDelete(const std::vector<const SFile*>& files, bool makesRoom);

    std::vector<SCommand> m_commands;
};

} // namespace Orsk::FileManager::Feature
