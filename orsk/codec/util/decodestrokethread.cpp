#include "orsk/codec/util/internal/decodestrokethread.h"

#include "orsk/codec/util/decodemultithreaded.h"

namespace Orsk::Codec::Util {

int CDecodeStrokeThread::DoWork()
{
    return m_runner.DoStroke(m_data) == 0 ? 0 : kJobFailed;
}

} // namespace Orsk::Codec::Util
