#pragma once

#include <X11/Xlib.h>

namespace Sorvel::Test {

// Holds back the X errors of the requests made while it lives, where a window asked about may
// have gone in the meantime: those errors are expected, not the toolkit's to report (nor the
// error watch's). Caught() says whether any came; one trap at a time.
class CXErrorTrap {
public:
    explicit CXErrorTrap(::Display* display);
    ~CXErrorTrap();
    CXErrorTrap(const CXErrorTrap&) = delete;
    CXErrorTrap& operator=(const CXErrorTrap&) = delete;

    // Whether a request made since the trap was set has failed; waits for the server's answers.
    bool Caught() const;

private:
    ::Display* m_display;
    XErrorHandler m_old;
};

} // namespace Sorvel::Test
