#pragma once

namespace Orsk::ProtocolManager {

class CPortManagerBase;

// How a session lets its instrument go. Without a chooser the port moves on to the next
// instrument on the bus; with one the instrument goes back to the chooser, and a release the
// user asked for (to pick another instrument) ends by selecting the one chosen instead of
// closing the window. GUI thread only.
class CDeviceRelease {
public:
    explicit CDeviceRelease(bool chooser) : m_chooser(chooser) {}

    // Lets a refused instrument go; no disconnection is reported for it, and the next
    // instrument may open on the same port.
    void LetGo(CPortManagerBase& ports) const;
    // The user asked to release the instrument; withdrawn when the session refuses to end.
    void Request() { m_requested = true; }
    void Withdraw() { m_requested = false; }
    // Once the session has ended: selects the instrument chosen when a release was asked for,
    // and forgets the request; false when the window is to close instead.
    bool ReselectRequested(CPortManagerBase& ports);

private:
    bool m_chooser;
    bool m_requested = false;
};

} // namespace Orsk::ProtocolManager
