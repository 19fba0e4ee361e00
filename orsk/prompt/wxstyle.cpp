/*
 * Translates message records into wxWidgets style flags, message box results back into answers,
 * and file filters into one wildcard string. The result translation needs the same message that
 * produced the style, because its buttons limit the answers.
 */
#include "orsk/prompt/wxstyle.h"

#include <wx/defs.h>

#include "orsk/widget/records/sfilefilter.h"

namespace Orsk::Prompt {

long ToMessageBoxStyle(const SMessage& message)
{
    long style = 0;
    switch (message.buttons) {
    case BUTTONS_OK:
        style = wxOK;
        break;
    case BUTTONS_OK_CANCEL:
        style = wxOK | wxCANCEL;
        break;
    case BUTTONS_YES_NO:
        style = wxYES_NO;
        break;
    case BUTTONS_YES_NO_CANCEL:
        style = wxYES_NO | wxCANCEL;
        break;
    }
    // wxYES_NO contains the wxNO bit, so noDefault has no effect on a box without a No button.
    if (message.noDefault && (style & wxNO))
        style |= wxNO_DEFAULT;
    switch (message.icon) {
    case ICON_NONE:
        break;
    case ICON_INFORMATION:
        style |= wxICON_INFORMATION;
        break;
    case ICON_WARNING:
        style |= wxICON_WARNING;
        break;
    case ICON_ERROR:
        style |= wxICON_ERROR;
        break;
    case ICON_QUESTION:
        style |= wxICON_QUESTION;
        break;
    }
    return style;
}

EAnswer FromMessageBoxResult(int result, const SMessage& message)
{
    EAnswer answer = message.DismissAnswer();
    switch (result) {
    case wxOK:
        answer = ANSWER_OK;
        break;
    case wxCANCEL:
        answer = ANSWER_CANCEL;
        break;
    case wxYES:
        answer = ANSWER_YES;
        break;
    case wxNO:
        answer = ANSWER_NO;
        break;
    default:
        break;
    }
    // A wxOK result for a Yes/No box is not on offer and therefore becomes ANSWER_NO.
    return message.Offers(answer) ? answer : message.DismissAnswer();
}

wxString ToWildcard(const std::vector<Widget::SFileFilter>& filters)
{
    wxString wildcard;
    for (const Widget::SFileFilter& filter : filters) {
        const wxString part = filter.GetWildcard();
        // Skipped before the separator is added, so an empty filter leaves no stray bar.
        if (part.empty())
            continue;
        if (!wildcard.empty())
            wildcard += '|';
        wildcard += part;
    }
    // Also reached when there are filters but each has an empty wildcard.
    return wildcard.empty() ? wxString("All files (*)|*") : wildcard;
}

} // namespace Orsk::Prompt
