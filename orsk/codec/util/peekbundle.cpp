/*
 * Decodes a file's header section during construction and keeps one flag bit from it; the stroke
 * and trailer steps only return an error.
 */
#include "orsk/codec/util/peekbundle.h"

#include "orsk/codec/decoderesult.h"
#include "orsk/codec/guardedstep.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpdecode.h"
#include "orsk/codec/util/internal/notifydecode.h"

namespace Orsk::Codec::Util {

CPeekBundle::CPeekBundle(const wxString& path) : CDecodeMultiThreaded(path, CNotifyDecode::Get())
{
    SSampleFile file;
    Load(file);
    // Variant 0 means nothing was recognised, so the flag stays 0.
    if (GetFormat().variant != 0)
        m_headerFlag = file.m_common.m_fileFlags & 1;
}

// Runs here because virtual calls made from the base destructor would no longer reach this class's
// overrides.
CPeekBundle::~CPeekBundle() { Shutdown(); }

int CPeekBundle::DoHeader(CBinStream& in, SSampleFile& file)
{
    return GuardedDecode([&] { GetDecoder().DecodeHeader(in, file); });
}

int CPeekBundle::DoStroke(CDecodeData&, int32_t) { return DECODE_UNKNOWN_ERROR; }

int CPeekBundle::DoTrailer(CBinStream&, SSampleFile&) { return DECODE_UNKNOWN_ERROR; }

} // namespace Orsk::Codec::Util
