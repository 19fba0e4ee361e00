#include <gtest/gtest.h>
#include <wx/filename.h>

#include "orsk/filemanager/util/filenames/namechecks.h"
#include "tests/support/scratchfolder.h"

namespace {

using namespace Orsk::FileManager::Util;
using Sorvel::Test::CScratchFolder;

TEST(CopySuffix, StripKeepsFolderAndExtension)
{
    EXPECT_EQ(StripCopySuffix("/backup/Piano/Bank A/Piano#2.upno"), "/backup/Piano/Bank A/Piano.upno");
    EXPECT_EQ(StripCopySuffix("Pad#1"), "Pad");
    EXPECT_EQ(StripCopySuffix("A#B#3.usmp"), "A#B.usmp");
    EXPECT_EQ(StripCopySuffix("/backup/Piano.upno"), "/backup/Piano.upno");
    EXPECT_EQ(StripCopySuffix("/back#up/Piano.upno"), "/back#up/Piano.upno");
    EXPECT_EQ(GetBaseName("/x/Grand#12.upno"), "Grand");
    EXPECT_EQ(GetBaseName("/x/Grand.upno"), "Grand");
    // A "#" the user typed is part of the name, not a copy suffix.
    EXPECT_EQ(StripCopySuffix("/x/C#m Jazz.upno"), "/x/C#m Jazz.upno");
    EXPECT_EQ(StripCopySuffix("Take#"), "Take#");
    EXPECT_EQ(GetBaseName("/x/C#m Jazz#2.upno"), "C#m Jazz");
}

// Every name an instrument file can have comes back whole from its file name, also with the
// copy suffix a second file of one name gets on the computer.
TEST(CopySuffix, EveryNameComesBackFromItsFileName)
{
    struct SCase {
        const char* name;  // UTF-8
        const char* file;
    };
    const SCase cases[] = {
        {"Grand Hall", "Grand Hall"},
        {"Str/Pad", "Str%2FPad"},
        {"Str_Pad", "Str_Pad"},
        {"C#m Jazz", "C#m Jazz"},
        {"Take#2", "Take%232"},
        {"Twin#", "Twin#"},
        {".", "%2E"},
        {"..", "%2E."},
        {"../../x", "%2E.%2F..%2Fx"},
        {".hidden", "%2Ehidden"},
        {"a\\b", "a%5Cb"},
        {"tab\there", "tab%09here"},
        {"100%", "100%25"},
        {"Key: A#2 Pad_01", "Key%3A A#2 Pad_01"},
        {"Cr\xC3\xA8me", "Cr\xC3\xA8me"},
    };
    for (const SCase& c : cases) {
        const wxString name = wxString::FromUTF8(c.name);
        const wxString file = LocalFileName(name);
        EXPECT_EQ(file, wxString::FromUTF8(c.file)) << c.name;
        for (const bool strip : {false, true})
            EXPECT_EQ(DownloadName(file, strip), name) << c.name << " strip " << strip;
        EXPECT_EQ(DownloadName(file + "#3", true), name) << c.name;
    }
    EXPECT_EQ(LocalFileName(""), "Unnamed");
    // A file the user named on the computer keeps its name; a "%" without two hex digits
    // is a plain "%".
    EXPECT_EQ(DownloadName("100% Pad", false), "100% Pad");
    EXPECT_EQ(DownloadName("Pad#3", false), "Pad#3");
}

// Messages name a file of a bundle or an archive by its path inside it, as the instrument
// names the file: the escapes of its file name read back, folders and extension as they are.
TEST(CopySuffix, EntriesAreShownAsTheInstrumentNamesThem)
{
    const wxString sep(wxFileName::GetPathSeparator());
    const struct {
        wxString relative;
        const char* shown;
    } cases[] = {
        {"Program" + sep + "Bank C" + sep + "Brass Stabs %231.ufpg", "Program/Bank C/Brass Stabs #1.ufpg"},
        {"Samp Lib" + sep + "Str%2FPad.ufsl", "Samp Lib/Str/Pad.ufsl"},
        {"Piano" + sep + "Bank C" + sep + wxString::FromUTF8("Flügel Hall.upno"), "Piano/Bank C/Flügel Hall.upno"},
        {"Program" + sep + "Pad#2.ufpg", "Program/Pad#2.ufpg"},  // a copy suffix stays
        {"Program" + sep + "%2E. Dots.ufpg", "Program/.. Dots.ufpg"},
        {"meta.xml", "meta.xml"},
        {"100%25 Pad", "100% Pad"},  // no extension
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownEntryPath(c.relative), wxString::FromUTF8(c.shown)) << c.relative;
    EXPECT_EQ(ShownArchiveEntry("/home/me/Two.ufpbundle", "Program" + sep + "Take%232.ufpg"),
              "Program/Take#2.ufpg in /home/me/Two.ufpbundle");
}

// An archive's failure names the files it was unpacking by where they were to go: the user
// reads them as they are inside the archive, and never the folder they went into.
TEST(CopySuffix, TextsNameNoFileByTheFolderItWasUnpackedInto)
{
    const wxString sep(wxFileName::GetPathSeparator());
    const wxString folder = "/tmp/sorvel-1-2-abc";
    const struct {
        wxString text;
        const char* shown;
    } cases[] = {
        {"The file \"" + folder + sep + "Program" + sep + "A" + sep + "Take%232.ufpg\" cannot be created.",
         "The file \"Program/A/Take#2.ufpg\" cannot be created."},
        {"Unable to open file " + folder + sep + "Samp Lib" + sep + "Str%2FPad.ufsl: Checksum error\nand more",
         "Unable to open file Samp Lib/Str/Pad.ufsl: Checksum error\nand more"},
        {"The archive's files take 10 bytes, but only 2 bytes are free at \"" + folder + "\".",
         "The archive's files take 10 bytes, but only 2 bytes are free at \"the computer's temporary folder\"."},
        {"Nothing of it here.", "Nothing of it here."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutUnpackFolder(c.text, folder), wxString::FromUTF8(c.shown)) << c.text;
    EXPECT_EQ(WithoutUnpackFolder("Kept " + folder, ""), "Kept " + folder);
}

TEST(CopySuffix, UniqueLocalPathCountsUp)
{
    CScratchFolder folder;
    const wxString piano = folder.Path("Piano.upno");
    EXPECT_EQ(UniqueLocalPath(piano), piano);

    folder.Write("Piano.upno", "a");
    EXPECT_EQ(UniqueLocalPath(piano), folder.Path("Piano#1.upno"));
    folder.Write("Piano#1.upno", "b");
    EXPECT_EQ(UniqueLocalPath(piano), folder.Path("Piano#2.upno"));
    EXPECT_EQ(UniqueLocalPath(folder.Path("Piano#1.upno")), folder.Path("Piano#2.upno"));

    CScratchFolder other;
    other.Write("Piano#x.upno", "c");
    EXPECT_EQ(UniqueLocalPath(other.Path("Piano#x.upno")), other.Path("Piano#x#1.upno"));
    // A folder of that name is taken too.
    folder.Write("Bank/inner.txt", "d");
    EXPECT_EQ(UniqueLocalPath(folder.Path("Bank")), folder.Path("Bank#1"));
}

TEST(NameAlphabet, OtherCharactersBecomeHyphens)
{
    EXPECT_EQ(SanitizeName("Bass_01 (A)"), "Bass-01 -A-");
    EXPECT_EQ(SanitizeName("Grand Piano-2"), "Grand Piano-2");
    EXPECT_EQ(SanitizeName(wxString::FromUTF8("Flügel")), "Fl-gel");
    EXPECT_EQ(SanitizeName(""), "");
}

class MakeNamesUniqueTest : public testing::Test {
protected:
    CScratchFolder m_backup;
};

TEST_F(MakeNamesUniqueTest, RenamesCopiesAndSuffixedNames)
{
    struct SCase {
        std::vector<const char*> files;
        std::vector<std::string> expected;
    };
    const SCase cases[] = {
        {{"Pad.usmp", "Pad#1.usmp"}, {"Pad 2.usmp", "Pad.usmp"}},
        {{"Pad#1.usmp"}, {"Pad 2.usmp"}},
        {{"Lead.usmp", "Pad.usmp"}, {"Lead.usmp", "Pad.usmp"}},
        {{"Pad#1.usmp", "Pad#2.usmp", "Pad.usmp"}, {"Pad 2.usmp", "Pad 3.usmp", "Pad.usmp"}},
        {{"Grand 2.ub3f", "Grand#1.ub3f", "Grand.ub3f"}, {"Grand 2.ub3f", "Grand 3.ub3f", "Grand.ub3f"}},
        // Only the last "#n" is a copy suffix; an earlier "#" is the user's.
        {{"A#B#1.ub3f"}, {"A#B 2.ub3f"}},
        {{"C#m Jazz.ub3f", "C#m Jazz#1.ub3f"}, {"C#m Jazz 2.ub3f", "C#m Jazz.ub3f"}},
    };
    for (const SCase& c : cases) {
        CScratchFolder backup;
        for (const char* name : c.files)
            backup.Write(wxString("Program/Bank A/") + name, name);
        ASSERT_TRUE(MakeNamesUnique(backup.GetPath(), "Program"));
        std::vector<std::string> expected = {"Program/", "Program/Bank A/"};
        for (const std::string& name : c.expected)
            expected.push_back("Program/Bank A/" + name);
        EXPECT_EQ(backup.List(), expected) << c.files.front();
    }
}

TEST_F(MakeNamesUniqueTest, NamesAreUniqueAcrossBankFoldersAndContentsStay)
{
    m_backup.Write("Synth/Bank A/Strings.ub3y", "first");
    m_backup.Write("Synth/Bank B/Strings.ub3y", "second");
    m_backup.Write("Program/Bank A/Strings#1.ub3f", "other partition");
    ASSERT_TRUE(MakeNamesUnique(m_backup.GetPath(), "Synth"));
    EXPECT_EQ(Sorvel::Test::ReadFile(m_backup.Path("Synth/Bank A/Strings.ub3y")), "first");
    EXPECT_EQ(Sorvel::Test::ReadFile(m_backup.Path("Synth/Bank B/Strings 2.ub3y")), "second");
    // Only the named sub-folder is touched.
    EXPECT_EQ(Sorvel::Test::ReadFile(m_backup.Path("Program/Bank A/Strings#1.ub3f")),
              "other partition");
}

TEST_F(MakeNamesUniqueTest, MissingFolderIsNothingToDo)
{
    EXPECT_TRUE(MakeNamesUnique(m_backup.GetPath(), "Song"));
    EXPECT_TRUE(m_backup.List().empty());
}

TEST_F(MakeNamesUniqueTest, NeverReplacesAFileItCannotSee)
{
    // A folder is not collected, but sits where the rename would go.
    m_backup.Write("Song/Tune 2.ub3s/inside", "folder");
    m_backup.Write("Song/Tune#1.ub3s", "copy");
    ASSERT_TRUE(MakeNamesUnique(m_backup.GetPath(), "Song"));
    EXPECT_EQ(Sorvel::Test::ReadFile(m_backup.Path("Song/Tune 2.ub3s/inside")), "folder");
    EXPECT_EQ(Sorvel::Test::ReadFile(m_backup.Path("Song/Tune 3.ub3s")), "copy");
}

TEST_F(MakeNamesUniqueTest, GivesUpWhenNoNumberIsFree)
{
    for (int n = 2; n <= 999; ++n)
        m_backup.Write(wxString::Format("Song/Tune %d.ub3s", n), "");
    m_backup.Write("Song/Tune.ub3s", "");
    m_backup.Write("Song/Tune#1.ub3s", "copy");
    EXPECT_FALSE(MakeNamesUnique(m_backup.GetPath(), "Song"));
    EXPECT_EQ(Sorvel::Test::ReadFile(m_backup.Path("Song/Tune#1.ub3s")), "copy");
}

TEST_F(MakeNamesUniqueTest, SubFolderCannotLeadOutside)
{
    CScratchFolder outside;
    outside.Write("Pad#1.usmp", "keep");
    EXPECT_TRUE(MakeNamesUnique(m_backup.GetPath(), ".."));
    const wxString relative = "../" + wxFileName(outside.GetPath()).GetFullName();
    EXPECT_TRUE(MakeNamesUnique(m_backup.GetPath(), relative));
    EXPECT_EQ(outside.List(), std::vector<std::string>{"Pad#1.usmp"});
}

} // namespace
