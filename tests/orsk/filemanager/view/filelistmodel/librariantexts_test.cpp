/*
 * Pins the exact English of the librarian's questions and counts, and the rule that picks
 * destinations for duplicated files. The text builders chain: the phrase from DeletePhrase and the
 * sentence from UsageText are handed to DeleteQuestion, which joins them into the final question.
 * The expected strings are compared whole, so a change of wording, quoting or line breaks has to
 * be made here too. The duplicate tests fill a file map by hand and ask FindDuplicateDestinations
 * for free locations, given the size of each bank.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/view/filelistmodel/duplicateplan.h"
#include "orsk/filemanager/view/filelistmodel/librariantexts.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;

// A count of one quotes the file's name, while a larger count gives the number and the plural, so
// the name can stay empty. The flag set to true adds "from download queue".
TEST(LibrarianTexts, DeleteQuestions)
{
    EXPECT_EQ(CLibrarianTexts::DeleteQuestion(CLibrarianTexts::DeletePhrase("sound", 1, "Grand"), false, "", "sound",
                                              "programs"),
              "Are you sure you want to delete the sound \"Grand\"?");
    EXPECT_EQ(CLibrarianTexts::DeleteQuestion(CLibrarianTexts::DeletePhrase("sound", 3, ""), true, "", "sound",
                                              "programs"),
              "Are you sure you want to delete these 3 sounds from download queue?");
    // Two sounds selected, one of them used, by one program. The sentence opens with "1 of these
    // sounds" because used is below selected, yet ends in "this sound" because just one is in use.
    const wxString usage = CLibrarianTexts::UsageText("sound", "program", "programs", 2, 1, 1);
    EXPECT_EQ(usage, "1 of these sounds are in use. If you proceed, the 1 program using this sound will be incomplete.");
    // A usage text that isn't empty goes in as a paragraph of its own and brings the Substitute
    // tip with it. The last two arguments serve as the nouns of that tip.
    EXPECT_EQ(CLibrarianTexts::DeleteQuestion("the sound \"A\"", false, usage, "sound", "programs"),
              "Are you sure you want to delete the sound \"A\"?\n\n" + usage +
                  "\n\nTip: If you want to replace a sound with another, and relink the programs using the old sound "
                  "to use the new sound, please use the \"Substitute\" command from the toolbar.");
}

TEST(LibrarianTexts, UsageTexts)
{
    // In the order of UsageText's last three arguments: files selected, how many of them are in
    // use, and how many programs use them.
    struct SCase {
        size_t selected, used, users;
        const char* text;
    };
    // With nothing in use the text is empty, which lets DeleteQuestion leave the paragraph out.
    // When used equals selected the text says "This" or "These", otherwise "2 of these". The noun
    // "program" agrees with users, not with used: one sound with four users gives "4 programs".
    const SCase cases[] = {
        {1, 0, 0, ""},
        {1, 1, 4, "This sound is in use. If you proceed, the 4 programs using this sound will be incomplete."},
        {3, 3, 5, "These sounds are in use. If you proceed, the 5 programs using these sounds will be incomplete."},
        {3, 2, 2, "2 of these sounds are in use. If you proceed, the 2 programs using these sounds will be incomplete."},
        {1, 1, 1, "This sound is in use. If you proceed, the 1 program using this sound will be incomplete."},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CLibrarianTexts::UsageText("sound", "program", "programs", c.selected, c.used, c.users), c.text);
}

TEST(LibrarianTexts, MatchesAndCounts)
{
    EXPECT_EQ(CLibrarianTexts::MatchesText(0), "Found no matches");
    EXPECT_EQ(CLibrarianTexts::MatchesText(1), "Found 1 match");
    EXPECT_EQ(CLibrarianTexts::MatchesText(3), "Found 3 matches");
    EXPECT_EQ(CLibrarianTexts::CountText(1, "sound"), "1 sound");
    EXPECT_EQ(CLibrarianTexts::CountText(0, "sound"), "0 sounds");
}

TEST(LibrarianTexts, SubstituteQuestionsSayWhoUsesTheFileReplaced)
{
    // With users the text names the button to press; with none, as below, it turns into a yes or
    // no question.
    EXPECT_EQ(CLibrarianTexts::SubstituteQuestion("sample", "program", "Warm Strings", "New Strings", 2),
              "The sample \"Warm Strings\" is used by 2 programs.\n\nPress Substitute to replace it with \"New "
              "Strings\", and relink the programs to use the new sample instead.");
    EXPECT_EQ(CLibrarianTexts::SubstituteQuestion("sample", "program", "(Unknown)", "New Strings", 0),
              "The sample \"(Unknown)\" is currently unused.\n\nDo you wish to replace this sample with \"New "
              "Strings\"?");
}

TEST(DuplicatePlan, TakesTheFreeLocationsAfterTheSelectionAndWrapsRound)
{
    // The map has bank 0 full from 0:0 to 0:3, while bank 1 holds 1:0 and 1:2 and leaves 1:1 free.
    // The files lie in partition 2, like the selections below.
    CFileMap files;
    const auto occupy = [&](int32_t bank, int32_t location) {
        files.Insert(std::make_unique<CFile>(SFileLocation(2, bank, location)));
    };
    for (int32_t location = 0; location < 4; ++location)
        occupy(0, location);
    occupy(1, 0);
    occupy(1, 2);
    // Bank 1 has no locations here: after 0:3 the scan passes it to bank 2.
    const std::vector<uint32_t> banks = {4, 0, 3};
    EXPECT_EQ(FindDuplicateDestinations({SFileLocation(2, 0, 3)}, banks, files),
              std::vector<SFileLocation>{SFileLocation(2, 2, 0)});
    const std::vector<uint32_t> three = {4, 3};
    // Two files are selected but one location is free, so the result is shorter than the
    // selection. A caller has to compare the sizes before pairing sources with destinations.
    EXPECT_EQ(FindDuplicateDestinations({SFileLocation(2, 0, 1), SFileLocation(2, 1, 2)}, three, files),
              (std::vector<SFileLocation>{SFileLocation(2, 1, 1)}))
        << "the last selected is at the last location: round to bank 0, which is full, then 1:1, then no more";
    // Nothing selected asks for no destination, even though 1:1 is free.
    EXPECT_TRUE(FindDuplicateDestinations({}, three, files).empty());

    CFileMap full;
    for (int32_t location = 0; location < 4; ++location)
        full.Insert(std::make_unique<CFile>(SFileLocation(2, 0, location)));
    // The one bank is full, so the scan has to end after a single round instead of circling on.
    EXPECT_TRUE(FindDuplicateDestinations({SFileLocation(2, 0, 0)}, {4}, full).empty());
}
