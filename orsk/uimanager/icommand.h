#pragma once

#include <wx/string.h>

namespace Orsk::UIManager {

// What the session asks of the instrument's display. Begin, End and QueryInfo are answered
// later through ICallback; text and progress are not answered. Every request answers at
// once: RESULT_DONE when it was sent (or, for text and progress, deliberately not sent),
// RESULT_REFUSED when the display client would not send it.
class ICommand {
public:
    enum EResult : int {
        RESULT_DONE = 0,
        RESULT_REFUSED = 2,
    };

    virtual EResult QueryInfo() = 0;
    virtual EResult Begin() = 0;
    virtual EResult End() = 0;
    // A text too wide for the display is dropped (RESULT_DONE).
    virtual EResult SetText(const wxString& text) = 0;
    // Only a value that differs from the last one given is sent; always RESULT_DONE.
    virtual EResult SetProgress(int value) = 0;
    // Closes an open begin/end bracket without waiting for its answer; always RESULT_DONE.
    virtual EResult Shutdown() = 0;
    virtual ~ICommand() = default;
};

} // namespace Orsk::UIManager
