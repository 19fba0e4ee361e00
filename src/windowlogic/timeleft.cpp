/*
 * Limits how often the time-left text is rewritten and words it. Update() starts its clock on the
 * first call and hands out a text from Format() only when the last one is old enough.
 */
#include "src/windowlogic/timeleft.h"

#include "src/windowlogic/progressreadout.h"

bool CTimeLeft::Update(double secondsLeft, double rateKBs, wxString& text)
{
    if (!m_started) {
        m_start = m_clock();
        m_started = true;
    }
    const long now = m_clock() - m_start;
    // m_written starts at 0, the moment of the first call, so that call writes nothing; text is
    // then left untouched.
    if (now - m_written <= 1000)
        return false;
    m_written = now;
    text = Format(secondsLeft, rateKBs, m_showRate);
    return true;
}

wxString CTimeLeft::Format(double secondsLeft, double rateKBs, bool showRate)
{
    wxString text;
    if (secondsLeft > 60) {
        const int whole = static_cast<int>(secondsLeft);
        // 150 seconds give 2 minutes, 151 give 3.
        const int minutes = whole / 60 + (whole % 60 > 30 ? 1 : 0);
        text = wxString::Format("About %d minute%s", minutes, minutes > 1 ? "s" : "");
    } else {
        text = "Less than one minute";
    }
    // A rate not yet measured is not written as a number.
    if (showRate && CProgressReadout::IsKnownRate(rateKBs))
        text = wxString::Format("%s (%.1fKB/s)", text, rateKBs);
    return text;
}
