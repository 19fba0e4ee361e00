#pragma once

#include "orsk/filestream/ulvofileinputstreambase.h"

namespace Orsk::FileStream {

// A file read as it is, with no container around it. Its metadata comes from the file
// system: the extension is its type code, bank and location are not known, version 0.
class CUlvoFileInputStream : public CUlvoFileInputStreamBase {
public:
    // Result 15 when the file cannot be opened.
    CUlvoFileInputStream(const wxString& path, CMetaData* meta);

    int GetStreamType() const override { return STREAM_RAW; }
};

} // namespace Orsk::FileStream
