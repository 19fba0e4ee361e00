/*
 * Checks the two texts a bank record keeps: a name with certain characters replaced and a label
 * that holds the text unchanged. Setting the name fills both, while setting the label touches the
 * label alone.
 */
#include <gtest/gtest.h>

#include "orsk/protocol/filetransfer/bankinfo.h"

using Orsk::Protocol::FileTransfer::SBankInfo;

TEST(SBankInfo, NewBankIsUndefined)
{
    const SBankInfo bank;
    EXPECT_EQ(bank.size, 0);
    EXPECT_EQ(bank.GetName(), wxS("Undefined"));
    EXPECT_EQ(bank.GetLabel(), wxS("Undefined"));
}

TEST(SBankInfo, NameIsASafePathComponentAndLabelTheTextAsSent)
{
    struct SCase {
        wxString text;
        wxString name;
    };
    // Slashes, backslashes and control characters each become one underscore, so the length is
    // kept. Empty text becomes "_", while "." and ".." become "_" and "__". The NUL case passes
    // its length of 5, since the text would otherwise end at "nul".
    const SCase cases[] = {
        {wxS("Strings"), wxS("Strings")},
        {wxS("A/B/C"), wxS("A_B_C")},
        {wxS("a\\b"), wxS("a_b")},
        {wxS("Tab\there"), wxS("Tab_here")},
        {wxString("nul\0x", 5), wxS("nul_x")},
        {wxS("del\x7F"), wxS("del_")},
        {wxS(""), wxS("_")},
        {wxS("."), wxS("_")},
        {wxS(".."), wxS("__")},
        // Ordinary names stay as they were, dots and Latin-1 letters included.
        {wxS("..."), wxS("...")},
        {wxS(".hidden"), wxS(".hidden")},
        {wxS("Pno 1.2"), wxS("Pno 1.2")},
        {wxString::FromUTF8("Cl\xC3\xA4vier"), wxString::FromUTF8("Cl\xC3\xA4vier")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SBankInfo bank;
        bank.SetName(c.text);
        EXPECT_EQ(bank.GetName(), c.name);
        EXPECT_EQ(bank.GetLabel(), c.text);
    }
}

TEST(SBankInfo, SetLabelLeavesTheName)
{
    SBankInfo bank;
    bank.SetName(wxS("Bank 3"));
    bank.SetLabel(wxS("Clav"));
    EXPECT_EQ(bank.GetName(), wxS("Bank 3"));
    EXPECT_EQ(bank.GetLabel(), wxS("Clav"));
}
