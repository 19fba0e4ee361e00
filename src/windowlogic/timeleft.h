#pragma once

#include <functional>

#include <wx/string.h>

// The time-left text of the status bar and when to rewrite it: at most once a second,
// measured by a clock that starts at the first valid estimate and keeps running from one
// operation to the next.
class CTimeLeft {
public:
    // Milliseconds since some fixed moment.
    using Clock = std::function<long()>;

    CTimeLeft(Clock clock, bool showRate) : m_clock(std::move(clock)), m_showRate(showRate) {}

    // For a valid estimate: true with the text to write, false while the last text is
    // less than a second old.
    bool Update(double secondsLeft, double rateKBs, wxString& text);

    // "About n minutes" (whole minutes, rounded up once more than half a minute is over) or
    // "Less than one minute"; with showRate followed by the rate once one is known.
    static wxString Format(double secondsLeft, double rateKBs, bool showRate);

private:
    Clock m_clock;
    bool m_showRate;
    bool m_started = false;
    long m_start = 0;
    long m_written = 0;
};
