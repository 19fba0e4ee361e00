#include "orsk/codec/util/decodebundle.h"

#include "orsk/codec/internal/smpdecode.h"
#include "orsk/codec/internal/smpstreambridgedecode.h"
#include "orsk/codec/util/internal/decodedata.h"
#include "orsk/codec/util/internal/guardedstep.h"

namespace Orsk::Codec::Util {

// DoStroke belongs to this class: its jobs must stop before it goes.
CDecodeBundle::~CDecodeBundle() { Shutdown(); }

int CDecodeBundle::DoHeader(CBinStream& in, SSampleFile& file)
{
    return GuardedDecode([&] { GetDecoder().DecodeHeader(in, file); });
}

int CDecodeBundle::DoStroke(CDecodeData& data)
{
    return GuardedDecode([&] {
        GetDecoder().DecodeStroke(data.GetSampleId(), data.GetInput(), data.GetInfo(), data.GetOutput());
    });
}

int CDecodeBundle::DoTrailer(CBinStream& in, SSampleFile& file)
{
    return GuardedDecode([&] { GetDecoder().DecodeTrailer(in, file); });
}

} // namespace Orsk::Codec::Util
