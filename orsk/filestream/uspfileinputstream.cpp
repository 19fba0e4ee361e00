/*
 * Opens a USP file in stages and stops at the first that fails: file state, header, byte sum,
 * accepted codes. Metadata is written in the last stage, after the codes are accepted, so earlier
 * failures leave it alone. Success leaves the stream at offset 0, so that a caller reads the
 * header as part of the content.
 */
#include "orsk/filestream/uspfileinputstream.h"

#include <algorithm>
#include <vector>

#include "orsk/filestream/filetypes.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/uspheader.h"
#include "tavik/crc/bytesum.h"

namespace Orsk::FileStream {

CUSPFileInputStream::CUSPFileInputStream(const wxString& path, CMetaData* meta, bool skipVerify)
    : CUlvoFileInputStreamBase(path, meta)
{
    if (!FileOk()) {
        SetResult(FS_STREAM_ERROR);
        return;
    }
    SUSPHeader header;
    if (const EResult result = ReadUSPHeader(Raw(), header); result != FS_SUCCESS) {
        SetResult(result);
        return;
    }
    if (!skipVerify && !VerifyByteSum(header.checksum)) {
        SetResult(FS_CHECKSUM_ERROR);
        return;
    }
    if (!FileOk()) {
        SetResult(GetReadResult());
        return;
    }
    const EResult result = ReadHeaderToMeta(header);
    SetResult(result == FS_SUCCESS && !FileOk() ? FS_STREAM_ERROR : result);
}

bool CUSPFileInputStream::VerifyByteSum(uint32_t expected)
{
    constexpr size_t kChunk = 0x10000;
    const int64_t saved = FileTell();
    // The bytes before the block, which hold the stored sum itself, are not summed. A file of
    // 70000 bytes leaves 69978, read as 65536 and then 4442.
    int64_t left = FileLength() - SUSPHeader::kBlockOffset;
    bool whole = FileSeek(SUSPHeader::kBlockOffset) == SUSPHeader::kBlockOffset;
    std::vector<uint8_t> buffer(kChunk);
    uint32_t sum = 0;
    while (whole && left > 0) {
        const auto n = static_cast<size_t>(std::min<int64_t>(left, kChunk));
        // A short read ends the loop and fails the check, whatever the sum has come to.
        whole = FileRead(buffer.data(), n) == n;
        sum = Tavik::CRC::ByteSum(buffer.data(), n, sum);
        left -= static_cast<int64_t>(n);
    }
    FileSeek(saved);
    return whole && sum == expected;
}

EResult CUSPFileInputStream::ReadHeaderToMeta(const SUSPHeader& header)
{
    if (!header.magicOk || !header.HasAcceptedFormat() || !header.HasAcceptedContent())
        return FS_HEADER_ERROR;
    FillNameAndTime();
    Meta().SetSize(static_cast<int32_t>(FileLength()));
    Meta().SetBank(header.bank);
    // A stored 0 becomes -1, the value the raw stream sets too, and a stored 5 becomes 4.
    Meta().SetLocation(header.locationPlusOne - 1);
    Meta().SetCategory(-1);
    // A bare USP file's version is its format code read as a number (0x0450 is 1104).
    Meta().SetVersion(header.formatCode);
    Meta().SetType(STypeCode(kExtUSP));
    return FileSeek(0) == 0 ? FS_SUCCESS : FS_STREAM_SEEK_ERROR;
}

} // namespace Orsk::FileStream
