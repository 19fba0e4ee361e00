#pragma once

#include <memory>

#include "orsk/codec/file/bundleoutput.h"
#include "orsk/codec/util/encodemultithreaded.h"

namespace Orsk::Codec::Util {

// Encodes a whole sample file into an MBIN container of type "usmp" at a path. The file
// appears there only when the whole encode succeeded; a failed or cancelled encode leaves
// whatever was at the path before untouched, and no temporary beside it. The container is
// written, flushed and renamed on the writer's thread, through File::CBundleOutput.
class CEncodeBundle final : public CEncodeMultiThreaded {
public:
    CEncodeBundle(const SCodecFormat& format, const wxString& path, IProgress* progress, INotifyEncode& listener);
    ~CEncodeBundle() override;

protected:
    int DoHeader(SSampleFile& file) override;
    int DoOpen() override;
    int DoReady() override;
    int DoTrailer() override;
    int DoCommit() override;
    int Finish(int status) override;

private:
    File::CBundleOutput m_output;
};

} // namespace Orsk::Codec::Util
