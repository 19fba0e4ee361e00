#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "orsk/zip/ziparchive.h"
#include "orsk/zip/writebehind.h"

class wxFile;

namespace Orsk::FileSystem {
class CAtomicFileOutputStream;
}

namespace Orsk::Zip {

// Writes an archive entry by entry, under a temporary name beside its path; Commit writes the
// directory, makes the archive durable once and only then puts it in place. Without a
// successful Commit (a failure, a cancel, destruction) the temporary goes and an archive
// already at the path stays as it was.
//
// An entry is either copied from a file on disk (AddFiles) or streamed: begun with its name,
// written at any position while it is open, ended once its time is known. The data go
// straight into the archive, so a file that arrives in pieces never needs a file of its own;
// the entry's CRC is computed as the bytes pass (a head written last, as containers write
// their header, is joined in by its own CRC), and read back only when the writes went
// elsewhere. Entries are stored, named in UTF-8, marked as made on Unix, with the one-byte
// time marker of CZipArchive; Zip64 records are written where sizes, offsets or the count
// need them. One entry is open at a time; GUI thread only.
//
// The bytes reach the disk behind the calls (CWriteBehind), headers filled in at their
// offsets without moving anything: a disk that refuses them fails the writer at a later call,
// at AwaitWrites or at Commit at the latest, with the same error.
class CZipWriter {
public:
    using EntryId = std::uint64_t;
    static constexpr EntryId kNoEntry = 0;

    explicit CZipWriter(const wxString& archivePath);
    ~CZipWriter();
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    // Open, and nothing has failed.
    bool IsOk() const;
    // Why the writer failed.
    const wxString& GetError() const { return m_error; }

    // Begins a streamed entry named name ("/" between folders); an entry still open is
    // dropped first. kNoEntry when the name is empty, taken by another entry, or the writer
    // failed.
    EntryId BeginEntry(const wxString& name);
    // The entry is the one open, and the writer has not failed.
    bool IsOpen(EntryId entry) const { return entry != kNoEntry && m_open.id == entry && IsOk(); }
    // Writes at a position of the open entry's data; a gap before it reads as zeros. Returns
    // the bytes written: fewer than size means the disk refused, and the writer has failed.
    std::size_t WriteAt(EntryId entry, std::uint64_t position, const void* data, std::size_t size);
    // Reads what the open entry holds at position; fewer bytes at its end.
    std::size_t ReadAt(EntryId entry, std::uint64_t position, void* data, std::size_t size);
    // The open entry's length: the end of its furthest write.
    std::uint64_t GetEntryLength(EntryId entry) const;
    // Completes the open entry with its time (held within the zip format's years).
    bool EndEntry(EntryId entry, const wxDateTime& time);
    // Forgets the open entry and what was written of it; nothing when it is no longer open.
    void DropEntry(EntryId entry);

    // Copies each file, named by its path relative to baseFolder (every file must lie below
    // it), with its modification time; progress is told after every block and may cancel.
    CZipArchive::EResult AddFiles(const wxArrayString& files, const wxString& baseFolder, IZip* progress);

    // Waits until the disk has taken every byte handed over so far; false (the writer has
    // failed, see GetError) when it refused one.
    bool AwaitWrites();

    // Writes the directory and puts the archive in place; false (nothing in place) on failure.
    // After it the writer takes nothing more.
    bool Commit();
    // Throws the archive away now; the writer takes nothing more.
    void Abandon();

private:
    struct SEntry {
        std::string name;
        std::uint32_t dosTime = 0;
        char marker = '0';
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        std::uint64_t headerOffset = 0;
    };
    // The entry being written and how much of its CRC is known: the CRC of the run of bytes
    // written front to back from runStart, and of the head before it once written whole.
    struct SOpen {
        EntryId id = kNoEntry;
        SEntry entry;
        bool zip64 = false;  // the local header carries Zip64 sizes
        std::uint64_t dataOffset = 0;
        std::uint64_t length = 0;
        std::uint64_t runStart = 0;
        std::uint64_t runEnd = 0;
        bool runStarted = false;
        std::uint32_t runCrc = 0;
        bool headWritten = false;
        std::uint32_t headCrc = 0;
        bool crcLost = false;  // a write went elsewhere: the CRC is read back at the end
    };

    static bool AppendCentralEntry(std::string& directory, const SEntry& entry);
    EntryId Begin(const wxString& name, bool zip64);
    void NoteCrc(std::uint64_t position, const void* data, std::size_t size);
    bool EntryCrc(std::uint32_t& crc);
    bool WriteRaw(std::uint64_t offset, const void* data, std::size_t size);
    bool Fail(const wxString& error);
    bool FailFull();
    CZipArchive::EResult AddFile(const wxString& path, const wxString& name, std::uint64_t size,
                                 const wxDateTime& time, std::uint64_t& done, std::uint64_t total, bool last,
                                 IZip* progress);

    wxString m_archivePath;
    std::unique_ptr<FileSystem::CAtomicFileOutputStream> m_output;
    std::unique_ptr<CWriteBehind> m_behind;  // while the output is open
    std::unique_ptr<wxFile> m_reader;
    std::vector<SEntry> m_entries;
    std::set<std::string> m_names;
    SOpen m_open;
    EntryId m_lastId = kNoEntry;
    std::uint64_t m_end = 0;  // where the next entry begins
    bool m_failed = false;
    wxString m_error;
};

} // namespace Orsk::Zip
