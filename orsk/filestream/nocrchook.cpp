#include "orsk/filestream/nocrchook.h"

namespace Orsk::FileStream {

int CNoCRCHook::ComputeCRC(int32_t* crc)
{
    *crc = kNoCRC;
    return 0;
}

CNoCRCHook& CNoCRCHook::Get()
{
    static CNoCRCHook instance;
    return instance;
}

} // namespace Orsk::FileStream
