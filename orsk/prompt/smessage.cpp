/*
 * Fills in plain notices and works out, from the button set alone, which answers a box can give
 * and which one stands for closing it. The dismiss answer is one that Offers accepts for the same
 * buttons.
 */
#include "orsk/prompt/smessage.h"

namespace Orsk::Prompt {

SMessage SMessage::Notice(const wxString& text, const wxString& caption)
{
    SMessage message;
    message.text = text;
    message.caption = caption;
    return message;
}

bool SMessage::Offers(EAnswer answer) const
{
    switch (buttons) {
    case BUTTONS_OK:
        return answer == ANSWER_OK;
    case BUTTONS_OK_CANCEL:
        return answer == ANSWER_OK || answer == ANSWER_CANCEL;
    case BUTTONS_YES_NO:
        return answer == ANSWER_YES || answer == ANSWER_NO;
    case BUTTONS_YES_NO_CANCEL:
        return answer == ANSWER_YES || answer == ANSWER_NO || answer == ANSWER_CANCEL;
    }
    return false;
}

EAnswer SMessage::DismissAnswer() const
{
    switch (buttons) {
    case BUTTONS_OK:
        return ANSWER_OK;
    case BUTTONS_YES_NO:
        return ANSWER_NO;
    // Both sets that land here, OK/Cancel and Yes/No/Cancel, have a Cancel button.
    default:
        return ANSWER_CANCEL;
    }
}

} // namespace Orsk::Prompt
