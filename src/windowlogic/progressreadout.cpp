/*
 * Builds the text beside the progress percentage from one report at a time. Update() measures the
 * time since Start(), stays silent where an estimate would mean nothing, and otherwise joins the
 * formatted rate and time left. The only state is the start moment, so each text depends on the
 * current report and the clock alone.
 */
#include "src/windowlogic/progressreadout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The file layer's "not yet known"; anything as large is no measurement either.
constexpr double kUnknown = std::numeric_limits<double>::max();

} // namespace

void CProgressReadout::Start()
{
    m_start = m_clock();
    m_started = true;
}

wxString CProgressReadout::Update(double percent, double rateKBs, bool estimateValid, double secondsLeft)
{
    // A report without a Start() begins the count itself and so gets an empty text.
    if (!m_started)
        Start();
    const long elapsed = m_clock() - m_start;
    // The negated comparison also catches a NaN percent, and it keeps zero out of the division
    // below.
    if (elapsed < kQuietMs || percent >= 100 || !(percent > 0))
        return wxString();
    // Without a session estimate the rest is assumed to run at the pace so far: 10 seconds for 25
    // % leave 10 * 75 / 25 = 30 seconds.
    const double left =
        estimateValid && IsKnownTime(secondsLeft) ? secondsLeft : elapsed / 1000.0 * (100 - percent) / percent;
    wxString text = FormatTimeLeft(left);
    if (IsKnownRate(rateKBs))
        text = FormatRate(rateKBs) + ", " + text;
    return text;
}

bool CProgressReadout::IsKnownRate(double rateKBs) { return std::isfinite(rateKBs) && rateKBs > 0 && rateKBs < kUnknown; }

bool CProgressReadout::IsKnownTime(double seconds) { return std::isfinite(seconds) && seconds >= 0 && seconds < kUnknown; }

wxString CProgressReadout::FormatRate(double rateKBs)
{
    // From 999.5 on, "%.0f" would print 1000 KB/s; that rate is shown as "1.0 MB/s" instead.
    if (rateKBs < 999.5)
        return wxString::Format("%.0f KB/s", rateKBs);
    return wxString::Format("%.1f MB/s", rateKBs / 1024);
}

wxString CProgressReadout::FormatTimeLeft(double seconds)
{
    // Each unit is chosen after rounding, so "60 seconds" or "60 minutes" never appears: 59.6
    // seconds become about 1 minute, 3570 seconds about 1 hour.
    const long whole = std::lround(std::max(seconds, 0.0));
    if (whole < 60)
        return wxString::Format("%ld second%s left", whole, whole == 1 ? "" : "s");
    const long minutes = std::lround(whole / 60.0);
    if (minutes < 60)
        return wxString::Format("About %ld minute%s left", minutes, minutes == 1 ? "" : "s");
    const long hours = std::lround(whole / 3600.0);
    return wxString::Format("About %ld hour%s left", hours, hours == 1 ? "" : "s");
}
