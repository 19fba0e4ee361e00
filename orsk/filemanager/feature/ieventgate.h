#pragma once

namespace Orsk::FileManager::Feature {

// A feature whose dialogs and archive work let events through: while they go on, the
// session's reports are heard inside them, and an unplug heard then is kept for the run to
// end once they have returned, rather than ending it under them. Opened and closed in pairs
// by CEventsLetThrough.
class IEventGate {
public:
    virtual void LetEventsThrough(bool on) = 0;

protected:
    ~IEventGate() = default;
};

} // namespace Orsk::FileManager::Feature
