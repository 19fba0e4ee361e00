#pragma once

#include "orsk/codec/util/decodemultithreaded.h"

namespace Orsk::Codec::Util {

// Decodes a whole sample file with the codec of its variant.
class CDecodeBundle final : public CDecodeMultiThreaded {
public:
    using CDecodeMultiThreaded::CDecodeMultiThreaded;
    ~CDecodeBundle() override;

    int DoStroke(CDecodeData& data, int32_t strokeThreads) override;

protected:
    int DoHeader(CBinStream& in, SSampleFile& file) override;
    int DoTrailer(CBinStream& in, SSampleFile& file) override;
    int FilterLoadResult(int result) override { return result; }
};

} // namespace Orsk::Codec::Util
