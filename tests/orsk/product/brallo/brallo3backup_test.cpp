// The Brallo 3's conversion of unpacked backups between its two program layouts, on real
// folders of program containers.
#include <gtest/gtest.h>

#include <map>

#include "orsk/product/brallo/brallo3.h"
#include "tests/support/containerwriter.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Product;
using namespace Sorvel::Test;

namespace {

// Bank and location both count from 0. The same type describes a program as written and as
// expected after the conversion.
struct SProgram {
    const char* name;
    int bank, location;
};

// Gives each test an empty archive folder and a new model. A test first writes programs with
// Backup, then runs Convert, and only then looks at the files or at Error, which reads the model's
// last error.
class Brallo3BackupTest : public testing::Test {
protected:
    // Writes the programs into "Program/Bank <letter of their bank>", as a backup holds them.
    void Backup(std::initializer_list<SProgram> programs)
    {
        for (const SProgram& program : programs) {
            // Bank 0 is folder "Bank A", so bank 3 becomes "Bank D" and the out-of-range bank 16
            // becomes "Bank Q".
            const wxString path = m_archive.Path(
                wxString::Format("Program/Bank %c/%s.ub3f", 'A' + program.bank, program.name));
            // The container records bank and location as well, so a conversion has to change the
            // stored place along with the folder.
            WriteContainer(path, {"ub3f", program.bank, program.location, 6, Payload(program)});
        }
    }
    static std::string Payload(const SProgram& program)
    {
        // The name makes payloads tell programs apart. "First" gives 8 + 5 + 300 = 313 bytes.
        return std::string("program ") + program.name + std::string(300, '#');
    }
    int Convert(int contentVersion)
    {
        m_model.SetContentVersion(contentVersion);
        // The archive is declared to be of the opposite layout: 4 when the target is 5, otherwise
        // 5. Equal versions would leave nothing to convert.
        return m_model.CheckArchiveVersion(false, m_archive.GetPath(), contentVersion == 5 ? 4 : 5);
    }
    // Every program file: where it is, and the place and payload it records.
    void ExpectProgram(const char* folder, const SProgram& program, const SProgram& original)
    {
        // The first program says where the file must be now, the second what was written before.
        // The payload depends on the name alone, so a program that changes place must keep its
        // bytes.
        const wxString path = m_archive.Path(wxString::Format("Program/%s/%s.ub3f", folder,
                                                              program.name));
        EXPECT_EQ(ReadStoredPlace(path), (SStoredPlace{program.bank, program.location}))
            << program.name;
        EXPECT_EQ(ReadPayload(path), Payload(original)) << program.name;
    }
    std::string Error() const { return m_model.GetLastError().ToStdString(); }

