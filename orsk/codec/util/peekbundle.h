#pragma once

#include "orsk/codec/util/decodemultithreaded.h"

namespace Orsk::Codec::Util {

// Reads a sample file's variant and header sections, and no stroke: enough to tell
// whether a file is a sample container and which variant it is.
class CPeekBundle final : public CDecodeMultiThreaded {
public:
    // Reads at once; the results are ready when the constructor returns.
    explicit CPeekBundle(const wxString& path);
    ~CPeekBundle() override;

    // Bit 0 of the file's flags; 0 when the file could not be opened or recognised.
    int GetHeaderFlag() const { return m_headerFlag; }

    int DoStroke(CDecodeData&, int32_t) override;

protected:
    int DoHeader(CBinStream& in, SSampleFile& file) override;
    int DoTrailer(CBinStream& in, SSampleFile& file) override;
    // A peek is done once the file was recognised, whatever its sections hold.
    int FilterLoadResult(int) override { return 0; }

private:
    int m_headerFlag = 0;
};

} // namespace Orsk::Codec::Util
