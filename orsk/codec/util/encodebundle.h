#pragma once

#include <memory>

#include "orsk/codec/util/encodemultithreaded.h"

namespace Orsk::Codec::Util {

class CBinOutputUlvoFile;

// Encodes a whole sample file into an MBIN container of type "usmp" at a path. The file
// appears there only when the whole encode succeeded; a failed or cancelled encode leaves
// whatever was at the path before untouched, and no temporary beside it. The container is
// written, flushed and renamed on the writer's thread.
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
    // The step's result, failed when the output refused what the step wrote.
    int Written(int result);

    // The container's version and category, taken from the file by the header step.
    int32_t m_version = 0;
    int32_t m_category = 0;
    std::unique_ptr<CBinOutputUlvoFile> m_output;
};

} // namespace Orsk::Codec::Util
