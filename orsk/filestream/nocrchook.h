#pragma once

#include "orsk/filestream/ilazycrc.h"

namespace Orsk::FileStream {

// The hook of a record nobody can compute a CRC for: it answers -1. One instance serves
// the whole process. Having no CRC is what such a record is, not a failure: FS_SUCCESS.
class CNoCRCHook : public ILazyCRC {
public:
    EResult ComputeCRC(int32_t* crc) override;

    static CNoCRCHook& Get();
};

} // namespace Orsk::FileStream
