#pragma once

#include <functional>

#include <wx/string.h>

// What the progress bar says beside the percent while an operation runs: its rate and the
// time left, from the first report a second after the operation started, so that a short
// operation is not cluttered with estimates of nothing. The time left is the session's
// estimate where it has one, else what the share done so far took; the rate is left out
// while nothing measures one (an operation that moves no bytes).
class CProgressReadout {
public:
    // Milliseconds since some fixed moment.
    using Clock = std::function<long()>;

    explicit CProgressReadout(Clock clock) : m_clock(std::move(clock)) {}

    // An operation starts: its time counts from now.
    void Start();
    // Nothing runs any more: the next report starts the count again.
    void Reset() { m_started = false; }
    // The text for a report: percent done (0 to 100), the rate in kilobytes a second, the
    // session's time left when it estimates one. Empty within the first second, at 100 % and
    // before anything is done. A rate or time that is not known (see IsKnown) is left out:
    // the file layer says "unknown" with the largest double, which is no figure to show.
    wxString Update(double percent, double rateKBs, bool estimateValid, double secondsLeft);

    // Whether a rate or a time is a measured figure: above 0 (a time: not below), finite,
    // and below the largest double that stands for "not yet known".
    static bool IsKnownRate(double rateKBs);
    static bool IsKnownTime(double seconds);

    // "850 KB/s", "1.2 MB/s".
    static wxString FormatRate(double rateKBs);
    // "5 seconds left", "About 3 minutes left", "About 2 hours left".
    static wxString FormatTimeLeft(double seconds);

    static constexpr long kQuietMs = 1000;

private:
    Clock m_clock;
    bool m_started = false;
    long m_start = 0;
};
