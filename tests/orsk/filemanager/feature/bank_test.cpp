// The bank download through the real session against virtual instruments on the virtual
// USB bus: the choice the dialog shows (bank rows, modes, warnings, the details) and what
// reaches the instrument when the files are added to a bank, replace a bank or every bank.
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/bankdownload/bank.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/image/programimage.h"
#include "sim/fileserver.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tavik/protocol/filetransfer/status.h"
#include "orsk/filesystem/filesystem.h"
#include "tests/orsk/filemanager/feature/banksession.h"
#include "tests/orsk/filemanager/feature/wrongstep.h"

using namespace Sorvel::Test;

namespace {

// Adds nothing to the session fixture but a suite name. GoogleTest builds a new fixture object for
// each test, so the instrument, the dialog script and the expected messages set up in one test do
// not reach the next.
class BankDownload : public CBankSession {};

// Runs the same folder through the dialog twice in one session. The second run depends on what the
// first left in bank B, so the two halves cannot be swapped or split without setting that state up
// again.
TEST_F(BankDownload, AddingToABankKeepsWhatItHoldsAndSkipsWhatIsThere)
{
    // The list gives the number of files per bank from A on: two in A, one in B and none in the
    // other six. They are named by bank and position, so the one in B is "Old 1-0".
    StartWith("brallo4", "Program", {2, 1});
    const CLocalFileCollection files = Folder("set", "Song ", 3, 0);
    ASSERT_TRUE(files.IsFromPath());

    // The script plays the user while the dialog is up: it checks and changes the choice, and its
    // result ends the dialog, true going on with the download and false dropping it. It must be
    // set before DownloadInto.
    m_dialog.m_script = [](CBankDownloadChoice& choice) {
        EXPECT_EQ(choice.GetBankRows().size(), 8u);
        EXPECT_EQ(choice.GetBankRows()[0], "A (2 programs)");
        EXPECT_EQ(choice.GetBankRows()[1], "B (1 program)");
        EXPECT_EQ(choice.GetBankRows()[2], "C (0 programs)");
        // The row comes from the target bank given to DownloadInto below. Selecting row 1
        // afterwards overrides it, which is why the songs are later looked for in bank 1 and not
        // in bank 2.
        EXPECT_EQ(choice.GetSelectedRow(), 2) << "the bank of the target";
        EXPECT_TRUE(choice.IsBankListEnabled());
        EXPECT_FALSE(choice.IsWholePartition());
        EXPECT_EQ(choice.GetSourceText(), "3 programs");
        EXPECT_EQ(choice.GetWarning(), "");
        EXPECT_EQ(choice.GetTitle(), "Program Download");
        choice.SelectRow(1);
        EXPECT_EQ(choice.GetSelectedBank(), 1);
        EXPECT_EQ(choice.BuildDetails().summary, "3 programs to download:");
        return true;
    };
    DownloadInto(2, files);
    EXPECT_EQ(m_dialog.m_shown, 1);
    EXPECT_EQ(m_dialog.m_request.noun, "program");
    EXPECT_EQ(InBank(1), (std::set<std::string>{"Old 1-0", "Song 1", "Song 2", "Song 3"}));
    EXPECT_EQ(InBank(0).size(), 2u);
    EXPECT_TRUE(m_window.m_errors.empty());
    EXPECT_TRUE(Differences(*m_device).empty());

    // The same folder again: everything is there already; replacing the bank sends it anew.
    m_dialog.m_script = [](CBankDownloadChoice& choice) {
        // Bank 1 now holds all three songs, so adding has nothing left to send.
        choice.SelectRow(1);
        EXPECT_EQ(choice.GetWarning(), "All programs are already downloaded.");
        EXPECT_FALSE(choice.IsDownloadEnabled());
        EXPECT_EQ(choice.GetSourceText(), "3 programs (3 already downloaded)");
        const CBankDownloadChoice::SDetails details = choice.BuildDetails();
        // The summary counts only what would be sent, here 0, while the item list still shows all
        // three files, marked and greyed.
        EXPECT_EQ(details.summary, "0 programs to download:");
        EXPECT_EQ(details.items.size(), 3u);
        EXPECT_EQ(details.items[0].label, "Song 1 (already downloaded)");
        EXPECT_TRUE(details.items[0].grey);
        // The copies in the bank being replaced no longer count as present, since they are to be
        // deleted. All three files are to be sent again, so the button comes back and the text
        // loses its "already downloaded" part.
        choice.SetReplaceChecked(true);
        EXPECT_TRUE(choice.IsDownloadEnabled());
        EXPECT_EQ(choice.GetSourceText(), "3 programs");
        // Replacing another bank leaves out what bank 1 holds.
        choice.SelectRow(3);
        EXPECT_EQ(choice.GetWarning(), "All programs are already downloaded.");
        // Ends the dialog without a download, although replace is still checked. Bank 1 therefore
        // keeps its four files: the old one and the three songs.
        return false;
    };
    DownloadInto(1, files);
    EXPECT_EQ(m_dialog.m_shown, 2);
    EXPECT_EQ(InBank(1).size(), 4u);
}

// The main window's bank download command: an empty collection marked as filled from a
// path opens the dialog, where the user browses for the files.
TEST_F(BankDownload, AnEmptyCollectionFromAPathOpensTheDialogToBrowse)
{
    StartWith("brallo4", "Program", {1});
    ASSERT_TRUE(wxFileName::Mkdir(m_scratch.Path("old")));
    // The program is built from the brallo3 definition while the connected instrument is a
    // brallo4, so it has to be converted before it can be sent.
    programConverter::CProgramImage image(programConverter::brallo3::kDefinition);
    image.SetFormatNumber(304);
    ASSERT_TRUE(image.Save(m_scratch.Path("old/Vintage.ub3f")));
    CLocalFileCollection chosen;
    chosen.AddPath(m_scratch.Path("old"), CLocalFileCollection::ADD_TREE);

    // Has to be expected before the dialog opens, because SetSourceFiles inside the script starts
    // the conversion and that asks at once. ANSWER_NO accepts the converted result; ANSWER_CANCEL
    // would leave the source empty.
    m_prompt.ExpectMessage("Program Converter", Orsk::Prompt::ANSWER_NO);
    // The collection is captured by reference, so the script may run only while this test's local
    // is alive, as it is during DownloadInto.
    m_dialog.m_script = [&chosen](CBankDownloadChoice& choice) {
        EXPECT_TRUE(choice.IsSourceEmpty());
        EXPECT_EQ(choice.GetSourceText(), "Please browse for programs to download.");
        EXPECT_FALSE(choice.IsDownloadEnabled());
        // What the dialog's folder chooser hands over.
        choice.SetSourceFiles(chosen);
        EXPECT_EQ(choice.GetSourceText(), "1 program");
        choice.SelectRow(4);
        return true;
    };
    CLocalFileCollection none;
    none.SetFromPath(true);
    DownloadInto(0, none);
    EXPECT_EQ(m_dialog.m_shown, 1);
    // The file is in the row picked in the dialog, bank 4, and not in bank 0, the target of the
    // command.
    EXPECT_EQ(InBank(4), (std::set<std::string>{"Vintage"}));
    // The instrument's listing gives only the name, which the conversion keeps. The files the
    // feature handler sent show by their extension that the converted one was used.
    const CLocalFileCollection sent = m_manager->GetFeatureHandler().GetBankFiles();
    ASSERT_EQ(sent.Size(), 1u);
    EXPECT_EQ(sent.At(0)->GetExt(), "ub4p") << "the converted program went down";
    EXPECT_TRUE(m_window.m_errors.empty());
}

// Runs the same replacement twice, answering the confirmation with No and then with Yes. The
// dialog script stays set, so both runs make the same choice and only the answer differs.
TEST_F(BankDownload, ReplacingABankEmptiesItFirstOnceConfirmed)
{
    StartWith("brallo4", "Program", {2, 3, 1});
    const CLocalFileCollection files = Folder("two", "New ", 2, 5);
    m_dialog.m_script = [](CBankDownloadChoice& choice) {
        choice.SelectRow(1);
        choice.SetReplaceChecked(true);
        EXPECT_EQ(choice.GetWarning(), "");
        EXPECT_EQ(choice.GetConfirmation(),
                  "This will replace all programs in the destination bank.\n\nDo you wish to continue?");
        return true;
    };
    m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_NO);
    DownloadInto(1, files);
    EXPECT_EQ(InBank(1).size(), 3u) << "No leaves the bank as it was";
    // An assertion that stops the test, because back() on an empty list of messages is undefined.
    ASSERT_FALSE(m_prompt.GetMessages().empty());
    EXPECT_TRUE(m_prompt.GetMessages().back().noDefault) << "Enter keeps the bank";

