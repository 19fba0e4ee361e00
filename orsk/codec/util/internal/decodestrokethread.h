#pragma once

#include "orsk/codec/util/decodemultithreaded.h"
#include "orsk/thread/threadbase.h"

namespace Orsk::Codec::Util {

// A worker that decodes one unit of strokes for its runner.
class CDecodeStrokeThread final : public Thread::CThreadBase {
public:
    static constexpr int kJobFailed = 2;

    // Both outlive the thread: the runner stops its pool before it lets them go.
    CDecodeStrokeThread(CDecodeMultiThreaded& runner, const CDecodeMultiThreaded::SUnit& unit)
        : m_runner(runner), m_unit(unit)
    {
    }

protected:
    // 0 when every stroke of the unit decoded, kJobFailed at the first that did not.
    int DoWork() override;

private:
    CDecodeMultiThreaded& m_runner;
    const CDecodeMultiThreaded::SUnit& m_unit;
};

} // namespace Orsk::Codec::Util
