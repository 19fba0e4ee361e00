#pragma once

#include "orsk/filestream/ulvofileinputstreambase.h"

namespace Orsk::FileStream {

struct SUSPHeader;

// A USP sound file, read whole (header included). The header fills the metadata; the
// byte sum is checked on opening unless the caller skips it.
class CUSPFileInputStream : public CUlvoFileInputStreamBase {
public:
    // Results: 15 unreadable, 17 shorter than its header, 3 byte sum wrong, 2 header not
    // accepted. On any failure the metadata is left as it was.
    CUSPFileInputStream(const wxString& path, CMetaData* meta, bool skipVerify);

    int GetStreamType() const override { return STREAM_USP; }

private:
    bool VerifyByteSum(uint32_t expected);
    EResult ReadHeaderToMeta(const SUSPHeader& header);
};

} // namespace Orsk::FileStream
