// A bank of programs saved to the computer and put back through the bank download, in both
// of its modes, from the menu: one program of the folder has changed on the instrument, the
// others are there as saved, all in bank A of a partition that keeps one program of a name;
// bank B is full. What the instrument holds afterwards is compared whole, and a box at the
// end of the download names every program that is not where the user sent it.
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/testing.h>

#include "orsk/filemanager/feature/bankdownload/bankdownloadchoice.h"
#include "orsk/filemanager/feature/dialogs/bankdownload/dlgbankdownload.h"
#include "sim/contentdependencies.h"
#include "tests/src/journeyfixture.h"
#include "tests/support/clickcontrol.h"
#include "tests/support/expectchooser.h"
#include "tests/support/expectmessage.h"
#include "tests/support/testprofile.h"

namespace {

using Orsk::FileManager::Feature::CBankDownloadChoice;
using Orsk::FileManager::Feature::CDlgBankDownload;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

const char* const kNonAscii = "Se\xF1or Tango";  // as the instrument stores it

// The bank download's dialog as a user fills it: the folder button (its chooser is the
// next expectation), then the mode's radio button; Download.
class CFillBankDownload : public wxExpectModalBase<CDlgBankDownload, CFillBankDownload> {
public:
    CFillBankDownload(bool replace, int bank, const char* screenshot)
        : m_replace(replace), m_bank(bank), m_screenshot(screenshot)
    {
    }

protected:
    int OnInvoked(CDlgBankDownload* dialog) const override
    {
        Sorvel::Test::ClickControl(*dialog, CDlgBankDownload::ID_FOLDER);
        const CBankDownloadChoice& choice = dialog->GetChoice();
        EXPECT_TRUE(PumpUntil([&] { return !choice.IsSourceEmpty() && !choice.IsConverting(); }, 10000));
        Sorvel::Test::ClickControl(*dialog, m_replace ? CDlgBankDownload::ID_REPLACE : CDlgBankDownload::ID_ADD);
        EXPECT_EQ(choice.GetSelectedBank(), m_bank);
        EXPECT_EQ(choice.IsReplace(), m_replace);
        EXPECT_TRUE(choice.IsDownloadEnabled()) << choice.GetWarning();
        // The question Download puts before a bank is emptied; answered Yes.
        EXPECT_EQ(choice.GetConfirmation(),
                  m_replace ? "This will replace all programs in the destination bank.\n\nDo you wish to continue?"
                            : "");
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, m_screenshot).empty());
        dialog->Hide();
        return wxID_OK;
    }

private:
    bool m_replace;
    int m_bank;
    const char* m_screenshot;
};

class BankDownloadJourney : public Sorvel::Test::Journey {
protected:
    // The test content's programs, which name their sounds in their data; bank A holds
    // "Grand Hall", "C#m Jazz", "Señor Tango" and "Brass Stabs", bank B is full.
    void SetUp() override
    {
        Journey::SetUp();
        Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent("brallo4");
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name != "Program")
                continue;
            std::vector<Sim::SPlacedFile> bankB;
            for (Sim::SPlacedFile& placed : partition.content) {
                if (placed.key.bank == 0 && placed.key.location == 1)
                    placed.file.name = "C#m Jazz";
                if (placed.key.bank == 0 && placed.key.location == 2)
                    placed.file.name = kNonAscii;
                if (placed.key.bank == 1)
                    bankB.push_back(placed);
            }
            for (uint32_t location = 4; location < partition.banks[1].size; ++location) {
                Sim::SPlacedFile fill = bankB[location % bankB.size()];
                fill.key = {1, static_cast<int32_t>(location)};
                fill.file.name = "Fill " + std::to_string(location);
                fill.file.data.back() = static_cast<uint8_t>(location);
                partition.content.push_back(fill);
            }
            Sim::NameDependenciesInData(partition);
        }
        Open();
        m_device = Connect(profile);
        m_program = &ShowPartition("Program");
        m_programs = m_program->GetPartitionIndex();
    }

    // Bank A saved into the scratch folder by the program; then "Grand Hall" changes on the
    // instrument. The line of the saved "Grand Hall" is kept to compare with.
    void SaveBankAAndChangeGrandHall()
    {
        const wxString folder = m_scratch.Path("bank A");
        ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        auto& session = Session()->GetManager().GetFileCommands();
        ASSERT_EQ(session.Upload({{m_programs, 0, 0}, {m_programs, 0, 1}, {m_programs, 0, 2}, {m_programs, 0, 3}}, Orsk::FileManager::ICommand::BANK_FOLDER_NONE,
                                 folder),
                  Orsk::FileManager::ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(PumpUntil([&] { return wxDir(folder).HasFiles() && Idle(); }, 10000));
        for (const std::string& line : Described(*m_device))
            if (line.starts_with("Program/0/0 Grand Hall "))
                m_savedGrandHall = line;
        ASSERT_FALSE(m_savedGrandHall.empty());
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            instrument.Content().Change(m_programs, {0, 0}, [](Sim::SStoredFile& file) { file.data[0] ^= 0x5A; });
        });
        ASSERT_EQ(session.RefreshPartition(m_programs), Orsk::FileManager::ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(Idle());
        m_folder = folder;
    }

    // The bank download from the menu into the bank shown on the program page.
    // The box at the end names each program that is not where it was sent.
    void DownloadFolder(int bank, bool replace, const char* screenshot, const wxString& places)
    {
        m_program = &ShowPartition("Program");
        m_program->SelectBank(bank);
        PumpPending();
        wxTEST_DIALOG(
            {
                Send("ID_MENUITEM_SOUND_DOWNLOAD");
                EXPECT_TRUE(Idle());
            },
            CFillBankDownload(replace, bank, screenshot),
                      Sorvel::Test::CExpectFolder(CBankDownloadChoice::GetFolderTitle(), m_folder),
                      Sorvel::Test::CExpectMessage("The program Grand Hall does already exist in the instrument, but "
                                                   "its content differs.\n\nDo you want to replace this file?",
                                                   replace ? "Bank Download" : "Download", wxID_YES),
                      Sorvel::Test::CExpectMessage(places, "Bank Download"));
        ASSERT_TRUE(Idle());
    }

    // The differences between two descriptions of the whole instrument, one line each.
    static std::string Differences(const std::set<std::string>& expected, const std::set<std::string>& actual)
    {
        std::string text;
        for (const std::string& line : expected)
            if (!actual.contains(line))
                text += "\n  missing: " + line;
        for (const std::string& line : actual)
            if (!expected.contains(line))
                text += "\n  unexpected: " + line;
        return text;
    }

    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    CPartitionPage* m_program = nullptr;
    int m_programs = -1;
    wxString m_folder;
    std::string m_savedGrandHall;
};

} // namespace

