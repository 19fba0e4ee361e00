/*
 * Works out transfer rates in KiB per second and percentages of progress: 4096 bytes in 4000 ms
 * give 1.0.
 */
#include "orsk/protocol/filetransfer/filetransferrecords.h"

namespace Orsk::Protocol::FileTransfer {

void CRateBase::UpdateRate(int64_t now)
{
    const int64_t elapsed = now - m_start;
    // At exactly 3000 ms the rate still keeps its former value.
    if (elapsed > 3000)
        m_rate = (static_cast<double>(GetBytesDone()) / 1024.0) / (static_cast<double>(elapsed) / 1000.0);
}

double CTransfer::Percent() const
{
    return total == 0 ? 100.0 : static_cast<double>(done) / total * 100.0;
}

double CErase::Percent() const
{
    return total == 0 ? 0.0 : static_cast<double>(done) / total * 100.0;
}

} // namespace Orsk::Protocol::FileTransfer
