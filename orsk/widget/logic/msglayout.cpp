/*
 * Turns message-box style bits into plain data, all in the constructor: first the buttons, then
 * the picture, then the roles and the closing answer, which build on the buttons found.
 */
#include "orsk/widget/logic/msglayout.h"

#include <wx/defs.h>

namespace Orsk::Widget {

SMsgLayout::SMsgLayout(long givenStyle) : style(givenStyle)
{
    if (!(style & (wxOK | wxYES | wxNO | wxCANCEL)))
        style |= wxOK;
    present[BUTTON_OK] = (style & wxOK) != 0;
    present[BUTTON_YES] = present[BUTTON_NO] = (style & (wxYES | wxNO)) != 0;
    present[BUTTON_CANCEL] = (style & wxCANCEL) != 0;

    if (style & wxICON_WARNING)
        artId = "wxART_WARNING";
    else if (style & wxICON_ERROR)
        artId = "wxART_ERROR";
    else if (style & wxICON_INFORMATION)
        artId = "wxART_INFORMATION";
    else if (style & wxICON_QUESTION)
        artId = "wxART_QUESTION";

    if (present[BUTTON_YES]) {
        affirmative = BUTTON_YES;
        escape = BUTTON_NO;
        focus = (style & wxNO_DEFAULT) ? BUTTON_NO : BUTTON_YES;
    } else if (present[BUTTON_CANCEL] && !present[BUTTON_OK]) {
        focus = BUTTON_CANCEL;
    }
    // Must follow the Yes/No branch: for wxYES | wxCANCEL that branch makes No the escape button,
    // and Cancel replaces it here.
    if (present[BUTTON_CANCEL])
        escape = BUTTON_CANCEL;
    closeResult = present[BUTTON_CANCEL] ? wxID_CANCEL : present[BUTTON_YES] ? wxID_NO : wxID_OK;
}

int SMsgLayout::ResultOf(EButton button)
{
    // Indexed by EButton, so the order has to match the enum.
    static constexpr std::array<int, BUTTON_COUNT> results{wxID_OK, wxID_YES, wxID_NO, wxID_CANCEL};
    return results[button];
}

} // namespace Orsk::Widget
