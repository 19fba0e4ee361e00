#include "orsk/codec/util/internal/decodestrokethread.h"

#include "orsk/codec/util/decodemultithreaded.h"

namespace Orsk::Codec::Util {

int CDecodeStrokeThread::DoWork()
{
    m_runner.OnUnitStarting(m_unit);
    for (CDecodeData* stroke : m_unit.strokes) {
        if (m_runner.DoStroke(*stroke) != 0) {
            m_runner.OnUnitEnded(m_unit, false);
            return kJobFailed;
        }
    }
    m_runner.OnUnitEnded(m_unit, true);
    return 0;
}

} // namespace Orsk::Codec::Util
