#include "orsk/codec/util/internal/encodestrokethread.h"

#include "orsk/codec/util/internal/encodejob.h"
#include "orsk/codec/util/internal/guardedstep.h"

namespace Orsk::Codec::Util {

int CEncodeStrokeThread::DoWork()
{
    for (SEncodeJob* job : m_unit) {
        job->result = GuardedEncode([job] { job->encoder->EncodeStroke(*job->info, *job->source); });
        if (job->result != ENCODE_SUCCESS)
            return kJobFailed;
    }
    return 0;
}

int CEncodeStrokeThread::GetResult() const
{
    for (const SEncodeJob* job : m_unit) {
        if (job->result != ENCODE_SUCCESS)
            return job->result;
    }
    return ENCODE_SUCCESS;
}

} // namespace Orsk::Codec::Util