    CScratchFolder m_archive;
    CBrallo3 m_model{SCaps{38, 254, 1020, 10, 1}};
};

TEST_F(Brallo3BackupTest, FiftyAProgramBankBecomesPagesOfTwentyFive)
{
    // The new bank is bank * 2 + location / 25 and the new location is location % 25. For "Middle"
    // at 1/30 that is 2 + 1 = 3 and 5; for "Last" at 7/49 it is 14 + 1 = 15 and 24.
    Backup({{"First", 0, 0}, {"Middle", 1, 30}, {"Page", 0, 25}, {"Last", 7, 49}});
    ASSERT_EQ(Convert(5), 0) << Error();
    ExpectProgram("Bank A", {"First", 0, 0}, {"First", 0, 0});
    ExpectProgram("Bank D", {"Middle", 3, 5}, {"Middle", 1, 30});
    ExpectProgram("Bank B", {"Page", 1, 0}, {"Page", 0, 25});
    ExpectProgram("Bank P", {"Last", 15, 24}, {"Last", 7, 49});
    // The full listing also proves that the folder of originals, "Program_X", is gone after a
    // success.
    EXPECT_EQ(m_archive.List(),
              (std::vector<std::string>{"Program/", "Program/Bank A/", "Program/Bank A/First.ub3f",
                                        "Program/Bank B/", "Program/Bank B/Page.ub3f",
                                        "Program/Bank D/", "Program/Bank D/Middle.ub3f",
                                        "Program/Bank P/", "Program/Bank P/Last.ub3f"}));
}

TEST_F(Brallo3BackupTest, PagesOfTwentyFiveBecomeFiftyAProgramBank)
{
    // The way back halves the bank, and an odd bank adds 25 to the location: 3/5 becomes bank 1
    // and 25 + 5 = 30, and 1/0 becomes 0/25.
    Backup({{"Middle", 3, 5}, {"Last", 15, 24}, {"Second", 1, 0}});
    ASSERT_EQ(Convert(4), 0) << Error();
    ExpectProgram("Bank B", {"Middle", 1, 30}, {"Middle", 3, 5});
    ExpectProgram("Bank H", {"Last", 7, 49}, {"Last", 15, 24});
    ExpectProgram("Bank A", {"Second", 0, 25}, {"Second", 1, 0});
    // One "Program/" folder, three bank folders and three files.
    EXPECT_EQ(m_archive.List().size(), 7u);
}

TEST_F(Brallo3BackupTest, EmptyProgramFolderIsRemoved)
{
    // A hidden file does not count as a program, so the whole folder goes, hidden file included,
    // while "Synth" stays as it was.
    m_archive.Write("Program/Bank A/.hidden", "");
    m_archive.Write("Synth/Bank A/Pad.ub3y", "pad");
    ASSERT_EQ(Convert(5), 0) << Error();
    EXPECT_EQ(m_archive.List(),
              (std::vector<std::string>{"Synth/", "Synth/Bank A/", "Synth/Bank A/Pad.ub3y"}));
}

TEST_F(Brallo3BackupTest, MissingProgramFolderFailsWithTheSystemsReason)
{
    EXPECT_EQ(Convert(5), 2);
    EXPECT_EQ(Error(), "Backup_ConvertProgramBanks: Failed to rename directory: No such file or "
                       "directory");
}

// The version is the target, so the program's place is judged by the other layout: 5 goes with
// banks of fifty, 4 with pages of twenty-five.
struct SRefusedCase {
    int contentVersion;
    SProgram program;
};

class Brallo3RefusedPlaceTest : public Brallo3BackupTest,
                                public testing::WithParamInterface<SRefusedCase> {};

TEST_P(Brallo3RefusedPlaceTest, IsRefusedAndKeepsTheOriginal)
{
    const SRefusedCase& c = GetParam();
    // "Fine" has a valid place, so the refusal must come from the other program. One bad place
    // fails the whole conversion.
    Backup({{"Fine", 0, 1}, c.program});
    EXPECT_EQ(Convert(c.contentVersion), 2);
    const wxString original = m_archive.Path(
        wxString::Format("Program_X/Bank %c/%s.ub3f", 'A' + c.program.bank, c.program.name));
    EXPECT_EQ(Error(), "Backup_ConvertProgramBanks: Failed to translate file meta data for " +
                           original.ToStdString());
    // The originals stay where the conversion put them aside.
    EXPECT_EQ(ReadStoredPlace(original), (SStoredPlace{c.program.bank, c.program.location}));
}

// Valid places are banks 0 to 7 with locations 0 to 49, or banks 0 to 15 with locations 0 to 24.
// By the arithmetic, 0/25 in the paged layout would land on 0/25, just where 1/0 belongs.
INSTANTIATE_TEST_SUITE_P(
    PlacesOutsideTheOldLayout, Brallo3RefusedPlaceTest,
    testing::Values(SRefusedCase{5, {"PastLastBank", 8, 0}}, SRefusedCase{4, {"PastLastBank", 16, 0}},
                    // Outside its own bank it would share a slot with a program of the next
                    // bank, and one of the two would be lost on restore.
                    SRefusedCase{4, {"PastBankEnd", 0, 25}}, SRefusedCase{5, {"PastBankEnd", 0, 50}},
                    SRefusedCase{5, {"NoPlace", 1, -1}}));

TEST_F(Brallo3BackupTest, TwoProgramsOfOneNameInOneNewBankFailTheCopy)
{
    // Their new places differ, 0/0 and 0/25, but both files would be "Bank A/Same.ub3f". The copy
    // must fail rather than replace the first one.
    Backup({{"Same", 0, 0}, {"Same", 1, 0}});
    EXPECT_EQ(Convert(4), 2);
    EXPECT_EQ(Error(), "Backup_ConvertProgramBanks: Unable to copy file " +
                           m_archive.Path("Program/Bank A/Same.ub3f").ToStdString());
}

TEST_F(Brallo3BackupTest, UnreadableProgramStopsTheConversion)
{
    // A container of a header version this program does not read.
    Backup({{"Broken", 0, 0}});
    const wxString path = m_archive.Path("Program/Bank A/Broken.ub3f");
    std::string bytes = ReadFile(path);
    bytes[4] = 5;
    m_archive.Write("Program/Bank A/Broken.ub3f", bytes);
    EXPECT_EQ(Convert(5), 2);
    // The path is under "Program_X" because the folder is renamed before its files are read.
    EXPECT_EQ(Error(), "Backup_ConvertProgramBanks: Failed to get file meta data for " +
                           m_archive.Path("Program_X/Bank A/Broken.ub3f").ToStdString());
}

} // namespace
