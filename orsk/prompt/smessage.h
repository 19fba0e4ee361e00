#pragma once

#include <wx/string.h>

namespace Orsk::Prompt {

// The buttons a message box offers; the answer is always one of them.
enum EButtons : int {
    BUTTONS_OK = 0,
    BUTTONS_OK_CANCEL = 1,
    BUTTONS_YES_NO = 2,
    BUTTONS_YES_NO_CANCEL = 3,
};

enum EIcon : int {
    ICON_NONE = 0,
    ICON_INFORMATION = 1,
    ICON_WARNING = 2,
    ICON_ERROR = 3,
    ICON_QUESTION = 4,
};

enum EAnswer : int {
    ANSWER_OK = 0,
    ANSWER_CANCEL = 1,
    ANSWER_YES = 2,
    ANSWER_NO = 3,
};

// One modal message box: a notice when it has only OK, a question otherwise.
struct SMessage {
    wxString text;
    wxString caption;
    EButtons buttons = BUTTONS_OK;
    EIcon icon = ICON_NONE;
    // Labels of the Yes and No buttons in place of the toolkit's; empty keeps its own.
    wxString yesLabel;
    wxString noLabel;
    // A question whose safe answer is No (it deletes, formats or goes on without what it
    // needs): No has the keyboard focus, so that Enter pressed out of habit loses nothing.
    bool noDefault = false;

    // A notice with OK only.
    static SMessage Notice(const wxString& text, const wxString& caption);

    // Whether the box offers that answer. Closing a box without a Cancel button answers
    // No (Yes/No) or OK.
    bool Offers(EAnswer answer) const;
    // What closing the box with the window's close button or Escape answers.
    EAnswer DismissAnswer() const;
};

} // namespace Orsk::Prompt
