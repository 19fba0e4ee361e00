/*
 * Each thread decodes one unit through the runner; false becomes kJobFailed.
 */
#include "orsk/codec/util/internal/decodestrokethread.h"

namespace Orsk::Codec::Util {

int CDecodeStrokeThread::DoWork() { return m_runner.DecodeUnit(m_unit) ? 0 : kJobFailed; }

} // namespace Orsk::Codec::Util