// Replace the entire contents of full bank B with the folder: the changed "Grand Hall" is
// taken out of bank A (the user said Yes) into B; the three the instrument holds as saved
// stay in bank A; everything else of B is gone; nothing else changes. The end says both.
TEST_F(BankDownloadJourney, ReplacingAFullBankSaysWhichProgramsStayInTheirBankAndWhichLeftIt)
{
    m_journey = "bank-replace";
    ASSERT_NO_FATAL_FAILURE(SaveBankAAndChangeGrandHall());
    const std::set<std::string> before = Described(*m_device);
    Step("before");

    ASSERT_NO_FATAL_FAILURE(DownloadFolder(1, true, "journey-bank-replace-dialog",
                                           wxString::FromUTF8("Not in bank B:\n"
                                                              "\"Brass Stabs\" is in bank A.\n"
                                                              "\"C#m Jazz\" is in bank A.\n"
                                                              "\"Señor Tango\" is in bank A.\n\n"
                                                              "Taken out of other banks into bank B:\n"
                                                              "\"Grand Hall\" (was in bank A)\n\n"
                                                              "The Program partition keeps one file of a name, "
                                                              "wherever it lies.")));
    Step("done");

    std::set<std::string> expected;
    for (const std::string& line : before)
        if (!line.starts_with("Program/1/") && !line.starts_with("Program/0/0 "))
            expected.insert(line);
    expected.insert("Program/1/0 " + m_savedGrandHall.substr(std::string("Program/0/0 ").size()));
    const std::set<std::string> after = Described(*m_device);
    EXPECT_EQ(after, expected) << Differences(expected, after);
    EXPECT_EQ(Status(0), "Download completed. Not every file is in bank B.");
}

// Add the folder to bank C: the changed "Grand Hall" is replaced where it lies, the others
// are already there; bank C stays empty and the end names where each program is.
TEST_F(BankDownloadJourney, AddingToABankSaysWhereEachProgramIs)
{
    m_journey = "bank-add";
    ASSERT_NO_FATAL_FAILURE(SaveBankAAndChangeGrandHall());
    const std::set<std::string> before = Described(*m_device);

    ASSERT_NO_FATAL_FAILURE(DownloadFolder(2, false, "journey-bank-add-dialog",
                                           wxString::FromUTF8("Not in bank C:\n"
                                                              "\"Grand Hall\" is in bank A.\n"
                                                              "\"Brass Stabs\" is in bank A.\n"
                                                              "\"C#m Jazz\" is in bank A.\n"
                                                              "\"Señor Tango\" is in bank A.\n\n"
                                                              "The Program partition keeps one file of a name, "
                                                              "wherever it lies.")));
    Step("done");

    std::set<std::string> expected;
    for (const std::string& line : before)
        if (!line.starts_with("Program/0/0 "))
            expected.insert(line);
    expected.insert(m_savedGrandHall);
    const std::set<std::string> after = Described(*m_device);
    EXPECT_EQ(after, expected) << Differences(expected, after);
    EXPECT_EQ(Status(0), "Download completed. Not every file is in bank C.");
}
