#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orsk/codec/binstream.h"
#include "orsk/filestream/mbin/mbinheader.h"
#include "orsk/filestream/mbin/mbinwriter.h"

namespace Orsk::Codec::File {

// A byte stream whose store is an MBIN container being written: what the encoder writes
// becomes the container's payload. The file appears at its path only when Close has
// returned true; a stream whose writes failed, or that is deleted without Close, leaves no
// file there. Short blocks that follow each other are gathered and reach the file together
// (at the latest by WriteGathered): the sections of thousands of short samples written one
// by one would cost more in calls to the system than in bytes.
class CBinOutputUlvoFile : public CBinStream {
public:
    // path: a native path; type: the container's four-character type code.
    CBinOutputUlvoFile(const std::string& path, const char* type, int32_t version, int32_t category);
    ~CBinOutputUlvoFile() override;

    // The container was created and nothing written since has failed.
    bool IsOk() const;
    // Hands the gathered blocks to the file: false when it refused them.
    bool WriteGathered();
    // Hands the last bytes to the container and finishes it (header, trailer, file time);
    // true only when the whole file reached the disk. Later calls repeat the answer.
    bool Close();
    // The container's result; FS_SUCCESS while all is well.
    FileStream::EResult GetResult() const;

    // The payload written so far.
    uint32_t GetLength() override;
    bool WriteBlock(const uint8_t* src, uint32_t len, uint32_t pos) override;
    // The container cannot be read back while it is written.
    uint32_t ReadBlock(uint32_t pos, uint32_t len, uint8_t* dst) override;

protected:
    bool WriteCheckedBlock(const uint8_t* src, uint32_t len, uint32_t pos, uint32_t crc) override;

private:
    // Writes a block, gathered when short; crc, when given, is its CRC-32.
    bool WriteAt(const uint8_t* src, uint32_t len, uint32_t pos, const uint32_t* crc);
    // Takes a short block into the gathered ones: false when gathered blocks that it does
    // not follow could not be written first.
    bool Gather(const uint8_t* src, uint32_t len, uint32_t pos);

    // The header's type, version, bank, location and category.
    FileStream::SMBINHeader m_fields;
    FileStream::CMBINWriter m_writer;
    uint32_t m_extent = 0;
    // Blocks not yet written, which follow each other from m_gatheredAt.
    std::vector<uint8_t> m_gathered;
    uint32_t m_gatheredAt = 0;
    bool m_closed = false;
    bool m_closedOk = false;
};

} // namespace Orsk::Codec::File
