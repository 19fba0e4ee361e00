/*
 * Reads a zip archive from its end backwards: the end record gives the place of the central
 * directory, which is loaded whole and turned into one SZipEntry per record. ReadDirectory has to
 * run first, because it sets m_length, the bound ReadAt holds each read to, and fills m_entries.
 * It then visits the local headers to rule out entries that share bytes. CopyEntry locates an
 * entry's data through FindData and passes it to the sink block by block, as it stands or through
 * zlib, comparing the checksum last. Fail keeps the reason in m_error; ReadAt leaves that to its
 * callers.
 */
#include "orsk/zip/zipreader.h"

#include <algorithm>
#include <wx/stream.h>
#include <zlib.h>

#include "orsk/zip/entryname.h"
#include "orsk/zip/zipformat.h"
#include "tavik/crc/crc32update.h"

namespace Orsk::Zip {

namespace {

// These sizes cover the fixed parts only: a name, an extra field and a comment follow a central
// header, and a comment may follow the end record.
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;

// Zip numbers are little-endian. Putting them together byte by byte works for any host byte order
// and alignment, and records may start at odd addresses. The bytes 50 4B give 0x4B50.
std::uint16_t Get16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t Get32(const unsigned char* p) { return std::uint32_t(Get16(p)) | std::uint32_t(Get16(p + 2)) << 16; }
std::uint64_t Get64(const unsigned char* p) { return std::uint64_t(Get32(p)) | std::uint64_t(Get32(p + 4)) << 32; }

// offset + size lies within limit, without overflow.
bool Fits(std::uint64_t offset, std::uint64_t size, std::uint64_t limit)
{
    // The size is tested first, so limit - size cannot wrap. A plain offset + size could: an
    // offset of 2^64 - 1 and a size of 2 add up to 1.
    return size <= limit && offset <= limit - size;
}

// Unpacks the two DOS fields; seconds are kept in steps of two. Date 0x5865 and time 0x73C5 give
// 2024-03-05 14:30:10. Values that no calendar or clock has give an invalid wxDateTime, not an
// error.
wxDateTime FromDosTime(std::uint16_t date, std::uint16_t time)
{
    const int year = 1980 + (date >> 9);
    const int month = (date >> 5) & 15;
    const int day = date & 31;
    const int hour = time >> 11;
    const int minute = (time >> 5) & 63;
    const int second = (time & 31) * 2;
    // The bit fields can hold a month of 0 or 15 and an hour of 31. The month is tested before
    // GetNumberOfDays is reached, so that call gets only months 1 to 12.
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59
        || day > wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), year))
        return wxDateTime();
    return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year,
                      wxDateTime::wxDateTime_t(hour), wxDateTime::wxDateTime_t(minute),
                      wxDateTime::wxDateTime_t(second));
}

// Replaces the 32-bit fields marked as "in the Zip64 record" by their 64-bit values, in the
// order the format gives them.
bool ApplyZip64Extra(SZipEntry& entry, bool sizeInZip64, bool compressedInZip64, bool offsetInZip64)
{
    const auto* extra = reinterpret_cast<const unsigned char*>(entry.extra.data());
    std::size_t rest = entry.extra.size();
    // A record is an id, a length and that many bytes. Fewer than four bytes cannot start one, so
    // a single trailing byte, such as the time marker, just ends the walk.
    while (rest >= 4) {
        const std::uint16_t id = Get16(extra);
        const std::size_t length = Get16(extra + 2);
        if (length > rest - 4)
            break;
        if (id == kZip64ExtraId) {
            const unsigned char* field = extra + 4;
            std::size_t left = length;
            // The record holds only the fields that were marked, packed without gaps. If the
            // offset alone is marked, it is the first eight bytes of the record, not the third
            // group of eight.
            for (auto [wanted, target] : {std::pair{sizeInZip64, &entry.size},
                                          std::pair{compressedInZip64, &entry.compressedSize},
                                          std::pair{offsetInZip64, &entry.localHeaderOffset}}) {
                if (!wanted)
                    continue;
                if (left < 8)
                    return false;
                *target = Get64(field);
                field += 8;
                left -= 8;
            }
            // The first Zip64 record settles the matter; later ones are not looked at.
            return true;
        }
        extra += 4 + length;
        rest -= 4 + length;
    }
    // Without a Zip64 record the entry is valid only if no field pointed to one. Otherwise
    // 0xFFFFFFFF would pass for a real size or offset.
    return !sizeInZip64 && !compressedInZip64 && !offsetInZip64;
}

