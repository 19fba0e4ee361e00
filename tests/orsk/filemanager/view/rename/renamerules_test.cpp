// Which names the rename of a file may store, and what it says of the others.
#include <gtest/gtest.h>

#include "orsk/filemanager/view/rename/renamerules.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "tests/orsk/filemanager/view/rename/takennames.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::CTakenNames;

// The text is cut at the first bracket and then held to the limit, so a name can come back shorter
// for either reason.
TEST(RenameRules, TheInitialTextStopsAtABracketWithinTheLimit)
{
    const struct {
        const char* name;
        // Limit in characters: the 19 letters before "(x)" come back as the first 16, and a limit
        // of 0 leaves nothing.
        int max;
        // The space before the bracket goes too, and a name that opens with a bracket gives an
        // empty text.
        const char* text;
    } rows[] = {
        {"Strings (copy)", 16, "Strings"},
        {"Grand (2)", 16, "Grand"},
        {"ABCDEFGHIJKLMNOPQRS (x)", 16, "ABCDEFGHIJKLMNOP"},
        {"Pad", 16, "Pad"},
        {"(x) Lead", 16, ""},
        {"Whatever", 0, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RenameInitialText(row.name, row.max), row.text) << row.name;
}

TEST(RenameRules, OkNeedsAStorableNameOfTheLengthNobodyElseHas)
{
    const CTakenNames names;
    // CTakenNames gives "Grand" to the location of own, so the same text is accepted there and in
    // use at other.
    const SFileLocation own(2, 0, 1), other(2, 0, 5);
    const struct {
        const char* text;  // UTF-8
        // A taken name is refused only with RENAME_UNIQUE_NAME set: "Grand" at other passes with
        // flags 1.
        int flags;
        SFileLocation location;
        bool ok;
        // Kept apart from ok because an empty name turns OK off without a warning.
        ERenameWarning warning;
    } rows[] = {
        {"", RENAME_UNIQUE_NAME, other, false, RENAME_WARNING_NONE},
        {"Grand", RENAME_UNIQUE_NAME, other, false, RENAME_WARNING_IN_USE},
        {"Grand", RENAME_UNIQUE_NAME, own, true, RENAME_WARNING_NONE},
        {"Grand", 1, other, true, RENAME_WARNING_NONE},
        {"Upright", RENAME_UNIQUE_NAME | RENAME_CATEGORY, other, true, RENAME_WARNING_NONE},
        // Every name the instrument stores, up to its longest.
        {"Pad_01", RENAME_UNIQUE_NAME, other, true, RENAME_WARNING_NONE},
        // The instrument's own accented letters, as a send takes them.
        {"Cr\xC3\xA8me", RENAME_UNIQUE_NAME, other, true, RENAME_WARNING_NONE},
        {"Espa\xC3\xB1ol", 1, other, true, RENAME_WARNING_NONE},
        {"Fl\xC3\xBCgel Gro\xC3\x9F", 1, other, true, RENAME_WARNING_NONE},
        {"\xCE\xA9mega", 1, other, false, RENAME_WARNING_LETTER},
        {"Pad\xC2\x85", 1, other, false, RENAME_WARNING_LETTER},
        {"Brass (live) ~", 1, other, true, RENAME_WARNING_NONE},
        {"Str/Pad: C#m .", RENAME_UNIQUE_NAME, other, true, RENAME_WARNING_NONE},
        {"Sixteen letters!", RENAME_UNIQUE_NAME, other, true, RENAME_WARNING_NONE},
        {"Grand Hall Renamed", RENAME_UNIQUE_NAME, other, false, RENAME_WARNING_TOO_LONG},
        {"Tab\tName", 1, other, false, RENAME_WARNING_LETTER},
        {"\xE2\x82\xAC Pad", 1, other, false, RENAME_WARNING_LETTER},
    };
    for (const auto& row : rows) {
        // Decoded from UTF-8 first, so the limit counts characters, not bytes: "Sixteen letters!"
        // has exactly 16 and passes, "Grand Hall Renamed" has 18 and is too long.
        const SRenameVerdict verdict = CheckRename(wxString::FromUTF8(row.text), row.flags, 16, names, row.location);
        EXPECT_EQ(verdict.okEnabled, row.ok) << row.text << " " << row.flags;
        EXPECT_EQ(verdict.warning, row.warning) << row.text << " " << row.flags;
    }
    EXPECT_EQ(RenameWarningText(RENAME_WARNING_TOO_LONG, 16), "The name is too long, please use at most 16 characters.");
    // The accented letter before the euro sign is storable, so the verdict's letter must be the
    // euro sign, which the warning text then quotes.
    const SRenameVerdict euro = CheckRename(wxString::FromUTF8("Caf\xC3\xA9 \xE2\x82\xAC"), 1, 16, names, other);
    EXPECT_EQ(RenameWarningText(euro.warning, 16, euro.letter),
              wxString::FromUTF8("The instrument cannot show \"\xE2\x82\xAC\": please use another letter or sign."));
}
