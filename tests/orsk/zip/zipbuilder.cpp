/*
 * Assembles a zip archive in memory and can save it to a file. Build makes one pass over the
 * queued entries and grows two strings side by side: the local headers with their data, and the
 * central directory, whose records need the offsets of those headers. The directory and the end
 * records are then appended. Declared sizes, names and flags are written as the entry gives them,
 * without any check against the data.
 */
#include "tests/orsk/zip/zipbuilder.h"

#include <fstream>
#include <stdexcept>
#include <zlib.h>

namespace Sorvel::Test {

namespace {

// Writes the low byte first and drops bits above the sixteenth: 0x0314 becomes 14 03.
void Put16(std::string& out, std::uint32_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put64(std::string& out, std::uint64_t value)
{
    Put32(out, std::uint32_t(value));
    Put32(out, std::uint32_t(value >> 32));
}

std::string Deflated(const std::string& data)
{
    // Negative window bits ask zlib for raw deflate data without its own header and trailer, which
    // is what zip method 8 holds.
    z_stream stream {};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate");
    // deflateBound gives the worst case, so a single call with Z_FINISH has room to finish; the
    // string is cut to the real length afterwards.
    std::string out(deflateBound(&stream, uLong(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Tested after deflateEnd, so that the exception does not leak the stream's memory.
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

} // namespace

std::string CZipBuilder::Build() const
{
    std::string archive;
    std::string directory;
    std::vector<std::uint64_t> offsets;
    for (const SEntry& entry : m_entries) {
        std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), uInt(entry.data.size()));
        // Flipping one bit guarantees a value that differs from the true checksum.
        if (entry.badCrc)
            crc ^= 1;
        const std::string stored = entry.deflate ? Deflated(entry.data) : entry.data;
        const std::uint64_t size = entry.declaredSize >= 0 ? std::uint64_t(entry.declaredSize) : entry.data.size();
        const std::uint64_t compressed = entry.declaredCompressedSize >= 0
                                             ? std::uint64_t(entry.declaredCompressedSize) : stored.size();
        const std::uint16_t method = entry.deflate ? 8 : 0;
        // 0xFFFFFFFF in a 32-bit field means "look in the Zip64 record", so a size that reaches it
        // needs that record even without SetZip64.
        const bool zip64 = m_zip64 || size >= 0xFFFFFFFF || compressed >= 0xFFFFFFFF;
        // One offset is kept for each entry, so sameDataAs indexes the entries in the order they
        // were added. at() throws when it names this entry or a later one.
        const std::uint64_t offset = entry.sameDataAs >= 0 ? offsets.at(std::size_t(entry.sameDataAs)) : archive.size();
        offsets.push_back(offset);
        const std::uint32_t size32 = zip64 ? 0xFFFFFFFF : std::uint32_t(size);
        const std::uint32_t compressed32 = zip64 ? 0xFFFFFFFF : std::uint32_t(compressed);

        if (entry.sameDataAs < 0) {
            Put32(archive, 0x04034B50);
            Put16(archive, 20);
            Put16(archive, entry.flags);
            Put16(archive, method);
            Put16(archive, entry.dosTime);
            Put16(archive, entry.dosDate);
            Put32(archive, crc);
            Put32(archive, std::uint32_t(compressed));
            Put32(archive, std::uint32_t(size));
            Put16(archive, std::uint32_t(entry.name.size()));
            Put16(archive, 0);
            archive += entry.name;
            archive += stored;
        }

        std::string extra;
        if (zip64) {
            // Header 1 with 24 bytes: three 64-bit values in the order the format fixes. All three
            // are present because the directory record below sets all three of its 32-bit fields
            // to 0xFFFFFFFF.
            Put16(extra, 0x0001);
            Put16(extra, 24);
            Put64(extra, size);
            Put64(extra, compressed);
            Put64(extra, offset);
        }
        extra += entry.extra;

        Put32(directory, 0x02014B50);
        Put16(directory, entry.madeBy);
        Put16(directory, zip64 ? 45 : 20);
        Put16(directory, entry.flags);
        Put16(directory, method);
        Put16(directory, entry.dosTime);
        Put16(directory, entry.dosDate);
        Put32(directory, crc);
        Put32(directory, compressed32);
        Put32(directory, size32);
        Put16(directory, std::uint32_t(entry.name.size()));
        Put16(directory, std::uint32_t(extra.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, entry.externalAttributes);
        Put32(directory, zip64 ? 0xFFFFFFFF : std::uint32_t(offset));
        directory += entry.name;
        directory += extra;
    }

    const std::uint64_t directoryOffset = archive.size();
    archive += directory;
    if (m_zip64) {
        const std::uint64_t zip64End = archive.size();
        Put32(archive, 0x06064B50);
        // The length leaves out the signature and this field itself: 2 + 2 + 4 + 4 + 4 * 8 = 44.
        Put64(archive, 44);
        Put16(archive, 45);
        Put16(archive, 45);
        Put32(archive, 0);
        Put32(archive, 0);
        Put64(archive, m_entries.size());
        Put64(archive, m_entries.size());
        Put64(archive, directory.size());
        Put64(archive, directoryOffset);
        Put32(archive, 0x07064B50);
        Put32(archive, 0);
        Put64(archive, zip64End);
        Put32(archive, 1);
    }
    Put32(archive, 0x06054B50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, m_zip64 ? 0xFFFF : std::uint32_t(m_entries.size()));
    Put16(archive, m_zip64 ? 0xFFFF : std::uint32_t(m_entries.size()));
    Put32(archive, m_zip64 ? 0xFFFFFFFF : std::uint32_t(directory.size()));
    Put32(archive, m_zip64 ? 0xFFFFFFFF : std::uint32_t(directoryOffset));
    Put16(archive, 0);
    return archive;
}

void CZipBuilder::WriteTo(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary);
    out << Build();
    // The stream does not throw by itself; a failed open or write stays in its state and shows
    // here.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

} // namespace Sorvel::Test
