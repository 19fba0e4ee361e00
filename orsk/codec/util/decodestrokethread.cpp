#include "orsk/codec/util/internal/decodestrokethread.h"

#include "orsk/codec/util/decodemultithreaded.h"

namespace Orsk::Codec::Util {

int CDecodeStrokeThread::DoWork()
{
    if (m_runner.DoStroke(m_data) != 0)
        return kJobFailed;
    m_runner.OnStrokeDecoded(m_data);
    return 0;
}

} // namespace Orsk::Codec::Util
