#pragma once

#include "orsk/filemanager/feature/ieventgate.h"

namespace Orsk::FileManager::Feature {

// Lets a feature's events through from its making until End or its end, whichever comes
// first: a return on the way cannot leave them let through.
class CEventsLetThrough {
public:
    explicit CEventsLetThrough(IEventGate& gate) : m_gate(&gate) { gate.LetEventsThrough(true); }
    ~CEventsLetThrough() { End(); }
    CEventsLetThrough(const CEventsLetThrough&) = delete;
    CEventsLetThrough& operator=(const CEventsLetThrough&) = delete;

    // Closes the gate before the end of the scope; once only.
    void End()
    {
        if (m_gate == nullptr)
            return;
        m_gate->LetEventsThrough(false);
        m_gate = nullptr;
    }

private:
    IEventGate* m_gate;
};

} // namespace Orsk::FileManager::Feature