    m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_YES);
    DownloadInto(1, files);
    // The three old files are gone and only the two new ones remain. Banks A and C keep their 2
    // and 1 files, which shows that the deletion stayed within the chosen bank.
    EXPECT_EQ(InBank(1), (std::set<std::string>{"New 1", "New 2"}));
    EXPECT_EQ(OnInstrument()["New 1"], "1/0") << "a file keeps the location it records where it can";
    EXPECT_EQ(InBank(0).size(), 2u);
    EXPECT_EQ(InBank(2).size(), 1u);
    EXPECT_TRUE(m_window.m_errors.empty());
    EXPECT_TRUE(Differences(*m_device).empty());
}

// An instrument that says it deleted the bank's last file but keeps it: the session lists the
// instrument again after the bank download, and the one box names the file that must not be
// there; nothing says the download completed.
TEST_F(BankDownload, AFileTheInstrumentKeptAgainstTheBankDownloadIsNamedAtTheEnd)
{
    StartWith("brallo4", "Program", {2, 3, 1});
    const CLocalFileCollection files = Folder("two", "New ", 2, 5);
    m_dialog.m_script = [](CBankDownloadChoice& choice) {
        choice.SelectRow(1);
        choice.SetReplaceChecked(true);
        return true;
    };
    // The bank's three files go in place order: the third delete is answered and not done.
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        // Must be set after the instrument is started and before the download, so that it meets
        // the deletes of this run. "Old 1-0" and "Old 1-1" are really deleted; "Old 1-2" is
        // reported as deleted and stays.
        instrument.FileServer()->AnswerStatus(Tavik::Protocol::FileTransfer::CODE_REQ_FILE_DELETE,
                                              Tavik::Protocol::FileTransfer::STATUS_SUCCESS, 3);
    });
    m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_YES);
    DownloadInto(1, files);
    // The false success does not stop the run: both new files are sent, next to the old one that
    // survived. Only the listing at the end can show the difference.
    EXPECT_EQ(InBank(1), (std::set<std::string>{"New 1", "New 2", "Old 1-2"}));
    const std::string status = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].ToStdString();
    EXPECT_EQ(status.find("successfully"), std::string::npos) << status;
    // Stops here unless there is exactly one error, since the lines below read the first entry.
    ASSERT_EQ(m_window.m_errors.size(), 1u);
    EXPECT_EQ(m_window.m_errors[0].second, "Bank Download Failed");
    const std::string box = m_window.m_errors[0].first.ToStdString();
    EXPECT_NE(box.find("The instrument does not hold what the command was to leave"), std::string::npos) << box;
    EXPECT_NE(box.find("\"Old 1-2\" in "), std::string::npos) << box;
    EXPECT_NE(box.find("which must not be there."), std::string::npos) << box;
}