// zlib's inflate state, ended on every path.
class CInflater {
public:
    // Negative window bits make zlib expect raw deflate data, without zlib's own header and
    // trailer, which is how zip stores it. The zeroed m_stream selects zlib's default allocators.
    CInflater() { m_ok = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK; }
    ~CInflater() { if (m_ok) inflateEnd(&m_stream); }
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;

    bool IsOk() const { return m_ok; }
    z_stream& Stream() { return m_stream; }

private:
    z_stream m_stream {};
    bool m_ok = false;
};

} // namespace

bool SZipEntry::IsDir() const
{
    // The raw name is tested, so the answer does not depend on how the name was decoded.
    return !rawName.empty() && (rawName.back() == '/' || rawName.back() == '\\');
}

bool SZipEntry::IsSymLink() const
{
    constexpr int kUnix = 3;
    constexpr std::uint32_t kTypeMask = 0170000;
    constexpr std::uint32_t kLink = 0120000;
    // The high byte of madeBy tells which system's attributes these are; for Unix the high half of
    // externalAttributes is the file mode. Mode 0120777 masks to 0120000, a link, while 0100644
    // masks to 0100000, a regular file.
    return (madeBy >> 8) == kUnix && ((externalAttributes >> 16) & kTypeMask) == kLink;
}

char SZipEntry::GetTimeMarker() const
{
    // The marker is the byte left over after the well-formed extra records (for most entries
    // it is the whole extra field); anything else carries no marker.
    const auto* bytes = reinterpret_cast<const unsigned char*>(extra.data());
    std::size_t rest = extra.size();
    while (rest >= 4 && Get16(bytes + 2) <= rest - 4) {
        const std::size_t record = 4 + Get16(bytes + 2);
        bytes += record;
        rest -= record;
    }
    // An extra field of 13 bytes, made of a 12-byte record and the marker, leaves exactly one byte
    // here. With none left, bytes points at the end and is not read.
    return rest == 1 ? char(bytes[0]) : 0;
}

CZipReader::CZipReader(wxInputStream& archive)
    : m_archive(archive)
{
}

bool CZipReader::Fail(const wxString& error)
{
    m_error = error;
    return false;
}

bool CZipReader::ReadAt(std::uint64_t offset, void* buffer, std::size_t size)
{
    // Before ReadDirectory has set m_length it is 0, so a read of even one byte is refused.
    if (!Fits(offset, size, m_length))
        return false;
    if (size == 0)
        return true;
    // Clears the state left by an earlier failed or end-of-file read, which could otherwise spoil
    // this one.
    m_archive.Reset();
    if (m_archive.SeekI(static_cast<wxFileOffset>(offset)) == wxInvalidOffset)
        return false;
    // A short read counts as a failure; the buffer may then be partly filled.
    return m_archive.Read(buffer, size).LastRead() == size;
}

bool CZipReader::ReadDirectory()
{
    m_entries.clear();
    m_error.clear();
    const wxFileOffset length = m_archive.GetLength();
    if (length == wxInvalidOffset || !m_archive.IsSeekable())
        return Fail("The archive cannot be read.");
    m_length = static_cast<std::uint64_t>(length);

    std::uint64_t directoryOffset = 0;
    std::uint64_t directorySize = 0;
    if (!FindEndOfDirectory(directoryOffset, directorySize))
        return false;
    // FindEndOfDirectory has made sure that the directory fits into the file, so a wrong size in
    // the end record cannot ask for more memory than the archive is long.
    std::vector<unsigned char> directory(directorySize);
    if (!ReadAt(directoryOffset, directory.data(), directory.size()))
        return Fail("The archive's directory cannot be read.");
    return ParseDirectory(directory, directoryOffset) && CheckDataRanges(directoryOffset);
}

