#pragma once

#include <cstddef>
#include <cstdint>

#include "orsk/filestream/mbin/mbinheader.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/ulvofileinputstreambase.h"

namespace Orsk::FileStream {

// An MBIN container read as its payload: positions, length and reads cover only the
// bytes between header and trailer. The header fills the metadata; the CRC is checked on
// opening unless the caller skips it, and is then computed when somebody asks for it.
struct SCRCs;

class CBINFileInputStream : public CUlvoFileInputStreamBase, public ILazyCRC {
public:
    // Results: 5 unreadable, 17 too short, 7 not MBIN, 8 unsupported header version,
    // 3 CRC mismatch. meta must outlive the stream, which is its CRC hook meanwhile.
    CBINFileInputStream(const wxString& path, CMetaData* meta, bool skipVerify);
    ~CBINFileInputStream() override;

    int GetStreamType() const override { return STREAM_MBIN; }

    IInput& Read(void* buffer, size_t n) override;
    // Positions inside the payload only: -1 for a position at or past its end. Success
    // answers the position in the file, header included (p + header size), so callers test
    // the result for -1 only.
    int64_t Seek(int64_t position) override;
    int64_t Tell() const override;
    int64_t GetLength() const override;

    // The payload's CRC-32; FS_CHECKSUM_ERROR and -1 when the container fails its check.
    EResult ComputeCRC(int32_t* crc) override;

    // Checks the whole payload (n bytes), read by the caller, against the container's CRC
    // as opening does, so that a stream opened without the check reads its file once:
    // crc is the true CRC-32 of the bytes read (see Tavik::CRC::Crc32Combine), which the
    // caller may have taken in pieces on several threads as it read them. A header of
    // version 0, whose CRC covers the header too, is checked by a pass over the file
    // instead. A failure sets result 3.
    bool VerifyPayloadCRC(uint32_t crc, uint64_t n);

private:
    enum EVerdict { NOT_CHECKED, PASSED, FAILED };

    bool Verify();
    bool VerifyV0();
    // A pass over [0, length - skipTail); the position is kept.
    bool RunPass(uint64_t skipHead, uint64_t skipTail, SCRCs& crcs, int which);

    SMBINHeader m_header;
    EVerdict m_verdict = NOT_CHECKED;
    int64_t m_length = 0;
    int64_t m_position = 0;
    uint32_t m_payloadCRC = 0;
};

} // namespace Orsk::FileStream