// The session carries the bank's first file wrongly: the run learns of it only from the
// instrument listed again at its end, whose one box names the file, and it does not complete.
class BankDownloadWrongStep : public CBankSession {
protected:
    // The base class is built first, so its feature maker already exists when the wrong-step maker
    // is wrapped around it. Installing the wrapper in the constructor puts it in place before the
    // test body starts the instrument.
    BankDownloadWrongStep() : m_wrongMaker(*m_maker, m_scratch.Path("wrong"))
    {
        Orsk::FileSystem::MakeDir(m_scratch.Path("wrong"));
        m_featureMaker = &m_wrongMaker;
    }

    // Spoils a step only while armed with one, and reports through Spoiled() the name of the file
    // it hit.
    CWrongStepMaker m_wrongMaker;
};

TEST_F(BankDownloadWrongStep, AWronglySentFileIsNamedAtTheEndAndTheRunDoesNotComplete)
{
    struct SCase {
        const char* name;
        EWrongStep wrong;
        const char* says;  // besides the file's name
    };
    // Both cases expect the same words: a file sent under another name is just as missing under
    // its own name as one that was never sent.
    const SCase cases[] = {
        {"dropped", WRONG_DROPPED, "Not on the instrument:"},
        {"renamed", WRONG_RENAMED, "Not on the instrument:"},
    };
    // One session serves both cases. The second finds in bank 1 whatever the first left there,
    // which does no harm because each run replaces that bank.
    StartWith("brallo4", "Program", {2, 3, 1});
    const CLocalFileCollection files = Folder("two", "New ", 2, 5);
    m_dialog.m_script = [](CBankDownloadChoice& choice) {
        choice.SelectRow(1);
        choice.SetReplaceChecked(true);
        return true;
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.m_errors.clear();
        m_wrongMaker.Arm(c.wrong);
        // Two boxes with the same caption are expected: first the confirmation of the replacement,
        // answered Yes, then the failure report at the end, closed with OK.
        m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_YES);
        m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_OK);
        // The prompt keeps its messages over both cases, so the count is taken before each
        // download and compared as a difference of two.
        const size_t asked = m_prompt.GetMessages().size();
        DownloadInto(1, files);
        // Without a spoiled file the download would have been a normal one, and the checks below
        // would say nothing about how a wrong step is reported.
        ASSERT_FALSE(m_wrongMaker.Spoiled().empty()) << "the bank's files were not sent in one step";
        const std::string status = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].ToStdString();
        // Writes the text into the test report. The case name is part of the key, because
        // GoogleTest keeps only the last value recorded under a key.
        RecordProperty(std::string("end ") + c.name, status);
        EXPECT_EQ(status.find("successfully"), std::string::npos) << status;
        ASSERT_EQ(m_prompt.GetMessages().size(), asked + 2) << status;
        const std::string box = m_prompt.GetMessages().back().text.utf8_string();
        RecordProperty(std::string("box ") + c.name, box);
        // The quotes are part of the match, so a longer name that merely contains this one does
        // not pass.
        EXPECT_THAT(box, testing::HasSubstr("\"" + m_wrongMaker.Spoiled().utf8_string() + "\""));
        EXPECT_THAT(box, testing::HasSubstr(c.says));
        m_wrongMaker.Arm(std::nullopt);
    }
}

