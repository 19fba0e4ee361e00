#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/bracketstate.h"
#include "orsk/filemanager/nameindex.h"
#include "orsk/filemanager/syncstate.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::Product {
class IPostInfoHook;
}
namespace Orsk::Protocol::FileTransfer {
class CFile;
}

namespace Orsk::FileManager {

// The program's picture of one instrument partition: the description the instrument
// reported, its files by location and, where names are unique, by name, and the flags
// through which the file manager tracks what it knows and what it has changed. The file
// manager applies the expected effect of each operation here at once, so the views show it
// before the instrument is asked again. GUI thread only.
//
// Invariants: each location holds at most one file; every file in the name index is in the
// location map; a file leaves the name index when it leaves the partition; a change of the
// files here marks the sync state touched. The usage counters are plain signed counts, not
// bounded: a step may take one below zero, and the opposite step brings it back.
class CPartition {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using SPartitionInfo = Protocol::FileTransfer::SPartitionInfo;
    using CFile = Protocol::FileTransfer::CFile;
    using CFileMap = Protocol::FileTransfer::CFileMap;
    using SDepSpec = Tavik::Protocol::FileTransfer::SDepSpec;
    using Usage = decltype(SPartitionInfo::usage);

    enum EResult : int {
        PARTITION_DONE = 0,
        PARTITION_NO_FILE = 1,       // no file at a location the caller named
        PARTITION_NOT_REMOVED = 2,   // a removal found no file at the location
        PARTITION_OCCUPIED = 3,      // the target location already holds another file
    };

    CPartition();
    // Copies the description, the flags, the brackets, the replace-by-name flag and the
    // hook, and holds its own copies of the files. Copies never replace files by name.
    CPartition(const CPartition& other);
    CPartition& operator=(const CPartition& other);
    CPartition(CPartition&&) noexcept;
    CPartition& operator=(CPartition&&) noexcept;
    ~CPartition();

    // Description
    // Takes the whole description (a bank count above the bank records is cut to them),
    // then lets the hook adjust it.
    void SetInfo(const SPartitionInfo& info);
    const SPartitionInfo& GetInfo() const { return m_info; }
    // The property block as the instrument reported it: bank count, block size, per-file
    // overhead, transfer unit, name length and the fourteen capability flags (held in the
    // description).
    const SPartitionInfo& GetProperties() const { return m_info; }
    const wxString& GetName() const { return m_info.name; }
    const Usage& GetUsage() const { return m_info.usage; }
    bool HasUniqueNames() const { return !m_info.HasFlag(SPartitionInfo::FLAG_DUPLICATE_NAMES); }
    int64_t GetLocationCount() const { return m_info.GetLocationCount(); }
    void SetListener(Product::IPostInfoHook* hook) { m_hook = hook; }
    Product::IPostInfoHook* GetListener() const { return m_hook; }
    void SetReplaceByName() { m_replaceByName = true; }

    // Lookups
    EResult FindFileByLocation(const SFileLocation& where, CFile*& file) const;
    // With duplicate names allowed or case ignored the file at the smallest location of
    // that name wins; otherwise the name index answers. file is untouched when none is found.
    EResult FindFileByName(const wxString& name, CFile*& file, bool ignoreCase) const;
    size_t GetFileCount() const { return m_filesByLocation.Size(); }
    CFileMap::Storage::const_iterator FilesBegin() const { return m_filesByLocation.begin(); }
    CFileMap::Storage::const_iterator FilesEnd() const { return m_filesByLocation.end(); }
    const CFileMap& GetFiles() const { return m_filesByLocation; }

    // Changes of files. The record arguments are copied.
    // Adds a copy at the record's location; an occupied location refuses the whole add.
    // With replace-by-name set, a file of the same name elsewhere leaves the partition.
    EResult AddFile(const CFile& record);
    // As AddFile, but a same-named file elsewhere stays: the record tells of its own
    // location only (a copy, a relinked or converted file read again).
    EResult AddFileBesideSameNamed(const CFile& record);
    EResult RemoveFile(const SFileLocation& where);
    // RemoveFile, then the file's blocks become deleted blocks where deleted space must be
    // erased, else free blocks.
    EResult RemoveFileUsage(const SFileLocation& where, uint32_t blocks);
    // RemoveFile, and the blocks always become free: the file was planned, never sent.
    EResult RemoveQueuedFile(const SFileLocation& where, uint32_t blocks);
    EResult AddFileUsage(const CFile& record, uint32_t blocks);
    // Erased deleted blocks become free.
    void EraseDone(uint32_t blocks);
    // As EraseDone, but the picture stays as synced as it was.
    void ReleaseDeleted(uint32_t blocks);
    EResult MoveFile(const SFileLocation& from, const SFileLocation& to);
    EResult SwapFiles(const SFileLocation& a, const SFileLocation& b);
    EResult Rename(const SFileLocation& where, const wxString& name);
    EResult SetCategory(const SFileLocation& where, int32_t category);
    EResult SetDependencies(const SFileLocation& where, int32_t status,
                            const std::vector<SDepSpec>& dependencies);
    // Drops whatever is at the record's location; with add, puts a copy there.
    EResult ReplaceFile(const CFile& record, bool add);
    // The instrument's file list: every file it reports is kept, whatever its name.
    void SetFiles(const CFileMap& files);
    void ClearFiles();

    // Flags
    const CSyncState& GetSync() const { return m_sync; }
    CSyncState& GetSync() { return m_sync; }
    bool HasListener() const { return m_hasListener; }
    void SetHasListener(bool has) { m_hasListener = has; }
    bool IsBankBound() const { return m_bankBound; }
    void SetBankBound(bool bound) { m_bankBound = bound; }
    bool HasChangeNotification() const { return m_changeNotification; }
    void SetChangeNotification(bool on) { m_changeNotification = on; }
    const CBracketState& GetBracket() const { return m_bracket; }
    CBracketState& GetBracket() { return m_bracket; }

private:
    enum EReplace { KEEP_SAME_NAMED, REPLACE_SAME_NAMED };

    EResult Add(const CFile& record, EReplace replace);

    CSyncState m_sync;
    bool m_hasListener = false;
    bool m_bankBound = false;
    bool m_changeNotification = false;
    SPartitionInfo m_info;
    CFileMap m_filesByLocation;
    CNameIndex m_filesByName;
    CBracketState m_bracket;
    bool m_replaceByName = false;
    Product::IPostInfoHook* m_hook = nullptr;
};

} // namespace Orsk::FileManager
