// What the end of a bank download says, from what the partition held before and holds
// after: where files went that are not in the chosen bank, which were taken out of another
// bank, which the instrument does not hold; and, after a stop, what the instrument lost.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocolmanager/bankplaces.h"
#include "tests/support/partitionscommand.h"

using Orsk::FileManager::CLocalFileCollection;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::ProtocolManager::CBankPlaces;

namespace {

// name → "bank/location" of the partition's files.
using Held = std::map<std::string, std::string>;

class BankPlaces : public testing::Test {
protected:
    // Replaces the whole content of partition 0, which must have been added first. The value is
    // read as one digit for the bank, a separator and the location: "2/0" is bank 2, location 0,
    // so a bank above 9 cannot be written this way.
    void Hold(const Held& files)
    {
        auto& live = *m_command.GetPartition(0);
        // The iterator moves on before RemoveFile runs, so the loop does not depend on an iterator
        // to a removed file.
        for (auto it = live.FilesBegin(); it != live.FilesEnd();)
            live.RemoveFile((it++)->second->GetFileLocation());
        for (const auto& [name, where] : files) {
            CFile file(SFileLocation(0, std::stoi(where.substr(0, 1)), std::stoi(where.substr(2))));
            file.SetName(wxString::FromUTF8(name));
            live.AddFile(file);
        }
    }

    // The paths need not exist: files are matched by name, and "One" in the partition is the same
    // file as One.ub4p here.
    static CLocalFileCollection Files(const std::vector<std::string>& names)
    {
        CLocalFileCollection files;
        for (const std::string& name : names)
            files.AddFile("/nowhere/" + wxString::FromUTF8(name) + ".ub4p");
        return files;
    }

    Sorvel::Test::CPartitionsCommand m_command;
    CBankPlaces m_places;
};

} // namespace

TEST_F(BankPlaces, TheEndNamesEveryFileNotWhereItWasSent)
{
    m_command.AddPartition("Program", {}, {"A", "B", "C"});
    // bank counts from 0, so 1 is the bank labelled B, and -2 stands for every bank. source can
    // hold more than sent: in the second case "Two" is missing from sent, but is still named as
    // lying in bank A.
    const struct {
        const char* name;
        Held before;
        int bank;
        std::vector<std::string> sent, source;
        Held after;
        std::string status, details;
    } cases[] = {
        {"all in the bank", {}, 1, {"One", "Two"}, {"One", "Two"}, {{"One", "1/0"}, {"Two", "1/1"}},
         "Download completed successfully.", ""},
        {"replaced where it lies, and one left out as there already",
         {{"One", "0/0"}, {"Two", "0/1"}}, 2, {"One"}, {"One", "Two"}, {{"One", "0/0"}, {"Two", "0/1"}},
         "Download completed. Not every file is in bank C.",
         "Not in bank C:\n\"One\" is in bank A.\n\"Two\" is in bank A.\n\n"
         "The Program partition keeps one file of a name, wherever it lies."},
        {"taken out of another bank", {{"One", "0/0"}, {"Old", "1/0"}}, 1, {"One"}, {"One"}, {{"One", "1/0"}},
         "Download completed. 1 file was taken out of another bank into bank B.",
         "Taken out of other banks into bank B:\n\"One\" (was in bank A)\n\n"
         "The Program partition keeps one file of a name, wherever it lies."},
        {"not on the instrument", {}, 1, {"One", "Two"}, {"One", "Two"}, {{"One", "1/0"}},
         "Download completed. Not every file is in bank B.", "Not on the instrument:\n\"Two\""},
        {"every bank, each in its own", {}, -2, {"One", "Two"}, {"One", "Two"}, {{"One", "0/0"}, {"Two", "2/0"}},
         "Download completed successfully.", ""},
        {"every bank, one missing", {}, -2, {"One", "Two"}, {"One", "Two"}, {{"Two", "2/0"}},
         "Download completed. Not every file is on the instrument.", "Not on the instrument:\n\"One\""},
    };
    for (const auto& c : cases) {
        Hold(c.before);
        // Expect has to run between the two Hold calls, because the report compares what the
        // partition held then with what it holds at the end. In the third case "One" goes from 0/0
        // to 1/0, which is how the report can say that it was in bank A.
        m_places.Expect(m_command, 0, c.bank, Files(c.sent), Files(c.source));
        Hold(c.after);
        const CBankPlaces::SReport report = m_places.TakeReport(m_command);
        EXPECT_EQ(report.status, c.status) << c.name;
        EXPECT_EQ(report.details, c.details) << c.name;
        // Taking the report also ends the expectation, so the same object can serve the next case.
        EXPECT_FALSE(m_places.IsExpecting()) << c.name;
    }
}