// Ten files and eight files make 18, more than the 16 locations of a bank, so the choice moves to
// the whole partition although the command names bank 0.
TEST_F(BankDownload, MoreFilesThanABankReplaceEveryBank)
{
    StartWith("brallo4", "Program", {2, 3, 1});
    // Saved from banks C and F: each goes back to the bank it records.
    for (int i = 0; i < 10; ++i)
        File(wxString::Format("many/C%d", i), 2, i);
    for (int i = 0; i < 8; ++i)
        File(wxString::Format("many/F%d", i), 5, i + 3);
    CLocalFileCollection files;
    files.AddPath(m_scratch.Path("many"), CLocalFileCollection::ADD_TREE);

    m_dialog.m_script = [](CBankDownloadChoice& choice) {
        EXPECT_TRUE(choice.IsWholePartition());
        EXPECT_FALSE(choice.SpansBanks()) << "a partition that is not bank-locked does not look at stored banks";
        EXPECT_TRUE(choice.IsReplace());
        EXPECT_FALSE(choice.IsBankListEnabled());
        // The eight banks are followed by a row for all of them, at index 8. Its count is the sum
        // of the banks, 2 + 3 + 1 = 6.
        EXPECT_EQ(choice.GetBankRows().size(), 9u);
        EXPECT_EQ(choice.GetBankRows().back(), "All Banks (6 programs)");
        EXPECT_EQ(choice.GetSelectedBank(), CBankDownloadChoice::kAllBanks);
        EXPECT_EQ(choice.GetWarning(), "This will replace all banks.");
        EXPECT_EQ(choice.BuildDetails().summary, "18 programs to download:");
        // Adding clears the warning.
        choice.SetReplaceChecked(false);
        EXPECT_EQ(choice.GetWarning(), "");
        choice.SetReplaceChecked(true);
        EXPECT_EQ(choice.GetConfirmation(), "This will replace all programs in all banks.\n\nDo you wish to continue?");
        return true;
    };
    m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_YES);
    DownloadInto(0, files);
    const Placed placed = OnInstrument();
    // Exactly 18 files means that the six old ones are gone. Each new file is at the place it
    // records: the C files from 2/0 on, the F files from 5/3 on.
    EXPECT_EQ(placed.size(), 18u);
    EXPECT_EQ(placed.at("C0"), "2/0");
    EXPECT_EQ(placed.at("C9"), "2/9");
    EXPECT_EQ(placed.at("F0"), "5/3");
    EXPECT_EQ(placed.count("Old 0-0"), 0u) << "every bank was emptied";
    EXPECT_TRUE(m_window.m_errors.empty());
    EXPECT_TRUE(Differences(*m_device).empty());
}

