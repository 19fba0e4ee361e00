/*
 * Writes a zip archive of stored entries, with at most one entry open at a time. BeginEntry puts a
 * local header with blank fields at m_end, WriteAt fills in data at any position, and EndEntry
 * patches the header and moves m_end past the entry; AddFiles drives the same steps for files on
 * disk. Data goes through WriteRaw to m_behind, so AwaitWrites has to run before the file is read,
 * cut or committed. Commit appends the central directory built from m_entries. The first failure
 * discards the output and closes the writer for good.
 */
#include "orsk/zip/zipwriter.h"

#include <algorithm>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/file.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/util/util.h"
#include "orsk/zip/entryname.h"
#include "orsk/zip/zipformat.h"
#include "tavik/crc/crc32combine.h"
#include "tavik/crc/crc32update.h"

namespace Orsk::Zip {

namespace {

// The limit itself already belongs to Zip64, because 0xFFFFFFFF in a 32-bit field means "look in
// the Zip64 record". The largest classic value is therefore 0xFFFFFFFE.
constexpr std::uint64_t kClassicLimit = 0xFFFFFFFF;
constexpr std::size_t kLocalZip64Size = 20;  // the extra record's id, length and both sizes
// Bit 11 of the flags declares the entry name to be UTF-8, which Begin makes sure of.
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint16_t kVersionClassic = 20;
constexpr std::uint16_t kVersionZip64 = 45;
// With 3 in the high byte, readers take the high half of the external attributes as a Unix file
// mode, which is what kFileAttributes holds.
constexpr std::uint16_t kMadeOnUnix = 3 << 8;
// A regular file, readable by all and writable by its owner, in the high half.
constexpr std::uint32_t kFileAttributes = 0100644u << 16;

void Put16(std::string& out, std::uint16_t value)
{
    out += char(value & 0xFF);
    out += char(value >> 8);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, std::uint16_t(value & 0xFFFF));
    Put16(out, std::uint16_t(value >> 16));
}

void Put64(std::string& out, std::uint64_t value)
{
    Put32(out, std::uint32_t(value & 0xFFFFFFFF));
    Put32(out, std::uint32_t(value >> 32));
}

std::uint32_t Classic(std::uint64_t value) { return value >= kClassicLimit ? 0xFFFFFFFF : std::uint32_t(value); }

// The zip (DOS) date in the high half and time in the low half, local time.
// The end of the central directory, with its Zip64 records where the entries, the
// directory's size or its place outgrow the classic fields.
void AppendDirectoryEnd(std::string& directory, std::uint64_t directoryOffset, std::uint64_t count, bool zip64)
{
    // Taken before anything is appended: the end records go into the same string but do not count
    // as part of the directory.
    const std::uint64_t directorySize = directory.size();
    // If only an entry needed Zip64, the classic fields below still hold their real values, and
    // CZipReader then uses those without looking for the Zip64 record.
    zip64 = zip64 || count >= 0xFFFF || directoryOffset >= kClassicLimit || directorySize >= kClassicLimit;
    if (zip64) {
        // The Zip64 end record starts right behind the directory: a directory of 300 bytes at 5000
        // puts it at 5300. The locator below needs this offset.
        const std::uint64_t zip64End = directoryOffset + directorySize;
        Put32(directory, kZip64End);
        // Two versions of 2 bytes, two disk numbers of 4 and four values of 8 make 44; with the
        // signature and this field the record has 56 bytes.
        Put64(directory, 44);  // what follows this field
        Put16(directory, kMadeOnUnix | kVersionZip64);
        Put16(directory, kVersionZip64);
        Put32(directory, 0);
        Put32(directory, 0);
        Put64(directory, count);
        Put64(directory, count);
        Put64(directory, directorySize);
        Put64(directory, directoryOffset);
        Put32(directory, kZip64Locator);
        Put32(directory, 0);
        Put64(directory, zip64End);
        Put32(directory, 1);
    }
    const std::uint16_t count16 = count >= 0xFFFF ? 0xFFFF : std::uint16_t(count);
    Put32(directory, kEndOfDirectory);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, count16);
    Put16(directory, count16);
    Put32(directory, Classic(directorySize));
    Put32(directory, Classic(directoryOffset));
    Put16(directory, 0);  // comment
}

