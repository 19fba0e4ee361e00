#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::Feature {

// The commands that turn a partition's contents into an archive's, right by construction and
// with as few transfers as possible: a file already at its place with the archive's content
// stays; where the partition may move and swap, a file elsewhere with the archive's content
// is swapped or moved to its place, a cycle of places in one swap fewer than its length;
// every other archive file is downloaded, after the deletes that free its place and, where
// names are unique, its name. Deletes come as late as the room the downloads need allows:
// just before the download they make way for, and earlier only where a download would
// otherwise find the partition full. Files the archive does not hold go last unless their
// room is needed. Files without a place of their own follow every file that has one, so
// that the instrument does not give them a place the archive records, and once every file
// that goes is gone, so that it finds the places that are left. A second plan over the
// result is empty wherever the partition tells a file's content. Display-free.
class CRestorePlan {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using Locations = std::vector<SFileLocation>;

    // A CRC, size or time that is not known.
    static constexpr int64_t kUnknownCrc = -1;
    static constexpr int64_t kUnknown = -1;
    static constexpr int32_t kUnknownKind = 0;

    // Where the partition lets a file be swapped or moved into its place.
    enum EMoves {
        MOVES_NONE,       // nowhere: every file not in place is sent again
        MOVES_IN_BANK,    // within its bank only, as where a file's bank is its category's
        MOVES_ANYWHERE,
    };

    // Why an archive cannot be planned; nothing is added then.
    enum EResult {
        PLANNED,
        PLACE_TWICE,  // two archive files record one place
        NAME_TWICE,   // two archive files share a name where the partition keeps one file a name
        TOO_BIG,      // the archive needs more blocks than the partition has
    };

    // A file by its name (without extension), its place, what is known of its content, and
    // the blocks it takes; entry is the caller's own number for it (an archive file's
    // download). The content is the same where both CRCs are known and equal; where a CRC
    // is not known, where both times are known (the partition compares times) and equal and
    // the sizes too; else where kind, version and size are known and equal. A file of which
    // not even that is known is sent again. An archive file whose place has no location (-1)
    // is sent to wherever the instrument finds room in its bank, or anywhere without a bank.
    // An archive file may name a place apart, held, where it was held though it would be sent
    // elsewhere (a partition that files sounds by category takes one only into its
    // category's bank): the instrument's file there with its content stays.
    struct SFile {
        wxString name;
        SFileLocation location;
        int64_t crc = kUnknownCrc;
        uint64_t blocks = 0;
        size_t entry = 0;
        int64_t size = kUnknown;  // bytes
        int64_t time = kUnknown;  // seconds, where the partition compares times
        int32_t kind = kUnknownKind;  // the type code as a number
        int32_t version = 0;
        SFileLocation held{};  // an archive file's: no bank or location where it is its place
        // An instrument file the instrument cannot read (its checksum fails, or its writing
        // stopped halfway): it holds no one's content and is never read back to compare.
        bool unreadable = false;
    };

    // What the plan needs to know of the partition.
    struct SPartition {
        EMoves moves = MOVES_ANYWHERE;
        bool uniqueNames = true;
        // What downloads may take now: free blocks, and deleted ones the instrument erases
        // on its own before a download.
        uint64_t freeBlocks = 0;
        // The places of each bank; where given, a file without a place of its own that
        // finds its bank full once the plan has run is left out (GetLeftOut) rather than
        // refused by the instrument after the deletes.
        std::vector<int32_t> bankPlaces;
    };

    // One command, in the order the commands must run.
    struct SCommand {
        enum EKind { DELETE, SWAP, MOVE, DOWNLOAD };
        EKind kind = DELETE;
        Locations first;    // the places deleted, swapped (a) or moved from
        Locations second;   // the places swapped with (b) or moved to
        SFile file;         // a download: the archive file, to its location
        std::vector<wxString> names;  // a delete: the names of the files it removes
        bool makesRoom = false;       // a delete: frees places, names or blocks the archive's files take
    };

    // Adds what restores one partition. instrument: its files; archive: the archive's files
    // of the partition with the places they record. places, when given, receives for each
    // archive file the place it has once the plan has run: the one it records, the one it
    // was held at or the one of the instrument file that already holds it, or no location
    // where the instrument will choose one (or the file is left out). A refusal adds nothing
    // and names the archive files concerned.
    EResult AddPartition(const std::vector<SFile>& instrument, const std::vector<SFile>& archive,
                         const SPartition& partition, Locations* places = nullptr);

    const std::vector<SCommand>& GetCommands() const { return m_commands; }
    bool IsEmpty() const { return m_commands.empty(); }
    // How many files the plan downloads.
    size_t CountDownloads() const;
    // The names of the archive files the last refusal concerns.
    const std::vector<wxString>& GetRefusedNames() const { return m_refusedNames; }
    // The archive files of every partition planned that cannot go back: each would be sent
    // into its bank (location -1), which the archive's other files fill, and the instrument
    // holds no copy of it to keep. Nothing of the plan touches them.
    const std::vector<SFile>& GetLeftOut() const { return m_leftOut; }

    // An instrument file it cannot read that the archive lacks (no archive file records its
    // place, nor, where names are unique, carries its name), most likely because a backup
    // could not read it either. It is kept as it is where the partition has room for it
    // beside the archive's files, else deleted to make room.
    struct SUnreadable {
        SFile file;
        bool kept = true;
    };
    // Such files of every partition planned.
    const std::vector<SUnreadable>& GetUnreadable() const { return m_unreadable; }

private:
    std::vector<SCommand> m_commands;
    std::vector<wxString> m_refusedNames;
    std::vector<SFile> m_leftOut;
    std::vector<SUnreadable> m_unreadable;
};

} // namespace Orsk::FileManager::Feature