// Three presets would fit into one bank, but they record two different ones, and that alone makes
// this a whole-partition download. The first half sends them from one folder per bank; the second
// takes presets of two banks from a single folder.
TEST_F(BankDownload, FilesOfSeveralBanksReplaceEveryBankOnlyFromBankFolders)
{
    // Organ presets belong to the bank they were saved from.
    StartWith("fennik3", "Organ Presets", {2, 3, 1});
    File("saved/A/First", 0, 0);
    File("saved/A/Second", 0, 1);
    File("saved/B/Third", 1, 4);
    CLocalFileCollection files;
    files.AddPath(m_scratch.Path("saved"), CLocalFileCollection::ADD_TREE);

    m_dialog.m_script = [](CBankDownloadChoice& choice) {
        EXPECT_TRUE(choice.SpansBanks());
        EXPECT_TRUE(choice.IsWholePartition());
        EXPECT_FALSE(choice.IsReplaceBlocked());
        EXPECT_TRUE(choice.IsReplace());
        EXPECT_EQ(choice.GetWarning(), "This will replace all banks.");
        const CBankDownloadChoice::SDetails details = choice.BuildDetails();
        EXPECT_EQ(details.summary, "3 presets in 2 folders to download:");
        // Two folder rows and three file rows. A file's parent is the index of its folder's row in
        // the same list, so "First" points to row 0, "A".
        EXPECT_EQ(details.items.size(), 5u);
        EXPECT_EQ(details.items[0].label, "A");
        EXPECT_EQ(details.items[1].parent, 0);
        EXPECT_EQ(details.items[1].label, "First");
        return true;
    };
    m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_YES);
    DownloadInto(0, files);
    EXPECT_EQ(OnInstrument(), (Placed{{"First", "0/0"}, {"Second", "0/1"}, {"Third", "1/4"}}));
    EXPECT_TRUE(m_window.m_errors.empty());
    EXPECT_TRUE(Differences(*m_device).empty());

    // The same files in one plain folder: replacing is blocked, the radio button ignored.
    File("plain/One", 2, 0);
    File("plain/Two", 3, 0);
    CLocalFileCollection plain;
    plain.AddPath(m_scratch.Path("plain"), CLocalFileCollection::ADD_TREE);
    // Only builds the choice, without showing the dialog or sending anything.
    CBankDownloadChoice choice = Choice(plain);
    EXPECT_TRUE(choice.IsWholePartition());
    EXPECT_TRUE(choice.IsReplaceBlocked());
    EXPECT_FALSE(choice.IsReplaceChecked()) << "whole-partition mode checks replace only where it is allowed";
    // The check is set, but while replacing is blocked IsReplace stays false. The download then
    // only adds, so there is neither a warning nor a confirmation, and it remains enabled.
    choice.SetReplaceChecked(true);
    EXPECT_FALSE(choice.IsReplace());
    EXPECT_EQ(choice.GetWarning(), "");
    EXPECT_EQ(choice.GetConfirmation(), "");
    EXPECT_TRUE(choice.IsDownloadEnabled());
}

