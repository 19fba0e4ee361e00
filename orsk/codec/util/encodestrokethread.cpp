#include "orsk/codec/util/internal/encodestrokethread.h"

#include "orsk/codec/encoderesult.h"
#include "orsk/codec/file/encodejob.h"
#include "orsk/codec/file/encodeunits.h"
#include "orsk/codec/file/outputwriter.h"

namespace Orsk::Codec::Util {

int CEncodeStrokeThread::DoWork()
{
    if (File::EncodeUnit(m_unit) != ENCODE_SUCCESS)
        return kJobFailed;
    // The unit is written as soon as those before it are, without waiting for the GUI thread.
    m_writer.Write();
    return 0;
}

int CEncodeStrokeThread::GetResult() const
{
    for (const File::SEncodeJob* job : m_unit) {
        if (job->result != ENCODE_SUCCESS)
            return job->result;
    }
    return ENCODE_SUCCESS;
}

} // namespace Orsk::Codec::Util
