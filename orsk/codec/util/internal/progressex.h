#pragma once

#include "orsk/codec/progress.h"

namespace Orsk::Codec::Util {

class IProgress;

// Passes the encoder's log lines on to a progress sink; percentages stay with the job
// runner, which reports finished strokes itself.
class CProgressEx : public CProgress {
public:
    // owner may be null; it must outlive this object.
    explicit CProgressEx(IProgress* owner) : m_owner(owner) {}

    void Log(const std::string& text) override;
    bool IsLogging() const override { return m_owner != nullptr; }

private:
    IProgress* m_owner;
};

} // namespace Orsk::Codec::Util