// A recorded bank of -1 means that the file names none. The source is locked when the banks that
// are named agree, and spans banks when they differ.
TEST_F(BankDownload, ABankLockedSourceSelectsItsBank)
{
    StartWith("fennik3", "Organ Presets", {1, 0, 0, 2});
    struct SCase {
        std::vector<int> banks;  // recorded by the files, in order
        bool locked;
        int selectedRow;
        bool spans;
    };
    // In the second case the file without a bank does not undo the lock to bank 2. In the third,
    // banks 2 and 3 disagree. In the last no file names a bank, so the list stays usable and the
    // first row is selected.
    const SCase cases[] = {
        {{3, 3}, true, 3, false},
        {{2, -1, 2}, true, 2, false},
        {{2, -1, 3}, false, 0, true},
        {{-1, -1}, false, 0, false},
    };
    // Gives each case a folder of its own; in a shared one the files of earlier cases would be
    // read again and change the result.
    int folder = 0;
    for (const SCase& c : cases) {
        const wxString name = wxString::Format("locked%d", ++folder);
        for (size_t i = 0; i < c.banks.size(); ++i)
            File(name + wxString::Format("/P%zu", i), c.banks[i], static_cast<int>(i));
        CLocalFileCollection files;
        files.AddPath(m_scratch.Path(name), CLocalFileCollection::ADD_TREE);
        const CBankDownloadChoice choice = Choice(files);
        // The list is disabled for either reason: the bank is fixed by the files, or all banks are
        // taken together. A spanning source selects row 8, so the table's row is not used for it.
        EXPECT_EQ(!choice.IsBankListEnabled(), c.locked || c.spans) << name;
        EXPECT_EQ(choice.GetSelectedRow(), c.spans ? 8 : c.selectedRow) << name;
        EXPECT_EQ(choice.SpansBanks(), c.spans) << name;
    }

    // The files go back to the bank they came from.
    File("back/Preset", 3, 5);
    CLocalFileCollection files;
    files.AddPath(m_scratch.Path("back"), CLocalFileCollection::ADD_TREE);
    // Goes on only when the lock has selected bank 3, although the command targets bank 0. With
    // any other bank the dialog is dropped, no preset arrives and the check below fails.
    m_dialog.m_script = [](CBankDownloadChoice& choice) { return choice.GetSelectedBank() == 3; };
    DownloadInto(0, files);
    // Looks for the one preset rather than comparing the whole bank, since adding leaves the two
    // old files there.
    EXPECT_EQ(InBank(3).count("Preset"), 1u);
    EXPECT_TRUE(Differences(*m_device).empty());
}

