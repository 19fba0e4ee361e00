#include "orsk/prompt/smessage.h"

namespace Orsk::Prompt {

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
    default:
        return ANSWER_CANCEL;
    }
}

} // namespace Orsk::Prompt