bool CZipReader::FindEndOfDirectory(std::uint64_t& directoryOffset, std::uint64_t& directorySize)
{
    if (m_length < kEndSize)
        return Fail("The file is not a zip archive.");
    // The end record is the last thing in the file, followed only by a comment of at most
    // 65535 bytes.
    const std::size_t tailSize = std::size_t(std::min<std::uint64_t>(m_length, kEndSize + 0xFFFF));
    const std::uint64_t tailOffset = m_length - tailSize;
    std::vector<unsigned char> tail(tailSize);
    if (!ReadAt(tailOffset, tail.data(), tail.size()))
        return Fail("The archive cannot be read.");

    // Searches from the back, so the last matching record wins. The + 1 is undone by pos--: for a
    // file of 22 bytes pos starts at 1 and only position 0 is tried.
    for (std::size_t pos = tailSize - kEndSize + 1; pos-- > 0;) {
        const unsigned char* end = tail.data() + pos;
        // The signature can also turn up by chance inside a comment, so the comment length of the
        // candidate has to fit into the tail as well.
        if (Get32(end) != kEndOfDirectory || pos + kEndSize + Get16(end + 20) > tailSize)
            continue;
        const std::uint64_t endOffset = tailOffset + pos;
        const std::uint16_t count = Get16(end + 10);
        directorySize = Get32(end + 12);
        directoryOffset = Get32(end + 16);
        std::uint64_t limit = endOffset;
        // One field at its maximum is enough to send the reader to the Zip64 record, which then
        // supplies both size and offset. The count serves only for this test; ParseDirectory goes
        // by bytes.
        if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
            if (!ReadZip64End(endOffset, directoryOffset, directorySize))
                return false;
            limit = endOffset - kZip64LocatorSize;
        }
        if (!Fits(directoryOffset, directorySize, limit))
            return Fail("The archive's directory lies outside the file: the archive is damaged.");
        return true;
    }
    return Fail("The file is not a zip archive, or its end is missing.");
}

bool CZipReader::ReadZip64End(std::uint64_t endOffset, std::uint64_t& directoryOffset,
                              std::uint64_t& directorySize)
{
    unsigned char locator[kZip64LocatorSize];
    // The locator sits directly before the end record. The length test comes first because the
    // subtraction would wrap for a smaller endOffset.
    if (endOffset < kZip64LocatorSize
        || !ReadAt(endOffset - kZip64LocatorSize, locator, sizeof locator)
        || Get32(locator) != kZip64Locator)
        return Fail("The archive's Zip64 end record is missing: the archive is damaged.");
    const std::uint64_t zip64Offset = Get64(locator + 8);
    unsigned char record[kZip64EndSize];
    if (!Fits(zip64Offset, kZip64EndSize, endOffset - kZip64LocatorSize)
        || !ReadAt(zip64Offset, record, sizeof record) || Get32(record) != kZip64End)
        return Fail("The archive's Zip64 end record is damaged.");
    directorySize = Get64(record + 40);
    directoryOffset = Get64(record + 48);
    return true;
}

bool CZipReader::ParseDirectory(const std::vector<unsigned char>& directory, std::uint64_t directoryOffset)
{
    std::size_t pos = 0;
    // The records have to fill the directory exactly: leftover bytes are taken for another header
    // and fail the tests below.
    while (pos < directory.size()) {
        const std::size_t rest = directory.size() - pos;
        const unsigned char* header = directory.data() + pos;
        if (rest < kCentralHeaderSize || Get32(header) != kCentralHeader)
            return Fail("The archive's directory is damaged.");
        const std::size_t nameLength = Get16(header + 28);
        const std::size_t extraLength = Get16(header + 30);
        const std::size_t commentLength = Get16(header + 32);
        const std::size_t recordSize = kCentralHeaderSize + nameLength + extraLength + commentLength;
        if (recordSize > rest)
            return Fail("The archive's directory is damaged.");

        SZipEntry entry;
        entry.madeBy = Get16(header + 4);
        entry.flags = Get16(header + 8);
        entry.method = Get16(header + 10);
        entry.time = FromDosTime(Get16(header + 14), Get16(header + 12));
        entry.crc = Get32(header + 16);
        entry.compressedSize = Get32(header + 20);
        entry.size = Get32(header + 24);
        entry.externalAttributes = Get32(header + 38);
        entry.localHeaderOffset = Get32(header + 42);
        entry.centralHeaderOffset = directoryOffset + pos;
        const char* name = reinterpret_cast<const char*>(header + kCentralHeaderSize);
        entry.rawName.assign(name, nameLength);
        entry.extra.assign(name + nameLength, extraLength);
        // A name that cannot be decoded does not fail the directory; nameDecoded keeps the outcome
        // for the caller.
        entry.nameDecoded = DecodeEntryName(entry.rawName, (entry.flags & 0x0800) != 0, entry.name);
        // The three comparisons are made before the call, so they see the 32-bit values and not
        // those ApplyZip64Extra puts in their place.
        if (!ApplyZip64Extra(entry, entry.size == 0xFFFFFFFF, entry.compressedSize == 0xFFFFFFFF,
                             entry.localHeaderOffset == 0xFFFFFFFF))
            return Fail("The archive's directory is damaged.");
        m_entries.push_back(std::move(entry));
        pos += recordSize;
    }
    return true;
}

