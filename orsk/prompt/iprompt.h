#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/prompt/sfilechoice.h"
#include "orsk/prompt/smessage.h"

namespace Orsk::Prompt {

// Every question, notice and file or folder chooser that the logic layers put to the user
// goes through this interface, so that they run without a display: the application hands
// down the toolkit's implementation, tests a scripted one. Modal: each call returns when
// the user has answered. GUI thread only.
class IPrompt {
public:
    // The answer is one of those the box offers.
    virtual EAnswer ShowMessage(const SMessage& message) = 0;
    // False when the user cancelled (paths untouched); otherwise the chosen full paths,
    // at least one, replace the content of paths.
    virtual bool ChooseFiles(const SFileChoice& choice, wxArrayString& paths) = 0;
    // False when the user cancelled (path untouched).
    virtual bool ChooseFolder(const SFolderChoice& choice, wxString& path) = 0;
    // The width in pixels of the text in the screen's normal font, for texts laid out in
    // tab columns. Without a display: an estimate of kAverageCharWidth a character.
    virtual int MeasureTextWidth(const wxString& text) { return static_cast<int>(text.length()) * kAverageCharWidth; }

    static constexpr int kAverageCharWidth = 7;

    virtual ~IPrompt() = default;
};

} // namespace Orsk::Prompt
