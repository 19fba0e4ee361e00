#pragma once

#include <cstddef>

#include "orsk/codec/util/internal/idecodeunitrunner.h"
#include "orsk/thread/threadbase.h"

namespace Orsk::Codec::Util {

// A worker that decodes one unit of strokes for its runner.
class CDecodeStrokeThread final : public Thread::CThreadBase {
public:
    static constexpr int kJobFailed = 2;

    // The runner outlives the thread: it stops its pool before it goes.
    CDecodeStrokeThread(IDecodeUnitRunner& runner, size_t unit) : m_runner(runner), m_unit(unit) {}

protected:
    // 0 when every stroke of the unit decoded, kJobFailed at the first that did not.
    int DoWork() override;

private:
    IDecodeUnitRunner& m_runner;
    const size_t m_unit;
};

} // namespace Orsk::Codec::Util