// Banks the instrument lists without a label are named by their number, not by an empty
// quote.
TEST_F(BankPlaces, ABankWithoutALabelIsNamedByItsNumber)
{
    m_command.AddPartition("Program", {}, {"", ""});
    Hold({{"One", "0/0"}});
    // The number shown is one above the index: bank index 1 is named "bank 2", and index 0, where
    // the file lies, "bank 1".
    m_places.Expect(m_command, 0, 1, Files({"One"}), Files({"One"}));
    const CBankPlaces::SReport report = m_places.TakeReport(m_command);
    EXPECT_EQ(report.status, "Download completed. Not every file is in bank 2.");
    EXPECT_EQ(report.details, "Not in bank 2:\n\"One\" is in bank 1.\n\n"
                              "The Program partition keeps one file of a name, wherever it lies.");
}

// A partition that takes two files of one name: a same-named file in another bank is not
// the one sent.
TEST_F(BankPlaces, APartitionOfRepeatedNamesLooksInTheChosenBankFirst)
{
    m_command.AddPartition("Program", {Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_DUPLICATE_NAMES},
                           {"A", "B"});
    Hold({{"Twin", "0/0"}});
    m_places.Expect(m_command, 0, 1, Files({"Twin"}), Files({"Twin"}));
    Hold({{"Twin", "0/0"}});
    // Held has room for one entry of a name, so the second "Twin" is added by hand, in bank B. The
    // first stays in bank A; a search that stopped at that one would report the file as not in
    // bank B.
    auto& live = *m_command.GetPartition(0);
    CFile twin(SFileLocation(0, 1, 0));
    twin.SetName("Twin");
    live.AddFile(twin);
    EXPECT_EQ(m_places.TakeReport(m_command).status, "Download completed successfully.");
}

TEST_F(BankPlaces, AStoppedDownloadNamesWhatTheInstrumentLostAndDidNotReceive)
{
    m_command.AddPartition("Program", {}, {"A", "B"});
    Hold({{"Kept", "0/0"}, {"One", "0/1"}, {"Old 1", "1/0"}, {"Old 2", "1/1"}});
    m_places.Expect(m_command, 0, 1, Files({"One", "New"}), Files({"One", "New"}));
    Hold({{"Kept", "0/0"}, {"Old 2", "1/1"}});
    // "One" lay in bank A and is gone, so it is named twice: as lost and, being among the files
    // sent, as not written. "New" was not there before, so it appears in the second list alone.
    // "Kept" and "Old 2" are still held and go unnamed.
    EXPECT_EQ(m_places.TakeLosses(m_command),
              "The instrument no longer holds: \"One\", \"Old 1\".\nNot written: \"One\", \"New\".");
    EXPECT_FALSE(m_places.IsExpecting());

    // Everything written: the old files of the bank went as the user asked.
    Hold({{"Kept", "0/0"}, {"One", "0/1"}, {"Old 1", "1/0"}});
    m_places.Expect(m_command, 0, 1, Files({"New"}), Files({"New"}));
    Hold({{"Kept", "0/0"}, {"One", "0/1"}, {"New", "1/0"}});
    EXPECT_EQ(m_places.TakeLosses(m_command), "The instrument no longer holds: \"Old 1\".");
}
