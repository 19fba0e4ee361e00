#include "orsk/codec/util/internal/encodestrokethread.h"

#include "orsk/codec/util/internal/encodejob.h"
#include "orsk/codec/util/internal/guardedstep.h"

namespace Orsk::Codec::Util {

int CEncodeStrokeThread::DoWork()
{
    m_job.result = GuardedEncode([this] { m_job.encoder->EncodeStroke(*m_job.info, *m_job.source); });
    return m_job.result == ENCODE_SUCCESS ? 0 : kJobFailed;
}

} // namespace Orsk::Codec::Util