// Packs year, month, day, hour, minute and half seconds into 7, 4, 5, 5, 6 and 5 bits. 2024-03-05
// 14:30:10 gives 0x586573C5. wxDateTime counts months from 0, hence the + 1. A year before 1980
// would wrap, so EndEntry clamps the time first.
std::uint32_t ToDOSTime(const wxDateTime& time)
{
    const wxDateTime::Tm tm = time.GetTm();
    return std::uint32_t(tm.year - 1980) << 25 | std::uint32_t(tm.mon + 1) << 21 | std::uint32_t(tm.mday) << 16 |
           std::uint32_t(tm.hour) << 11 | std::uint32_t(tm.min) << 5 | std::uint32_t(tm.sec / 2);
}

std::uint32_t Crc(std::uint32_t crc, const void* data, std::size_t size)
{
    return Tavik::CRC::Crc32Update(crc, static_cast<const std::uint8_t*>(data), size);
}

// Reads exactly size bytes; false when the file ends early or cannot be read.
bool ReadFully(wxFile& file, char* buffer, std::size_t size)
{
    // For a size of 0 nothing is read and the result is true, which AddFile relies on for empty
    // files.
    while (size > 0) {
        const ssize_t n = file.Read(buffer, size);
        if (n <= 0)
            return false;
        buffer += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

CZipWriter::CZipWriter(const wxString& archivePath)
    : m_archivePath(archivePath), m_output(std::make_unique<FileSystem::CAtomicFileOutputStream>(archivePath))
{
    if (m_output->IsOk())
        m_behind = std::make_unique<CWriteBehind>(m_output->GetDescriptor());
    else
        Fail(wxString::Format("The archive \"%s\" cannot be created.", archivePath));
}

CZipWriter::~CZipWriter()
{
    // The thread writing behind is done with the descriptor before the file goes.
    m_behind.reset();
}

// Commit sets m_failed too, so this is also false once the archive is complete.
bool CZipWriter::IsOk() const { return !m_failed && m_output->IsOk(); }

// Keeps the first reason, since later errors are mostly its consequences, and always returns false
// so that callers can return its result. The reader and the thread writing behind are released
// before the output is discarded. Any open entry is forgotten.
bool CZipWriter::Fail(const wxString& error)
{
    if (!m_failed)
        m_error = error;
    m_failed = true;
    m_open = SOpen();
    m_reader.reset();
    m_behind.reset();
    m_output->Discard();
    return false;
}

bool CZipWriter::FailFull()
{
    return Fail(wxString::Format("The archive \"%s\" cannot be written (the disk may be full).", m_archivePath));
}

bool CZipWriter::WriteRaw(std::uint64_t offset, const void* data, std::size_t size)
{
    // m_behind is gone after a failure or a Commit. True does not mean that the bytes are in the
    // file yet; a write error may come up only in a later call or in Drain.
    if (!m_behind || !m_behind->Write(offset, data, size))
        return FailFull();
    return true;
}

bool CZipWriter::AwaitWrites()
{
    // This test also guards the use of m_behind, which exists as long as the writer is ok.
    if (!IsOk())
        return false;
    return m_behind->Drain() || FailFull();
}

// The final size is unknown here, so the entry gets a classic header. Growing to 0xFFFFFFFF bytes
// or more makes EndEntry fail the archive.
CZipWriter::EntryId CZipWriter::BeginEntry(const wxString& name) { return Begin(name, false); }

CZipWriter::EntryId CZipWriter::Begin(const wxString& name, bool zip64)
{
    if (!IsOk())
        return kNoEntry;
    // An entry that was not ended is dropped, even if the new name is then refused. Dropping can
    // fail, which is why IsOk is asked again below.
    DropEntry(m_open.id);
    const wxScopedCharBuffer utf8 = name.utf8_str();
    const std::string raw(utf8.data(), utf8.length());
    // The name length has to fit its 16-bit field, and names are unique by their UTF-8 bytes. A
    // refused name gives kNoEntry but leaves the archive usable.
    if (raw.empty() || raw.size() > 0xFFFF || m_names.count(raw) != 0 || !IsOk())
        return kNoEntry;
    std::string header;
    Put32(header, kLocalHeader);
    Put16(header, zip64 ? kVersionZip64 : kVersionClassic);
    Put16(header, kUtf8Names);
    Put16(header, 0);  // stored
    Put32(header, 0);  // time, CRC and sizes come when the entry ends
    Put32(header, 0);
    Put32(header, 0);
    Put32(header, 0);
    Put16(header, std::uint16_t(raw.size()));
    Put16(header, zip64 ? kLocalZip64Size : 0);
    header += raw;
    if (zip64) {
        Put16(header, kZip64ExtraId);
        Put16(header, 16);
        Put64(header, 0);
        Put64(header, 0);
    }
    if (!WriteRaw(m_end, header.data(), header.size()))
        return kNoEntry;
    m_open = SOpen();
    // Ids count up, so one kept from an ended or dropped entry does not match the entry open now.
    m_open.id = ++m_lastId;
    m_open.entry.name = raw;
    m_open.entry.headerOffset = m_end;
    m_open.zip64 = zip64;
    // With an 8-byte name the data starts 38 bytes after the header's start, or 58 with the Zip64
    // record.
    m_open.dataOffset = m_end + header.size();
    return m_open.id;
}

// Returns size or 0, never a part. Positions may leave gaps or go back over written data; the
// length is the furthest end reached.
std::size_t CZipWriter::WriteAt(EntryId entry, std::uint64_t position, const void* data, std::size_t size)
{
    if (!IsOpen(entry) || !WriteRaw(m_open.dataOffset + position, data, size))
        return 0;
    NoteCrc(position, data, size);
    m_open.length = std::max(m_open.length, position + size);
    return size;
}

// Keeps the checksum up to date for two patterns: one run from front to back, and a run that skips
// a head written later in a single block. Writes of 200 bytes at 100, 50 at 300 and then 100 at 0
// give the run 100-350 and the head 0-100. Any other order sets crcLost for the rest of the entry,
// and EntryCrc then reads the data back.
void CZipWriter::NoteCrc(std::uint64_t position, const void* data, std::size_t size)
{
    if (m_open.crcLost || size == 0)
        return;
    if (!m_open.runStarted) {
        m_open.runStarted = true;
        m_open.runStart = position;
        m_open.runEnd = position + size;
        m_open.runCrc = Crc(0, data, size);
    } else if (position == m_open.runEnd) {
        m_open.runCrc = Crc(m_open.runCrc, data, size);
        m_open.runEnd += size;
    } else if (!m_open.headWritten && position == 0 && size == m_open.runStart) {
        m_open.headCrc = Crc(0, data, size);
        m_open.headWritten = true;
    } else {
        m_open.crcLost = true;
    }
}

std::size_t CZipWriter::ReadAt(EntryId entry, std::uint64_t position, void* data, std::size_t size)
{
    // Bytes still waiting in m_behind would be missing from the file, so the writes are awaited
    // before reading.
    if (!IsOpen(entry) || position >= m_open.length || !AwaitWrites())
        return 0;
    // The output is read through a handle of its own, opened at the first need and kept for later
    // calls. Failing to open it gives 0 but does not fail the archive.
    if (!m_reader) {
        m_reader = std::make_unique<wxFile>();
        wxLogNull quiet;
        if (!m_reader->Open(wxString(m_output->GetTemporaryPath().c_str(), wxConvFile), wxFile::read)) {
            m_reader.reset();
            return 0;
        }
    }
    // Clipped to the entry, so a read near its end returns fewer bytes than asked for.
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(size, m_open.length - position));
    const auto at = static_cast<wxFileOffset>(m_open.dataOffset + position);
    if (m_reader->Seek(at) != at || !ReadFully(*m_reader, static_cast<char*>(data), wanted))
        return 0;
    return wanted;
}

std::uint64_t CZipWriter::GetEntryLength(EntryId entry) const { return IsOpen(entry) ? m_open.length : 0; }

bool CZipWriter::EntryCrc(std::uint32_t& crc)
{
    const std::uint64_t length = m_open.length;
    if (!m_open.crcLost && m_open.runStarted && m_open.runEnd == length) {
        if (m_open.runStart == 0) {
            crc = m_open.runCrc;
            return true;
        }
        if (m_open.headWritten) {
            // The last argument is the length of the second part: a run of 100-350 gives 250.
            crc = Tavik::CRC::Crc32Combine(m_open.headCrc, m_open.runCrc, length - m_open.runStart);
            return true;
        }
    }
    // The writes went elsewhere than front to back: the entry is read back (gaps are zeros).
    std::vector<char> buffer(kBlockSize);
    crc = 0;
    // An entry without data skips the loop and keeps the checksum 0.
    for (std::uint64_t at = 0; at < length;) {
        const std::size_t got = ReadAt(m_open.id, at, buffer.data(), buffer.size());
        if (got == 0)
            return false;
        crc = Crc(crc, buffer.data(), got);
        at += got;
    }
    return true;
}

bool CZipWriter::EndEntry(EntryId entry, const wxDateTime& time)
{
    if (!IsOpen(entry))
        return false;
    std::uint32_t crc = 0;
    if (!EntryCrc(crc))
        return Fail(wxString::Format("The entry \"%s\" cannot be read back from the archive \"%s\".",
                                     wxString::FromUTF8(m_open.entry.name), m_archivePath));
    // A classic local header has no room for 64-bit sizes, and the data behind it is already in
    // place, so it cannot be widened now.
    if (m_open.length >= kClassicLimit && !m_open.zip64)
        return Fail(wxString::Format("The entry \"%s\" is too large for the archive.",
                                     wxString::FromUTF8(m_open.entry.name)));
    const wxDateTime held = CZipArchive::ClampToDOSRange(time.IsValid() ? time : wxDateTime::Now());
    SEntry done = m_open.entry;
    done.dosTime = ToDOSTime(held);
    // The zip time keeps even seconds only: the marker tells an extraction that an odd second
    // or a fraction was lost.
    done.marker = held.GetSecond() % 2 != 0 || held.GetMillisecond() != 0 ? '1' : '0';
    done.crc = crc;
    done.size = m_open.length;

    // Time, checksum and the two sizes make 16 bytes. They start at offset 10, behind the
    // signature, version, flags and method that Begin wrote.
    std::string fields;
    Put32(fields, done.dosTime);
    Put32(fields, crc);
    Put32(fields, m_open.zip64 ? 0xFFFFFFFF : std::uint32_t(done.size));
    Put32(fields, m_open.zip64 ? 0xFFFFFFFF : std::uint32_t(done.size));
    if (!WriteRaw(done.headerOffset + 10, fields.data(), fields.size()))
        return false;
    if (m_open.zip64) {
        std::string sizes;
        Put64(sizes, done.size);
        Put64(sizes, done.size);
        // The 4 skips the id and length of the Zip64 record, which follows the name.
        if (!WriteRaw(done.headerOffset + kLocalHeaderSize + done.name.size() + 4, sizes.data(), sizes.size()))
            return false;
    }
    // Only now does the entry count: until here its bytes lie beyond m_end and its name is not
    // taken, so DropEntry can undo it without a trace in either list.
    m_end = m_open.dataOffset + m_open.length;
    m_names.insert(done.name);
    m_entries.push_back(std::move(done));
    m_open = SOpen();
    return true;
}

void CZipWriter::DropEntry(EntryId entry)
{
    if (entry == kNoEntry || m_open.id != entry)
        return;
    m_open = SOpen();
    // The writes have to finish first, or a late one could make the file grow again. Without the
    // cut, old bytes could show up in the gaps of the next entry or stay behind the end record.
    if (AwaitWrites() && !m_output->Truncate(static_cast<wxFileOffset>(m_end)))
        FailFull();
}

// Works in two passes: the first checks all files and adds up their sizes, the second writes them,
// so progress knows the total from the start. A bad file fails the whole archive, while a cancel
// drops only the current entry and keeps those already ended.
CZipArchive::EResult CZipWriter::AddFiles(const wxArrayString& files, const wxString& baseFolder, IZip* progress)
{
    struct SSource {
        wxString path;
        wxString name;
        std::uint64_t size;
        wxDateTime time;
    };
    wxFileName base = wxFileName::DirName(baseFolder);
    base.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    std::vector<SSource> sources;
    std::uint64_t total = 0;
    for (const wxString& path : files) {
        wxFileName relative(path);
        // Both paths are made absolute and rid of dots, so that MakeRelativeTo compares like with
        // like.
        relative.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        wxString name;
        if (!relative.MakeRelativeTo(base.GetPath()) || !SafeRelativePath(relative.GetFullPath(wxPATH_UNIX), name) ||
            name.empty()) {
            Fail(wxString::Format("The file \"%s\" does not lie below \"%s\".", path, baseFolder));
            return CZipArchive::Result_Failed;
        }
        const std::int64_t size = FileSystem::CFile(path).GetSize();
        const wxDateTime time = FileSystem::GetModificationTime(path);
        if (size < 0 || !time.IsValid()) {
            Fail(wxString::Format("The file \"%s\" cannot be read.", path));
            return CZipArchive::Result_Failed;
        }
        sources.push_back({path, name, static_cast<std::uint64_t>(size), time});
        total += static_cast<std::uint64_t>(size);
    }
    std::uint64_t done = 0;
    for (const SSource& source : sources) {
        const CZipArchive::EResult added = AddFile(source.path, source.name, source.size, source.time, done, total,
                                                   &source == &sources.back(), progress);
        if (added != CZipArchive::Result_Done)
            return added;
    }
    return CZipArchive::Result_Done;
}

CZipArchive::EResult CZipWriter::AddFile(const wxString& path, const wxString& name, std::uint64_t size,
                                         const wxDateTime& time, std::uint64_t& done, std::uint64_t total, bool last,
                                         IZip* progress)
{
    wxLogNull quiet;  // failures are reported through the result, never as log messages
    wxFile file;
    if (!file.Open(path, wxFile::read)) {
        Fail(wxString::Format("The file \"%s\" cannot be opened.", path));
        return CZipArchive::Result_Failed;
    }
    // The size is known beforehand here, so the wider header can be chosen in time.
    const EntryId entry = Begin(name, size >= kClassicLimit);
    if (entry == kNoEntry) {
        Fail(wxString::Format("The entry \"%s\" cannot be added to the archive \"%s\".", name, m_archivePath));
        return CZipArchive::Result_Failed;
    }
    std::vector<char> buffer(kBlockSize);
    std::uint64_t left = size;
    // The body runs once for an empty file too, so progress is still reported. Exactly size bytes
    // are read: a file that shrank since the first pass fails, and bytes added since are left out.
    do {
        const std::size_t block = std::size_t(std::min<std::uint64_t>(left, kBlockSize));
        if (!ReadFully(file, buffer.data(), block)) {
            Fail(wxString::Format("The file \"%s\" cannot be read (it may have changed meanwhile).", path));
            return CZipArchive::Result_Failed;
        }
        if (WriteAt(entry, size - left, buffer.data(), block) != block)
            return CZipArchive::Result_Failed;
        left -= block;
        done += block;
        if (progress->OnProgress(Util::Percent(done, total, last && left == 0)) == Progress::PROGRESS_CANCEL) {
            DropEntry(entry);
            return CZipArchive::Result_Cancelled;
        }
    } while (left > 0);
    return EndEntry(entry, time) ? CZipArchive::Result_Done : CZipArchive::Result_Failed;
}

void CZipWriter::Abandon() { Fail(wxString::Format("The archive \"%s\" was abandoned.", m_archivePath)); }

// One entry of the central directory; true when it needs Zip64 fields.
bool CZipWriter::AppendCentralEntry(std::string& directory, const SEntry& entry)
{
    // Only fields whose classic form is 0xFFFFFFFF go into the Zip64 record, sizes before offset,
    // which is the order ApplyZip64Extra reads them in.
    const bool bigSize = entry.size >= kClassicLimit;
    const bool farOffset = entry.headerOffset >= kClassicLimit;
    std::string extra;
    if (bigSize || farOffset) {
        std::string fields;
        if (bigSize) {
            Put64(fields, entry.size);
            Put64(fields, entry.size);
        }
        if (farOffset)
            Put64(fields, entry.headerOffset);
        Put16(extra, kZip64ExtraId);
        Put16(extra, std::uint16_t(fields.size()));
        extra += fields;
    }
    // The marker has to come last, since GetTimeMarker looks for the one byte left after the
    // records. A far offset alone gives 4 + 8 + 1 = 13 bytes of extra.
    extra += entry.marker;
    const std::uint16_t version = bigSize || farOffset ? kVersionZip64 : kVersionClassic;
    Put32(directory, kCentralHeader);
    Put16(directory, kMadeOnUnix | version);
    Put16(directory, version);
    Put16(directory, kUtf8Names);
    Put16(directory, 0);  // stored
    Put32(directory, entry.dosTime);
    Put32(directory, entry.crc);
    // Stored data has the same size compressed and uncompressed, so the value is written twice.
    Put32(directory, Classic(entry.size));
    Put32(directory, Classic(entry.size));
    Put16(directory, std::uint16_t(entry.name.size()));
    Put16(directory, std::uint16_t(extra.size()));
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, kFileAttributes);
    Put32(directory, Classic(entry.headerOffset));
    directory += entry.name;
    directory += extra;
    return bigSize || farOffset;
}

bool CZipWriter::Commit()
{
    // An entry that was not ended does not get into the archive.
    DropEntry(m_open.id);
    if (!IsOk())
        return false;
    std::string directory;
    bool zip64 = false;
    // The call stands to the left of || on purpose: the other way round it would be skipped after
    // the first Zip64 entry, and later entries would be missing from the directory.
    for (const SEntry& entry : m_entries)
        zip64 = AppendCentralEntry(directory, entry) || zip64;
    const std::uint64_t directoryOffset = m_end;
    AppendDirectoryEnd(directory, directoryOffset, m_entries.size(), zip64);
    if (!WriteRaw(directoryOffset, directory.data(), directory.size()) || !AwaitWrites())
        return false;
    // Both hold on to the output file, so they are released before it is committed.
    m_reader.reset();
    m_behind.reset();
    if (!m_output->Commit())
        return FailFull();
    m_failed = true;  // complete: nothing more goes in
    return true;
}

} // namespace Orsk::Zip