bool CZipReader::CheckDataRanges(std::uint64_t directoryOffset)
{
    // Each entry owns the bytes from its local header to the end of its data.
    struct SRange {
        std::uint64_t begin;
        std::uint64_t end;
        const SZipEntry* entry;
    };
    // The ranges point into m_entries, which must not change while they are in use.
    std::vector<SRange> ranges;
    ranges.reserve(m_entries.size());
    for (const SZipEntry& entry : m_entries) {
        std::uint64_t dataOffset = 0;
        if (!FindData(entry, dataOffset))
            return false;
        // FindData has shown that this sum lies within the archive, so it cannot overflow.
        const std::uint64_t end = dataOffset + entry.compressedSize;
        if (end > directoryOffset)
            return Fail(wxString::Format("The data of the archive entry \"%s\" run into the archive's directory: "
                                         "the archive is damaged or crafted.", entry.name));
        ranges.push_back({entry.localHeaderOffset, end, &entry});
    }
    std::sort(ranges.begin(), ranges.end(), [](const SRange& a, const SRange& b) { return a.begin < b.begin; });
    // After sorting, comparing neighbours is enough. Ranges 0-100 and 100-180 only touch and pass;
    // a second one starting at 90 fails.
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].begin < ranges[i - 1].end)
            return Fail(wxString::Format("The archive entries \"%s\" and \"%s\" share the same data: the archive "
                                         "is damaged or crafted.", ranges[i - 1].entry->name, ranges[i].entry->name));
    return true;
}

bool CZipReader::CanCopy(const SZipEntry& entry)
{
    if (entry.IsEncrypted())
        return Fail(wxString::Format("The archive entry \"%s\" is encrypted.", entry.name));
    if (entry.method != kMethodStored && entry.method != kMethodDeflated)
        return Fail(wxString::Format("The archive entry \"%s\" uses a compression method (%u) that is not supported.",
                                     entry.name, unsigned(entry.method)));
    // CopyStored counts by size while FindData checks compressedSize, so the two have to agree
    // before stored data is read.
    if (entry.method == kMethodStored && entry.compressedSize != entry.size)
        return Fail(wxString::Format("The archive entry \"%s\" is damaged.", entry.name));
    return true;
}

bool CZipReader::FindData(const SZipEntry& entry, std::uint64_t& dataOffset)
{
    unsigned char header[kLocalHeaderSize];
    if (!ReadAt(entry.localHeaderOffset, header, sizeof header) || Get32(header) != kLocalHeader)
        return Fail(wxString::Format("The archive entry \"%s\" is damaged.", entry.name));
    // The lengths come from the local header, because its extra field may differ from the central
    // one. A header at 1000 with an 8-byte name and 20 bytes of extra puts the data at 1058.
    dataOffset = entry.localHeaderOffset + kLocalHeaderSize + Get16(header + 26) + Get16(header + 28);
    if (!Fits(dataOffset, entry.compressedSize, m_length))
        return Fail(wxString::Format("The archive entry \"%s\" is cut short.", entry.name));
    return true;
}

