#pragma once

#include "orsk/thread/threadbase.h"

namespace Orsk::Codec::Util {

class CDecodeData;
class CDecodeMultiThreaded;

// A worker that decodes one sample's stroke for its runner.
class CDecodeStrokeThread final : public Thread::CThreadBase {
public:
    static constexpr int kJobFailed = 2;

    // Both outlive the thread: the runner stops its pool before it lets them go.
    CDecodeStrokeThread(CDecodeMultiThreaded& runner, CDecodeData& data) : m_runner(runner), m_data(data) {}

protected:
    // 0 when the stroke decoded, kJobFailed otherwise.
    int DoWork() override;

private:
    CDecodeMultiThreaded& m_runner;
    CDecodeData& m_data;
};

} // namespace Orsk::Codec::Util
