/*
 * Computes the checksum over the bytes held so far, complete or not.
 */
#include "sim/storedfile.h"

#include "tavik/crc/crc32.h"

namespace Sim {

uint32_t SStoredFile::Crc() const
{
    Tavik::CRC::CCRC32X crc;
    crc.Update(data.data(), data.size());
    return crc.GetValue();
}

} // namespace Sim
