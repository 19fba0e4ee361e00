/*
 * Answers each CRC request with kNoCRC and result 0, through one shared instance.
 */
#include "orsk/filestream/dummyhook.h"

namespace Orsk::FileStream {

int CDummyHook::ComputeCRC(int32_t* crc)
{
    *crc = kNoCRC;
    return 0;
}

CDummyHook& CDummyHook::Get()
{
    static CDummyHook instance;
    return instance;
}

} // namespace Orsk::FileStream
