#pragma once

class wxString;

namespace Orsk::Codec::Util {

// Where an encode reports how far it got and what it is doing. Called on the GUI thread
// for progress; Log lines come from whichever thread runs the encoder step.
class IProgress {
public:
    virtual ~IProgress() = default;
    // Percent of the strokes finished.
    virtual void OnProgress(int percent) = 0;
    virtual void OnLog(const wxString& text) = 0;
};

} // namespace Orsk::Codec::Util