TEST_F(BankDownload, TheWarningSaysWhyTheFilesDoNotFit)
{
    // Banks of 16 locations: A holds 13, B is full, 29 of 128 locations are taken.
    StartWith("brallo4", "Program", {13, 16}, IN_BYTES);
    struct SCase {
        const char* name;
        int files;
        int row;
        bool replace;
        std::string warning;
    };
    // Bank A has 16 - 13 = 3 free locations, so six files lack 3; the full bank B lacks 1 for a
    // single file. The partition has 128 - 29 = 99 free: 129 files lack 30 and 250 lack 151. When
    // everything is replaced the old files do not count, but 129 is still more than 128.
    const SCase cases[] = {
        {"bank-short", 6, 0, false, "Bank requires 3 additional free locations."},
        {"bank-full", 1, 1, false, "Bank requires 1 additional free location."},
        {"bank-replaced", 6, 0, true, ""},
        {"partition-replaced", 129, 8, true, "Partition can only contain 128 programs."},
        {"partition-short", 129, 8, false, "Partition requires 30 additional free locations."},
        {"partition-small", 250, 8, false, "Partition does not have 151 locations."},
    };
    for (const SCase& c : cases) {
        // No case downloads anything, so the free locations stay the same for the whole table.
        CBankDownloadChoice choice = Choice(Folder(c.name, "F", c.files, 0));
        EXPECT_EQ(choice.IsWholePartition(), c.files > 16) << c.name;
        choice.SelectRow(c.row);
        // Set in every case, also to false, because a whole-partition choice may start with
        // replace already checked.
        choice.SetReplaceChecked(c.replace);
        EXPECT_EQ(choice.GetWarning(), c.replace && c.files > 16 && c.warning.empty() ? "This will replace all banks."
                                                                                         : c.warning)
            << c.name;
        // In this table a warning means that something does not fit, so the download is enabled
        // only without one.
        EXPECT_EQ(choice.IsDownloadEnabled(), c.warning.empty()) << c.name;
    }

    // Bytes: the free blocks and the erased ones are what a file may take.
    const Orsk::FileManager::CPartition& live = *Commands().GetPartition(m_partition);
    const auto& info = live.GetProperties();
    // The block size is widened before the multiplication, so the product is formed in 64 bits.
    const uint64_t available = uint64_t(info.eraseBlockSize) *
                               uint64_t(info.usage[1] + info.usage[3]);
    // Asks for 100000 bytes more than there are, which the warning rounds to 0.1 MB.
    File("big/Huge", 0, 0, available + 100000);
    CLocalFileCollection big;
    big.AddPath(m_scratch.Path("big"), CLocalFileCollection::ADD_TREE);
    CBankDownloadChoice choice = Choice(big);
    // Bank C is empty, so only the bytes are short. Bank B, selected next, is full as well, and
    // its warning joins both shortages, locations first.
    choice.SelectRow(2);
    const wxString warning = choice.GetWarning();
    EXPECT_TRUE(warning.StartsWith("0.1 MB additional free space required.")) << warning;
    choice.SelectRow(1);
    EXPECT_TRUE(choice.GetWarning().StartsWith("Bank requires 1 additional free location\nand 0.1 MB additional free "
                                               "space."))
        << choice.GetWarning();
    EXPECT_FALSE(choice.IsDownloadEnabled());
}

