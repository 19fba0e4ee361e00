// Which buttons the program's message box has for a style, which keys press them and what
// closing it answers.
#include <gtest/gtest.h>

#include <wx/defs.h>

#include "orsk/widget/logic/msglayout.h"

using namespace Orsk::Widget;
using B = SMsgLayout;

TEST(MsgLayout, ButtonsKeysAndCloseAnswer)
{
    // Escape goes to Cancel if the box has it, otherwise to No, otherwise to OK, and closing
    // answers with that same button's id. Focus goes to the affirmative button unless wxNO_DEFAULT
    // moves it to No.
    const struct {
        const char* what;
        long style;
        bool ok, yes, no, cancel;
        B::EButton affirmative, escape, focus;
        int close;
    } rows[] = {
        {"no button named: OK", 0, true, false, false, false, B::BUTTON_OK, B::BUTTON_OK, B::BUTTON_OK, wxID_OK},
        {"OK and Cancel", wxOK | wxCANCEL, true, false, false, true, B::BUTTON_OK, B::BUTTON_CANCEL, B::BUTTON_OK,
         wxID_CANCEL},
        {"Yes alone brings No", wxYES, false, true, true, false, B::BUTTON_YES, B::BUTTON_NO, B::BUTTON_YES, wxID_NO},
        {"No default", wxYES_NO | wxNO_DEFAULT, false, true, true, false, B::BUTTON_YES, B::BUTTON_NO, B::BUTTON_NO,
         wxID_NO},
        {"the substitute question", 1050, false, true, true, true, B::BUTTON_YES, B::BUTTON_CANCEL, B::BUTTON_YES,
         wxID_CANCEL},
    };
    for (const auto& row : rows) {
        // The whole layout follows from the style in the constructor, so these rules can be
        // checked without opening a window.
        const SMsgLayout layout(row.style);
        // The array is indexed by EButton, so a button's place in that enum decides which entry is
        // read.
        EXPECT_EQ(layout.present[B::BUTTON_OK], row.ok) << row.what;
        EXPECT_EQ(layout.present[B::BUTTON_YES], row.yes) << row.what;
        EXPECT_EQ(layout.present[B::BUTTON_NO], row.no) << row.what;
        EXPECT_EQ(layout.present[B::BUTTON_CANCEL], row.cancel) << row.what;
        EXPECT_EQ(layout.affirmative, row.affirmative) << row.what;
        EXPECT_EQ(layout.escape, row.escape) << row.what;
        EXPECT_EQ(layout.focus, row.focus) << row.what;
        EXPECT_EQ(layout.closeResult, row.close) << row.what;
    }
}

TEST(MsgLayout, TheIconFollowsItsPrecedence)
{
    // When a style names several icons one wins: warning before error, error before information,
    // information before question. The rows with two flags each test one neighbouring pair, which
    // together fix the whole order.
    const struct {
        long style;
        const char* art;
    } rows[] = {
        {0, ""},
        {wxICON_QUESTION, "wxART_QUESTION"},
        {wxICON_INFORMATION | wxICON_QUESTION, "wxART_INFORMATION"},
        {wxICON_ERROR | wxICON_INFORMATION, "wxART_ERROR"},
        {wxICON_WARNING | wxICON_ERROR, "wxART_WARNING"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SMsgLayout(row.style).artId, row.art) << row.style;
}
