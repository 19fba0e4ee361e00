#pragma once

#include <vector>

#include "orsk/thread/threadbase.h"

namespace Orsk::Codec::File {
class COutputWriter;
struct SEncodeJob;
} // namespace Orsk::Codec::File

namespace Orsk::Codec::Util {

// A worker that encodes one unit of samples' strokes, one after another, then tells the
// writer.
class CEncodeStrokeThread final : public Thread::CThreadBase {
public:
    static constexpr int kJobFailed = 2;

    // The jobs and the writer outlive the thread: the runner stops its pool before it lets
    // them go.
    CEncodeStrokeThread(std::vector<File::SEncodeJob*> unit, File::COutputWriter& writer)
        : m_unit(std::move(unit)), m_writer(writer)
    {
    }

    const std::vector<File::SEncodeJob*>& GetUnit() const { return m_unit; }
    // The encode result of the unit: that of the stroke that failed, else success.
    int GetResult() const;

protected:
    // 0 when every stroke was encoded, kJobFailed at the first that was not (its job's
    // result says why).
    int DoWork() override;

private:
    std::vector<File::SEncodeJob*> m_unit;
    File::COutputWriter& m_writer;
};

} // namespace Orsk::Codec::Util
