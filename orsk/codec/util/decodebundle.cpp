#include "orsk/codec/util/decodebundle.h"

#include "orsk/codec/binstreamref.h"
#include "orsk/codec/guardedstep.h"
#include "orsk/codec/smpdecode.h"
#include "orsk/codec/smpstreambridgedecode.h"
#include "orsk/codec/util/internal/decodedata.h"

namespace Orsk::Codec::Util {

// DoStroke belongs to this class: its jobs must stop before it goes.
CDecodeBundle::~CDecodeBundle() { Shutdown(); }

int CDecodeBundle::DoHeader(CBinStream& in, SSampleFile& file)
{
    return GuardedDecode([&] { GetDecoder().DecodeHeader(in, file); });
}

int CDecodeBundle::DoStroke(CDecodeData& data, int32_t strokeThreads)
{
    // One read window per worker, not one per sample: a file of thousands of short samples
    // would otherwise allocate and first touch a window for each.
    thread_local CBinStreamRef input(nullptr, 0);
    input.Rebind(data.GetFile(), data.GetFileLength());
    return GuardedDecode([&] {
        GetDecoder().DecodeStroke(data.GetSampleId(), input, data.GetInfo(), data.GetOutput(), strokeThreads);
    });
}

int CDecodeBundle::DoTrailer(CBinStream& in, SSampleFile& file)
{
    return GuardedDecode([&] { GetDecoder().DecodeTrailer(in, file); });
}

} // namespace Orsk::Codec::Util
