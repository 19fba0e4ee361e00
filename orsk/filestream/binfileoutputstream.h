#pragma once

#include <memory>

#include "orsk/filestream/mbin/iofilestream.h"
#include "orsk/filestream/mbin/mbinwriter.h"
#include "orsk/filestream/ulvofilestreambase.h"
#include "orsk/stream/ioutput.h"

namespace Orsk::FileStream {

class CMetaData;

// Writes an MBIN container (through CMBINWriter, with the toolkit's path and the metadata's
// fields and time at its boundary): the payload goes after room left for the header; Close
// writes the header from the metadata (and, for version 0, the CRC-16 trailer) and only
// then puts the file in place. A write the disk refuses fails the stream for good, and
// the file is never put in place; neither is one whose stream is deleted unclosed.
class CBINFileOutputStream : public Stream::IOutput, public CUlvoFileStreamBase {
public:
    // headerVersion 1 gives the 44-byte header with the CRC-32 of the payload written (not
    // the record's CRC), anything else the 24-byte header with the trailer. meta must live
    // until Close has returned.
    // Result 5 when the file cannot be created. replace says what Close replaces at path: the
    // content of the file there, or the entry itself (see CIOFileStream).
    // durability is the file's once in place (see CIOFileStream).
    using EReplace = FileSystem::EReplace;
    using EDurability = CIOFileStream::EDurability;
    CBINFileOutputStream(const wxString& path, CMetaData* meta, int headerVersion,
                         EReplace replace = FileSystem::REPLACE_CONTENT,
                         EDurability durability = CIOFileStream::DURABLE);
    // Writes the container into file instead (an archive's entry); path names it in errors.
    CBINFileOutputStream(std::unique_ptr<IContainerFile> file, const wxString& path, CMetaData* meta,
                         int headerVersion);
    ~CBINFileOutputStream() override;

    int GetStreamType() const override { return STREAM_MBIN; }

    // Open, not yet closed, and nothing has failed.
    bool IsOk() const override;
    IOutput& Write(const void* buffer, size_t n) override;
    // Write for bytes whose CRC-32 (the true one) the caller took already: the payload's CRC
    // takes it instead of reading the bytes again.
    IOutput& WriteChecked(const void* buffer, size_t n, uint32_t crc);
    size_t LastWrite() const override { return m_lastWrite; }
    // Payload positions; the length is that of the whole file so far, header room included.
    int64_t Seek(int64_t position) override;
    int64_t Tell() const override;
    int64_t GetLength() const override;
    // Results: 12 a write fell short, 13 the header cannot be reached, 15 the CRC pass
    // failed, 11 the trailer's pass read short, 5 the file cannot take its name.
    bool Close() override;

private:
    CMBINWriter m_writer;
    CMetaData* m_meta;
    size_t m_lastWrite = 0;
};

} // namespace Orsk::FileStream
