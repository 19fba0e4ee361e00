#pragma once

#include "orsk/usb/event.h"
#include "orsk/usb/result.h"

namespace Orsk::USB {

// An event that carries the result of a USB operation (unset until given).
class CResultEvent : public CEvent {
public:
    using CEvent::CEvent;

    const SResult& GetResult() const { return m_result; }
    void SetResult(const SResult& result) { m_result = result; }

    wxEvent* Clone() const override { return new CResultEvent(*this); }

private:
    SResult m_result;
};

} // namespace Orsk::USB