CZipReader::ECopy CZipReader::CopyEntry(const SZipEntry& entry, const Sink& sink)
{
    std::uint64_t offset = 0;
    if (!CanCopy(entry) || !FindData(entry, offset))
        return Copy_Failed;
    return entry.method == kMethodStored ? CopyStored(entry, offset, sink)
                                            : CopyDeflated(entry, offset, sink);
}

CZipReader::ECopy CZipReader::CopyStored(const SZipEntry& entry, std::uint64_t offset, const Sink& sink)
{
    std::vector<char> buffer(kBlockSize);
    std::uint64_t left = entry.size;
    std::uint32_t crc = 0;
    bool goOn = true;
    // The body runs once even for an empty entry, which gives the sink its single empty block.
    do {
        const std::size_t block = std::size_t(std::min<std::uint64_t>(left, kBlockSize));
        if (!ReadAt(offset, buffer.data(), block)) {
            Fail(wxString::Format("The archive entry \"%s\" cannot be read.", entry.name));
            return Copy_Failed;
        }
        crc = Tavik::CRC::Crc32Update(crc, reinterpret_cast<const std::uint8_t*>(buffer.data()), block);
        offset += block;
        left -= block;
        goOn = sink(buffer.data(), block);
    } while (left > 0 && goOn);
    // A stop asked for with the last block is too late to matter: all data has been handed over,
    // so the checksum decides the result.
    if (left > 0)
        return Copy_Stopped;
    if (crc != entry.crc) {
        Fail(wxString::Format("The archive entry \"%s\" is damaged (its checksum does not match).", entry.name));
        return Copy_Failed;
    }
    return Copy_Done;
}

CZipReader::ECopy CZipReader::CopyDeflated(const SZipEntry& entry, std::uint64_t offset, const Sink& sink)
{
    const auto damaged = [&] {
        Fail(wxString::Format("The archive entry \"%s\" is damaged.", entry.name));
        return Copy_Failed;
    };
    CInflater inflater;
    if (!inflater.IsOk())
        return damaged();
    z_stream& stream = inflater.Stream();
    std::vector<char> input(kBlockSize);
    std::vector<char> output(kBlockSize);
    std::uint64_t compressedLeft = entry.compressedSize;
    std::uint64_t produced = 0;
    std::uint32_t crc = 0;
    bool sinkCalled = false;

    for (;;) {
        // Input is refilled only when zlib has used it up, since next_in still points into the
        // buffer until then.
        if (stream.avail_in == 0 && compressedLeft > 0) {
            const std::size_t chunk = std::size_t(std::min<std::uint64_t>(compressedLeft, kBlockSize));
            if (!ReadAt(offset, input.data(), chunk))
                return damaged();
            offset += chunk;
            compressedLeft -= chunk;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = uInt(chunk);
        }
        const uInt inputBefore = stream.avail_in;
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = uInt(output.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR only says that no progress was possible in this call. It is not fatal by
        // itself; the test for data that stops early is made below.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return damaged();
        const std::size_t block = output.size() - stream.avail_out;
        produced += block;
        // Tested before the sink is called, so bytes beyond the declared size are not handed out.
        // At most one output block is inflated too much.
        if (produced > entry.size) {
            Fail(wxString::Format("The archive entry \"%s\" inflates to more than the %llu bytes it declares: the "
                                  "archive is damaged or crafted.", entry.name,
                                  static_cast<unsigned long long>(entry.size)));
            return Copy_Failed;
        }
        const bool ended = result == Z_STREAM_END;
        // No output, no input used and none left to give: the data stops before its end.
        if (!ended && block == 0 && stream.avail_in == inputBefore && compressedLeft == 0)
            return damaged();
        crc = Tavik::CRC::Crc32Update(crc, reinterpret_cast<const std::uint8_t*>(output.data()), block);
        // Empty blocks in mid-stream are held back, but an entry that ends without any output
        // still gives the sink one call.
        if (block > 0 || (ended && !sinkCalled)) {
            sinkCalled = true;
            if (!sink(output.data(), block) && !ended)
                return Copy_Stopped;
        }
        if (ended)
            break;
    }
    // Too much output was caught in the loop, so a difference in size here means too little.
    if (produced != entry.size || crc != entry.crc)
        return damaged();
    return Copy_Done;
}

} // namespace Orsk::Zip
