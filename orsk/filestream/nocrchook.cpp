/*
 * Answers a CRC request with -1 and success, through one shared instance.
 */
#include "orsk/filestream/nocrchook.h"

namespace Orsk::FileStream {

EResult CNoCRCHook::ComputeCRC(int32_t* crc)
{
    *crc = kNoCRC;
    return FS_SUCCESS;
}

CNoCRCHook& CNoCRCHook::Get()
{
    static CNoCRCHook instance;
    return instance;
}

} // namespace Orsk::FileStream
