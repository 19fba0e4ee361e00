#pragma once

#include <array>

#include <wx/string.h>

namespace Orsk::Widget {

// What the program's message dialog shows and answers for the toolkit's message-box style
// bits (wxOK, wxYES, wxNO, wxCANCEL, wxNO_DEFAULT, wxICON_*), without a display.
struct SMsgLayout {
    // Buttons by index, in the order they stand in the row.
    enum EButton : int { BUTTON_OK = 0, BUTTON_YES = 1, BUTTON_NO = 2, BUTTON_CANCEL = 3, BUTTON_COUNT = 4 };
    static constexpr std::array<int, BUTTON_COUNT> kButtonIds{22222, 22223, 22224, 22225};

    explicit SMsgLayout(long style);

    // The style given, with OK added when it named no button.
    long style;
    // Yes and No come together: either bit gives both.
    std::array<bool, BUTTON_COUNT> present{};
    // The toolkit's dialog result each button ends the dialog with.
    static int ResultOf(EButton button);
    // The stock picture for the icon bits (warning before error before information before
    // question); empty for none.
    wxString artId;
    // The buttons Enter and Escape press; the one that starts with the focus.
    EButton affirmative = BUTTON_OK;
    EButton escape = BUTTON_OK;
    EButton focus = BUTTON_OK;
    // What closing the window answers: Cancel when offered, else No when offered, else OK.
    int closeResult = 0;
};

} // namespace Orsk::Widget
