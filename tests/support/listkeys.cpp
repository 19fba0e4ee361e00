/*
 * Hands a window a key-down event and then a character event with the same code and Shift state,
 * through its event handler.
 */
#include "tests/support/listkeys.h"

#include <wx/event.h>
#include <wx/window.h>

namespace Sorvel::Test {

void PressListKey(wxWindow& rows, int code, bool shift)
{
    for (const wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR}) {
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.m_shiftDown = shift;
        key.SetEventObject(&rows);
        rows.GetEventHandler()->ProcessEvent(key);
    }
}

} // namespace Sorvel::Test
