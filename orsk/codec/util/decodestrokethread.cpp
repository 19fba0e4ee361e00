#include "orsk/codec/util/internal/decodestrokethread.h"

#include "orsk/codec/util/decodemultithreaded.h"

namespace Orsk::Codec::Util {

int CDecodeStrokeThread::DoWork()
{
    for (CDecodeData* stroke : m_unit.strokes)
        if (m_runner.DoStroke(*stroke) != 0)
            return kJobFailed;
    m_runner.OnUnitDecoded(m_unit);
    return 0;
}

} // namespace Orsk::Codec::Util