TEST_F(BankDownload, RefusedSourcesLeaveNothingToDownload)
{
    // The partition is counted in bytes here, which the second half needs: only then are the file
    // sizes added up and the missing file met a second time.
    StartWith("brallo4", "Program", {2}, IN_BYTES);
    // A folder that also holds a file of another kind.
    File("mixed/Fine", 0, 0);
    WriteContainer(m_scratch.Path("mixed/Other.ub4s"), SContainerFile{"ub4s", 0, 1, 1, "other"});
    CLocalFileCollection mixed;
    mixed.AddPath(m_scratch.Path("mixed"), CLocalFileCollection::ADD_TREE);
    m_prompt.ExpectMessage("Download Error", Orsk::Prompt::ANSWER_OK);
    const CBankDownloadChoice refused = Choice(mixed);
    // The whole collection is refused, including the program that would have fitted, and the
    // choice is back to asking for files.
    EXPECT_TRUE(refused.IsSourceEmpty());
    EXPECT_EQ(refused.GetSourceText(), "Please browse for programs to download.");
    EXPECT_FALSE(refused.IsDownloadEnabled());
    ASSERT_FALSE(m_prompt.GetMessages().empty());
    EXPECT_TRUE(m_prompt.GetMessages().back().text.StartsWith(
        "The files you are trying to download are of different file types:\n "));

    // A file that went away after the folder was read stays in the source: the folder check
    // and, in a partition counted in bytes, the sum of the sizes say so, and nothing can be
    // downloaded.
    File("gone/Here", 0, 0);
    const wxString gone = File("gone/Gone", 0, 1);
    CLocalFileCollection files;
    files.AddPath(m_scratch.Path("gone"), CLocalFileCollection::ADD_TREE);
    // Deleted only after the folder was read, so the collection still lists it. That is why the
    // source text below counts two programs.
    ASSERT_TRUE(wxRemoveFile(gone));
    // Expected twice, once for the folder check and once for the sum of the sizes, as each reports
    // the missing file on its own.
    m_prompt.ExpectMessage("File Error", Orsk::Prompt::ANSWER_OK);
    m_prompt.ExpectMessage("File Error", Orsk::Prompt::ANSWER_OK);
    const CBankDownloadChoice unreadable = Choice(files);
    EXPECT_EQ(unreadable.GetSourceText(), "2 programs");
    EXPECT_FALSE(unreadable.IsDownloadEnabled());
    EXPECT_EQ(m_prompt.GetMessages().back().icon, Orsk::Prompt::ICON_ERROR);
    EXPECT_TRUE(m_prompt.GetMessages().back().text.StartsWith("Unable to open file Gone.ub4p"));
}

TEST_F(BankDownload, ProgramsOfTheOlderModelAreConvertedOnTheWay)
{
    StartWith("brallo4", "Program", {1});
    programConverter::CProgramImage image(programConverter::brallo3::kDefinition);
    image.SetFormatNumber(304);
    ASSERT_TRUE(wxFileName::Mkdir(m_scratch.Path("old")));
    ASSERT_TRUE(image.Save(m_scratch.Path("old/Vintage.ub3f")));
    CLocalFileCollection files;
    files.AddPath(m_scratch.Path("old"), CLocalFileCollection::ADD_TREE);

    // "Ok" at the conversion's result: the converted program replaces bank A.
    m_prompt.ExpectMessage("Program Converter", Orsk::Prompt::ANSWER_NO);
    m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_YES);
    m_dialog.m_script = [](CBankDownloadChoice& choice) {
        EXPECT_FALSE(choice.IsConverting());
        EXPECT_EQ(choice.GetSourceText(), "1 program");
        choice.SelectRow(0);
        choice.SetReplaceChecked(true);
        // Accepts the dialog only if the single file to send is the converted one. Otherwise
        // nothing is sent, bank A keeps its old program and the check after the download fails.
        return choice.GetFilesToDownload().Size() == 1 && choice.GetFilesToDownload().At(0)->GetExt() == "ub4p";
    };
    // The session's download of a collection takes only files of the partition's kind: the
    // dialog's sources come from its own choosers, or as here straight from the feature.
    EXPECT_FALSE(m_manager->GetFeatureHandler().DownloadBank(files, SFileLocation(m_partition, 0, -1)));
    // The feature is called directly here instead of through DownloadInto, so the test itself has
    // to let events run until the manager is idle and the commands are ready again before it looks
    // at the bank.
    ASSERT_TRUE(PumpUntil(
        [&] { return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && Commands().IsReady(); },
        30000));
    EXPECT_EQ(InBank(0), (std::set<std::string>{"Vintage"}));
    // Cancel at the result: nothing of the conversion goes down.
    m_prompt.ExpectMessage("Program Converter", Orsk::Prompt::ANSWER_CANCEL);
    // Uses the same collection again: it still holds the older model's file, so the conversion is
    // asked about anew, and this time cancelling leaves the source empty.
    const CBankDownloadChoice cancelled = Choice(files);
    EXPECT_TRUE(cancelled.IsSourceEmpty());
    EXPECT_FALSE(cancelled.IsDownloadEnabled());
}

} // namespace
