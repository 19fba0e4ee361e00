#pragma once

namespace Orsk::Widget {

// The value of the transfer progress bar, apart from the window. A full bar stays full for
// a moment and then empties, unless another value came meanwhile; so does a cancelled one,
// which keeps the share that was done and says it was cancelled.
class CProgressModel {
public:
    // Stores the fraction, clamped to 0 ... 1, and ends a cancelled look; true when it is
    // exactly full, so that the emptying delay is to start.
    bool SetValue(double fraction);
    // The user cancelled: the bar keeps what was done until the emptying delay runs out.
    void Cancel() { m_cancelled = true; }
    bool IsCancelled() const { return m_cancelled; }
    // The delay after a full or cancelled bar ran out: empties the bar if it still is.
    void OnDelayElapsed();
    double GetValue() const { return m_value; }
    // The whole percent the bar shows as text, rounded down so that it never claims more
    // than is done: none (-1) for an empty bar.
    int GetShownPercent() const;

    // Where the bar goes in a window of the given size: barHeight high and centred, or the
    // whole height when the window is lower; the fill as wide as the value's share.
    struct SGeometry {
        int y;
        int height;
        int fillWidth;
        bool operator==(const SGeometry&) const = default;
    };
    SGeometry GetGeometry(int width, int height, int barHeight) const;

private:
    double m_value = 0;
    bool m_cancelled = false;
};

} // namespace Orsk::Widget
