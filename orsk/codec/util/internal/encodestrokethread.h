#pragma once

#include "orsk/thread/threadbase.h"

namespace Orsk::Codec::Util {

struct SEncodeJob;

// A worker that encodes one sample's stroke.
class CEncodeStrokeThread final : public Thread::CThreadBase {
public:
    static constexpr int kJobFailed = 2;

    // The job outlives the thread: the runner stops its pool before it lets it go.
    explicit CEncodeStrokeThread(SEncodeJob& job) : m_job(job) {}

    SEncodeJob& GetJob() const { return m_job; }

protected:
    // 0 when the stroke was encoded, kJobFailed otherwise (the job's result says why).
    int DoWork() override;

private:
    SEncodeJob& m_job;
};

} // namespace Orsk::Codec::Util
