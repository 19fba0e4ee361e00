#include "orsk/codec/util/internal/encodestrokethread.h"

#include "orsk/codec/guardedstep.h"
#include "orsk/codec/util/internal/encodejob.h"
#include "orsk/codec/util/internal/outputwriter.h"

namespace Orsk::Codec::Util {

int CEncodeStrokeThread::DoWork()
{
    for (SEncodeJob* job : m_unit) {
        job->result = GuardedEncode([job] { job->encoder->EncodeStroke(*job->info, *job->source); });
        if (job->result != ENCODE_SUCCESS)
            return kJobFailed;
    }
    // The unit is written as soon as those before it are, without waiting for the GUI thread.
    m_writer.Write();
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
