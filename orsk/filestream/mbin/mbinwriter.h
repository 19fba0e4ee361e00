#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "orsk/filestream/mbin/icontainerfile.h"
#include "orsk/filestream/mbin/mbinheader.h"
#include "orsk/filestream/mbin/streamresult.h"
#include "tavik/crc/crc32.h"

namespace Orsk::FileStream {

// Writes an MBIN container into a container file: the payload goes after room left for the
// header; Close writes the header from the fields it is given (and, for version 0, the
// CRC-16 trailer) and only then puts the file in place. A write the file refuses fails the
// writer for good, and the file is never put in place; neither is one whose writer is
// deleted unclosed.
class CMBINWriter {
public:
    // headerVersion 1 gives the 44-byte header with the CRC-32 of the payload written (not
    // the record's CRC), anything else the 24-byte header with the trailer. Result 5 when the
    // file is not open.
    CMBINWriter(std::unique_ptr<IContainerFile> file, int headerVersion);
    ~CMBINWriter();
    CMBINWriter(const CMBINWriter&) = delete;
    CMBINWriter& operator=(const CMBINWriter&) = delete;

    // Open, not yet closed, and nothing has failed.
    bool IsOk() const;
    EResult GetResult() const { return m_result; }
    bool IsClosed() const { return m_closed; }
    // Writes n bytes at the position; crc, when given, is their CRC-32 (the true one), which
    // the payload's CRC then takes instead of reading them again. How many went through.
    size_t Write(const void* buffer, size_t n, const uint32_t* crc = nullptr);
    // Payload positions; the length is that of the whole file so far, header room included.
    int64_t Seek(int64_t position);
    int64_t Tell() const;
    int64_t GetLength() const;
    // Writes the header with the type, version, bank, location and category of fields, gives
    // the file the time when there is one and puts it in place. Results: 12 a write fell
    // short, 13 the header cannot be reached, 15 the CRC pass failed, 11 the trailer's pass
    // read short, 5 the file cannot take its name. Later calls repeat the answer.
    bool Close(const SMBINHeader& fields, std::optional<std::chrono::system_clock::time_point> time);

private:
    EResult WriteHeader(const SMBINHeader& fields);
    EResult AppendTrailer();
    bool RunPass(uint64_t skipHead, uint16_t* crc16, uint32_t* crc32);
    void Fail(EResult result);

    std::unique_ptr<IContainerFile> m_file;
    SMBINHeader m_header;
    EResult m_result = FS_INTERNAL_ERROR;
    bool m_closed = false;
    // The CRC-32 of the payload bytes [0, m_crcCovered); -1 once a write went elsewhere.
    Tavik::CRC::CCRC32X m_payloadCRC;
    int64_t m_crcCovered = 0;
};

} // namespace Orsk::FileStream
