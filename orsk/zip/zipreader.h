#pragma once

#include <cstddef>
#include <functional>
#include <vector>
#include <wx/string.h>

#include "orsk/zip/zipentry.h"

class wxInputStream;

namespace Orsk::Zip {

// Reads a zip archive from a seekable stream: the central directory (Zip64 included) and the
// data of stored and deflated entries, checked against their sizes and CRC. Every offset and
// size read from the archive is checked against the archive's length before it is used, so a
// damaged or hostile archive gives an error, never a read outside the data. An entry's data
// never yield more than the size it declares.
class CZipReader {
public:
    enum ECopy { Copy_Done, Copy_Stopped, Copy_Failed };

    // The sink takes one block of data; false stops the copy after that block.
    using Sink = std::function<bool(const char* data, std::size_t size)>;

    explicit CZipReader(wxInputStream& archive);

    // False, with the reason in GetError, when the archive cannot be read, and when the data of
    // two entries overlap or run into the directory (the same bytes counted many times are
    // how a small archive declares more than it holds).
    bool ReadDirectory();
    const std::vector<SZipEntry>& GetEntries() const { return m_entries; }

    // Hands the entry's data to the sink in blocks of at most 64 KiB (a single empty block for
    // an empty entry). Copy_Failed (see GetError) when the data is damaged, cut short, or
    // stored in a way this reader does not support.
    ECopy CopyEntry(const SZipEntry& entry, const Sink& sink);
    // Whether CopyEntry can read the entry; false with the reason in GetError.
    bool CanCopy(const SZipEntry& entry);

    const wxString& GetError() const { return m_error; }

private:
    bool Fail(const wxString& error);
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size);
    bool FindEndOfDirectory(std::uint64_t& directoryOffset, std::uint64_t& directorySize);
    bool ReadZip64End(std::uint64_t endOffset, std::uint64_t& directoryOffset,
                      std::uint64_t& directorySize);
    bool ParseDirectory(const std::vector<unsigned char>& directory, std::uint64_t directoryOffset);
    bool CheckDataRanges(std::uint64_t directoryOffset);
    bool FindData(const SZipEntry& entry, std::uint64_t& dataOffset);
    ECopy CopyStored(const SZipEntry& entry, std::uint64_t offset, const Sink& sink);
    ECopy CopyDeflated(const SZipEntry& entry, std::uint64_t offset, const Sink& sink);

    wxInputStream& m_archive;
    std::uint64_t m_length = 0;
    std::vector<SZipEntry> m_entries;
    wxString m_error;
};

} // namespace Orsk::Zip
