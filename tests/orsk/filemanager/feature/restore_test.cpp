// Restores of backups from one virtual instrument into another of the same model on the
// virtual USB bus, through the real session: the result is checked through the instruments'
// own content, not through the program.
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/backup/backup.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/zip/ziparchive.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/partitionfill.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/orsk/filemanager/feature/noprogress.h"
#include "tests/orsk/filemanager/feature/replyfault.h"
#include "tests/support/eventpump.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/shellcommand.h"
#include "tests/support/testprofile.h"

using namespace Sorvel::Test;
using Orsk::FileManager::Feature::CBackup;
using Sorvel::Test::PumpUntil;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

namespace {

// The code of a block written into a file.
constexpr int32_t kWriteCode = 16;
// The codes of a file created, closed and deleted.
constexpr int32_t kCreateCode = 10;
constexpr int32_t kCloseCode = 14;
constexpr int32_t kDeleteCode = 20;
// The status of a request the instrument refuses.
constexpr int32_t kRefusedStatus = 13;

// Every file of the instrument as 'partition: "name"', as a stopped restore names them.
std::set<std::string> Names(Sim::CVirtualUSBDevice& device)
{
    std::set<std::string> names;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        for (int partition = 0; partition < content.PartitionCount(); ++partition)
            for (const auto& [key, file] : content.Files(partition))
                names.insert(content.Layout(partition).name + ": \"" + file.name + "\"");
    });
    return names;
}

// How many frames of the code the instrument has received.
uint64_t Received(Sim::CVirtualUSBDevice& device, int32_t code)
{
    uint64_t count = 0;
    device.Access([&](Sim::CVirtualInstrument& instrument) { count = instrument.Received(kFileTransferSlot, code); });
    return count;
}

// The partitions restored here: the programs, compared file by file and by their times too,
// and the synth presets, replaced as a whole.
void Content(Sim::SInstrumentProfile& profile)
{
    ProgramsAndSynthPresets(profile);
    for (Sim::SPartitionProfile& partition : profile.partitions)
        if (partition.name == "Program")
            partition.flags[Sim::SPartitionProfile::FLAG_TIME_COMPARE] = true;
}

class RestoreTest : public testing::Test, public CBackupSession {
protected:
    // Backs up instrument A (the model's demo, changed by adjust) into an archive.
    wxString BackUpA(const Adjust& adjust = {})
    {
        Start("brallo4", [&](Sim::SInstrumentProfile& profile) {
            Content(profile);
            if (adjust)
                adjust(profile);
        });
        Orsk::FileSystem::MakeDir(m_scratch.Path("backups"));
        const wxString archive = m_scratch.Path("backups/A." + Extension());
        EXPECT_EQ(RunBackup(archive), "Backup completed successfully.");
        m_a = Described(*m_device);
        return archive;
    }

    // Instrument B of the same model, holding A's content changed by scramble.
    Sim::SInstrumentProfile B(const Adjust& scramble) const
    {
        return Profile("brallo4", [&](Sim::SInstrumentProfile& profile) {
            Content(profile);
            scramble(profile);
        });
    }

    // The changes a user makes between a backup and a restore.
    static void Scramble(Sim::SInstrumentProfile& profile)
    {
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            auto& content = partition.content;
            if (partition.name == "Program" && content.size() >= 4) {
                std::swap(content[0].key, content[1].key);                  // two programs swapped
                content[2].key = {5, 9};                                   // one moved
                content[3].file.name = "Renamed Program";                  // one renamed
                content.push_back(content[4]);                             // an extra program
                content.back().key = {6, 0};
                content.back().file.name = "Extra Program";
            }
            if (partition.name == "Program" && content.size() >= 8)
                content.erase(content.begin() + 7);                        // one deleted
            if (partition.name == "Synth Preset" && content.size() >= 2) {
                std::swap(content[0].key, content[1].key);
                content.pop_back();
            }
        }
    }

    std::set<std::string> m_a;
};

} // namespace

TEST_F(RestoreTest, AnotherInstrumentEndsUpHoldingExactlyTheArchive)
{
    const wxString archive = BackUpA();
    struct SCase {
        const char* name;
        Adjust content;
    };
    const SCase cases[] = {
        {"empty",
         [](Sim::SInstrumentProfile& profile) {
             for (Sim::SPartitionProfile& partition : profile.partitions)
                 partition.content.clear();
         }},
        {"scrambled", Scramble},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Switch(B(c.content));
        ASSERT_NE(Described(*m_device), m_a);
        EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
        EXPECT_EQ(m_confirmations, 1) << "the user confirmed the archive's contents";
        m_confirmations = 0;
        EXPECT_EQ(Described(*m_device), m_a);
        PumpPending();
        EXPECT_THAT(Differences(*m_device), IsEmpty()) << "the session's picture agrees";
        EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
    }
}

// Names the user gave: ones that clean to one file name on the computer ("Str/Pad" and
// "Str_Pad", "." and ".."), a "#" that is no copy suffix, a leading dot, a letter beyond ASCII,
// and, in the presets that take a name twice, twins and a name like a copy suffix. Every file
// comes back with its own name into an empty instrument, and into the unchanged one.
TEST_F(RestoreTest, EveryNameComesBackAsTheUserGaveIt)
{
    const auto names = [](Sim::SInstrumentProfile& profile) {
        const char* const programs[] = {"Str/Pad", "Str_Pad", "C#m Jazz", ".", "..", ".hidden", "Cr\xE8me"};
        const char* const presets[] = {"Twin", "Twin#1", "Twin"};
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name == "Program")
                for (size_t i = 0; i < std::size(programs) && i < partition.content.size(); ++i)
                    partition.content[i].file.name = programs[i];
            if (partition.name == "Synth Preset") {
                partition.flags[Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES] = true;
                for (size_t i = 0; i < std::size(presets) && i < partition.content.size(); ++i) {
                    partition.content[i].file.name = presets[i];
                    partition.content[i].file.data.push_back(static_cast<uint8_t>(i));
                    partition.content[i].file.size = static_cast<uint32_t>(partition.content[i].file.data.size());
                }
            }
        }
    };
    const wxString archive = BackUpA(names);
    SNoProgress progress;
    const wxString unpacked = m_scratch.Path("unpacked");
    ASSERT_EQ(Orsk::Zip::CZipArchive(archive, &progress).Extract(unpacked), Orsk::Zip::CZipArchive::Result_Done);
    wxArrayString files;
    wxDir::GetAllFiles(unpacked, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    size_t archived = 0;
    for (const wxString& file : files)
        archived += wxFileName(file).GetFullName() != "meta.xml";
    EXPECT_EQ(archived, m_a.size()) << "one archive entry for every file";

    Switch(B([&](Sim::SInstrumentProfile& profile) {
        names(profile);
        for (Sim::SPartitionProfile& partition : profile.partitions)
            partition.content.clear();
    }));
    // Names the instrument gave its files go back without a question, letters beyond ASCII
    // too.
    EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
    EXPECT_EQ(Described(*m_device), m_a);
    m_confirmations = 0;
    // A second restore finds every file in place, the twin presets too, and sends nothing.
    EXPECT_EQ(RunRestore(archive), "Restore completed: Instrument is up to date.");
    EXPECT_EQ(Described(*m_device), m_a);
}

// A restore archive whose program entry is a link: refused whole, the instrument's own copy
// of that program kept.
TEST_F(RestoreTest, AnArchiveWithALinkForAFileIsRefusedAndChangesNothing)
{
    const wxString archive = BackUpA();
    const wxString hostile = m_scratch.Path("backups/Linked." + Extension());
    const SShellRun made = RunShell(
        "python3 -c 'import sys, zipfile\n"
        "src = zipfile.ZipFile(sys.argv[1]); out = zipfile.ZipFile(sys.argv[2], \"w\"); linked = False\n"
        "for info in src.infolist():\n"
        "    data = src.read(info)\n"
        "    if not linked and info.filename.startswith(\"Program/\") and not info.filename.endswith(\"/\"):\n"
        "        info.create_system = 3; info.external_attr = 0o120777 << 16; data = b\"../../elsewhere\"; linked = True\n"
        "    out.writestr(info, data)\n"
        "out.close()' " + Quoted(archive) + " " + Quoted(hostile));
    ASSERT_EQ(made.status, 0) << made.output;
    const std::set<std::string> before = Described(*m_device);
    EXPECT_EQ(RunRestore(hostile, "Archive Error"), "Restore failed: Archive extraction error");
    EXPECT_EQ(Described(*m_device), before);
}

TEST_F(RestoreTest, AnUnchangedInstrumentIsUpToDate)
{
    // Every partition compared file by file: nothing has to be sent again.
    const wxString archive = BackUpA([](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            partition.flags[8] = true;
    });
    m_device->EnableLog();
    const size_t before = m_device->Log().size();
    m_window.m_statusHistory.clear();
    EXPECT_EQ(RunRestore(archive), "Restore completed: Instrument is up to date.");
    for (const wxString& text : m_window.m_statusHistory)
        EXPECT_FALSE(text.StartsWith("Restoring ")) << text;
    EXPECT_EQ(Described(*m_device), m_a);
    (void)before;
}

// The instrument reports a change made on it, and the session is still reading it again when
// the user starts a backup or a restore, from the menu or by dropping an archive: the run
// waits for that reading to end, then runs (the scripted prompt fails the test on a box that
// calls the session busy).
TEST_F(RestoreTest, ARunStartedWhileTheInstrumentsOwnChangeIsReadWaitsForIt)
{
    using Orsk::FileManager::ICommand;
    const wxString archive = BackUpA();
    const int programs = Partition("Program");
    const wxString update = m_scratch.Path("backups/after the change." + Extension());
    const struct {
        const char* name;
        // Whether the run was started.
        std::function<bool()> start;
        const char* status;
    } cases[] = {
        {"backup",
         [&] {
             m_prompt.ExpectFiles("Backup", wxArrayString(1, &update));
             return m_manager->GetFeatureHandler().Backup() == CBackup::BACKUP_STARTED;
         },
         "Backup completed successfully."},
        {"restore",
         [&] {
             m_prompt.ExpectFiles("Restore", wxArrayString(1, &archive));
             return m_manager->GetFeatureHandler().Restore() == CBackup::BACKUP_STARTED;
         },
         "Restore completed successfully."},
        {"dropped archive",
         [&] {
             Orsk::FileManager::CLocalFileCollection dropped;
             dropped.Add(Orsk::FileManager::CLocalFile::Create(archive));
             const Orsk::FileManager::SDownloadTarget onPrograms{{programs, -1, -1}};
             return Commands().DownloadFiles(onPrograms, dropped, ICommand::REPLACE_NONE) == ICommand::RESULT_SUCCESS &&
                    Backup().GetState() != CBackup::STATE_IDLE;
         },
         "Restore completed successfully."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A program deleted on the instrument itself; its replies to the reading that follows
        // wait until the run has been asked for.
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            instrument.FrontPanelDelete(programs, instrument.Content().Files(programs).begin()->first);
            instrument.HoldReplies();
        });
        ASSERT_TRUE(PumpUntil(
            [&] { return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_BUSY; }));
        const bool started = c.start();
        m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
        EXPECT_TRUE(started);
        ASSERT_TRUE(AwaitIdle());
        EXPECT_EQ(m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].ToStdString(), c.status);
        EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
    }
    EXPECT_EQ(Archived(update).size() + 1, Archived(archive).size()) << "the backup lacks the deleted program";
    EXPECT_EQ(Described(*m_device), m_a) << "the restores brought every deleted program back";
}

// Whatever stops a restore before its commands go out leaves the instrument as it was.
TEST_F(RestoreTest, ARefusalBeforeTheCommitChangesNothing)
{
    const wxString archive = BackUpA();
    // An archive of a later format.
    const wxString later = m_scratch.Path("backups/Later." + Extension());
    const SShellRun made = RunShell(
        "python3 -c 'import sys, zipfile\n"
        "src = zipfile.ZipFile(sys.argv[1]); dst = zipfile.ZipFile(sys.argv[2], \"w\")\n"
        "for info in src.infolist():\n"
        "    data = src.read(info.filename)\n"
        "    if info.filename == \"meta.xml\": data = data.replace(b\"backup_format_version=\\\"1\", b\"backup_format_version=\\\"2\")\n"
        "    dst.writestr(info, data)\n"
        "dst.close()' " +
        Quoted(archive) + " " + Quoted(later));
    ASSERT_EQ(made.status, 0) << made.output;
    struct SCase {
        const char* name;
        wxString archive;
        bool confirm;
        Adjust instrument;
        const char* status;
        const char* box;
        const char* says = nullptr;  // what the box tells the user besides
    };
    const SCase cases[] = {
        {"the user cancels", archive, false, Scramble, "Restore not completed: Cancelled", nullptr},
        {"the archive does not fit", archive, true,
         [](Sim::SInstrumentProfile& profile) {
             for (Sim::SPartitionProfile& partition : profile.partitions)
                 if (partition.name == "Program") {
                     partition.content.clear();
                     partition.blockCount = 4;
                 }
         },
         "Restore failed: Backup archive is too big", "Backup",
         "The backup's Program files need 16 KB on the instrument; the partition holds 4 KB in all, so 12 KB more would be "
         "needed.\n\nNothing was changed on the instrument."},
        {"the archive is of a later format", later, true, Scramble, "Restore failed: Archive extraction error",
         "Archive Error"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Switch(B(c.instrument));
        const std::set<std::string> before = Described(*m_device);
        m_confirm = c.confirm;
        EXPECT_EQ(RunRestore(c.archive, c.box ? c.box : ""), c.status);
        if (c.says) {
            EXPECT_THAT(m_prompt.GetMessages().back().text.ToStdString(), HasSubstr(c.says));
        }
        EXPECT_EQ(Described(*m_device), before);
        m_confirm = true;
    }
}

// The instrument goes away in the middle of the transfers: the user hears the truth, and a
// second restore after reconnecting finishes the job.
TEST_F(RestoreTest, AnUnplugInTheMiddleFailsTruthfullyAndASecondRestoreCompletes)
{
    const wxString archive = BackUpA();
    Switch(B([](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            partition.content.clear();
    }));
    // The cable goes at the fourth file written by the restore.
    m_device->Access(
        [](Sim::CVirtualInstrument& instrument) { instrument.UnplugAtFrame(kFileTransferSlot, kWriteCode, 4); });
    m_prompt.ExpectFiles("Restore", wxArrayString(1, &archive));
    ASSERT_EQ(m_manager->GetFeatureHandler().Restore(), CBackup::BACKUP_STARTED);
    ASSERT_TRUE(m_window.Await("Disconnected", 60000));
    // The last word on the status line is the run's own, not the transport's.
    PumpPending();
    EXPECT_EQ(m_window.m_status[0].utf8_string(), "Restore not completed: The instrument was disconnected.");
    // One box, in the user's words: the session's own boxes of the failed requests are not
    // shown besides.
    ASSERT_EQ(m_window.m_errors.size(), 1u) << "the user is told once";
    const std::string box = m_window.m_errors.front().first.ToStdString();
    EXPECT_THAT(box, HasSubstr("The restore stopped: The instrument was disconnected."));
    for (const char* words : {"Bulk pipe", "Unable to execute", "No such device", "USB", ".."})
        EXPECT_THAT(box, Not(HasSubstr(words)));
    int written = 0;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (int partition = 0; partition < instrument.Content().PartitionCount(); ++partition)
            written += static_cast<int>(instrument.Content().Files(partition).size());
    });
    EXPECT_GT(written, 0) << "the cable went in the middle of the transfers";
    m_window.m_errors.clear();

    m_bus->Replug(*m_device);
    Rescan();
    ASSERT_TRUE(m_window.Await("SessionReady 0"));
    // What the new connection still reads after its synchronisation is done.
    ASSERT_TRUE(PumpUntil([&] {
        return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && m_manager->GetFileManager() &&
               m_manager->GetFileManager()->IsIdle();
    }));
    m_window.Take();
    EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
    EXPECT_EQ(Described(*m_device), m_a);
}

// Archive entries are untrusted: one that would land outside the folder it is unpacked into
// refuses the archive, and nothing is written outside.
TEST_F(RestoreTest, AHostileArchiveIsRefusedAndWritesNothingOutside)
{
    BackUpA();
    const std::set<std::string> before = Described(*m_device);
    for (const char* entry : {"../escaped.txt", "/tmp/absolute-escape.txt", "Piano/../../escaped.txt"}) {
        SCOPED_TRACE(entry);
        const wxString hostile = m_scratch.Path("backups/Hostile." + Extension());
        const SShellRun made = RunShell("python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], \"w\"); "
                                        "z.writestr(\"meta.xml\", \"<x/>\"); z.writestr(sys.argv[2], \"evil\"); z.close()' " +
                                        Quoted(hostile) + " '" + entry + "'");
        ASSERT_EQ(made.status, 0) << made.output;
        EXPECT_EQ(RunRestore(hostile, "Archive Error"), "Restore failed: Archive extraction error");
        EXPECT_FALSE(Orsk::FileSystem::FileExists("/tmp/absolute-escape.txt"));
        EXPECT_FALSE(Orsk::FileSystem::FileExists(wxFileName(Backup().GetTempPath()).GetPath() + "/escaped.txt"));
        EXPECT_EQ(Described(*m_device), before);
    }
}

TEST_F(RestoreTest, AFileOfAnotherKindIsRefusedByItsExtension)
{
    BackUpA();
    const wxString other = m_scratch.Write("elsewhere/Backup.zip", "PK");
    m_prompt.ExpectMessage("Restore", Orsk::Prompt::ANSWER_OK);
    EXPECT_EQ(m_manager->GetFeatureHandler().RestoreFile(other), CBackup::BACKUP_CANCELLED);
    EXPECT_THAT(m_prompt.GetMessages().back().text.ToStdString(), HasSubstr("Please select an archive with the extension"));
}

// A reply the instrument never sends, to a delete or to a write: the run stops in the
// program's own words, not in those of the transfer client underneath it.
TEST_F(RestoreTest, ARestoreStoppedByALostReplySaysSoInTheProgramsWords)
{
    const wxString archive = BackUpA();
    for (const int32_t reply : {kDeleteCode + 1, kCreateCode + 1}) {
        SCOPED_TRACE(reply);
        Switch(B(Scramble));
        std::atomic<bool> fired{false};
        ArmReplyFault(*m_device, reply, 1, FAULT_LOST, fired);
        m_window.m_errors.clear();
        m_prompt.ExpectFiles("Restore", wxArrayString(1, &archive));
        ASSERT_EQ(m_manager->GetFeatureHandler().Restore(), CBackup::BACKUP_STARTED);
        RunOutTheReplyTimer(*m_manager->GetFileManager(), *m_device, FAULT_LOST, fired);
        ASSERT_TRUE(AwaitIdle());
        const std::string status = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
        EXPECT_EQ(status, "Restore not completed: The instrument did not reply in time");
        for (const auto& [text, title] : m_window.m_errors)
            EXPECT_THAT(text.utf8_string(), Not(HasSubstr("synth"))) << title;
    }
}

// The user cancels at the first delete, in the middle of the writes, while a preset whose
// place another preset took is written, and before the last write; or the instrument refuses
// a file's creation, or its close once the file is whole. The run says "Restore cancelled" for
// a cancel, never a failure; where it stopped after deleting, a box names every file the
// instrument no longer holds, and nothing it still holds, and says a second restore puts back
// those of the backup, naming apart the ones it does not hold; and the second restore does
// put them back.
TEST_F(RestoreTest, AStoppedRestoreSaysWhatIsGoneAndASecondOnePutsItBack)
{
    const wxString archive = BackUpA();
    const std::set<std::string> backedUp = Names(*m_device);
    struct SCase {
        const char* name;
        int32_t code;     // the frame counted, or refused
        uint64_t at;      // cancel once this many of them were received; refuse the at-th
        bool refuse;
    };
    // The scrambled instrument has six files to send again; the fourth is the preset whose
    // place the third took.
    const SCase cases[] = {
        {"cancelled at the first delete", kDeleteCode, 1, false},
        {"cancelled in the middle", kCreateCode, 3, false},
        {"cancelled while a displaced preset is written", kCreateCode, 4, false},
        {"cancelled before the last write", kCreateCode, 5, false},
        {"the displaced preset refused", kCreateCode, 4, true},
        {"a whole preset's close refused", kCloseCode, 3, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Switch(B(Scramble));
        const std::set<std::string> before = Names(*m_device);
        const uint64_t start = Received(*m_device, c.code);
        if (c.refuse)
            m_device->Access([&](Sim::CVirtualInstrument& instrument) {
                instrument.FileServer()->AnswerStatus(c.code, kRefusedStatus, static_cast<int>(c.at));
            });
        else
            m_window.m_onProgress = [&] {
                if (Received(*m_device, c.code) >= start + c.at)
                    m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
            };
        m_window.m_errors.clear();
        const std::string status = RunRestore(archive);
        m_window.m_onProgress = nullptr;
        m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
        if (c.refuse) {
            EXPECT_THAT(status, StartsWith("Restore not completed: "));
        } else {
            EXPECT_EQ(status, "Restore cancelled");
            for (const auto& [text, title] : m_window.m_errors)
                EXPECT_NE(title, "Operation Failed") << text;
        }

        // The files of the backup the instrument held before the restore and holds no more
        // are named in the box, and so is nothing the instrument still holds.
        const std::set<std::string> now = Names(*m_device);
        std::vector<std::string> missing;
        for (const std::string& name : before)
            if (backedUp.count(name) && !now.count(name))
                missing.push_back(name);
        wxString box;
        for (const auto& [text, title] : m_window.m_errors)
            if (title == "Restore cancelled" || title == "Restore not completed")
                box = text;
        if (!missing.empty()) {
            EXPECT_FALSE(box.empty()) << "the user hears what the instrument lacks";
        }
        if (!box.empty()) {
            EXPECT_THAT(box.ToStdString(), HasSubstr("The instrument no longer holds"));
            // A second restore is promised to put back the files of the backup, named before
            // the promise; the renamed program is not in the backup and is named apart.
            const std::string text = box.ToStdString();
            const size_t again = text.find("Run the restore again to put them back.");
            EXPECT_EQ(again == std::string::npos, missing.empty()) << text;
            for (const std::string& name : missing)
                EXPECT_LT(text.find(name), again) << name << " is not named among the files put back";
            if (const size_t renamed = text.find("Renamed Program"); renamed != std::string::npos) {
                EXPECT_GT(renamed, text.find("which are not in the backup")) << text;
            }
            for (const wxString& line : wxSplit(box, '\n'))
                if (line.Contains(": ")) {
                    EXPECT_FALSE(now.count(line.ToStdString())) << line << " is still on the instrument";
                }
        }
        m_window.m_errors.clear();

        EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
        EXPECT_EQ(Described(*m_device), m_a);
        EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
    }
}

// Files moved across banks, deleted and changed come back to their places, and only those
// that are not on the instrument with their content are sent: the programs, compared by
// time, are moved and swapped into place; the presets, replaced as a whole, are sent again
// where they are not in place.
TEST_F(RestoreTest, OnlyWhatIsNotInPlaceIsSent)
{
    const wxString archive = BackUpA();
    struct SCase {
        const char* name;
        Adjust change;
        uint64_t sent;
    };
    const SCase cases[] = {
        {"unchanged", [](Sim::SInstrumentProfile&) {}, 0},
        {"moved across banks",
         [](Sim::SInstrumentProfile& profile) {
             for (Sim::SPartitionProfile& partition : profile.partitions)
                 if (partition.name == "Program")
                     partition.content[0].key = {6, 3};
         },
         0},
        {"deleted",
         [](Sim::SInstrumentProfile& profile) {
             for (Sim::SPartitionProfile& partition : profile.partitions)
                 if (partition.name == "Program")
                     partition.content.erase(partition.content.begin() + 1);
         },
         1},
        // A renamed and a deleted program; two swapped presets and a deleted one.
        {"scrambled", Scramble, 5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Switch(B(c.change));
        const uint64_t before = Received(*m_device, kCreateCode);
        const std::string status = RunRestore(archive);
        EXPECT_TRUE(status == "Restore completed successfully." || status == "Restore completed: Instrument is up to date.")
            << status;
        EXPECT_EQ(Described(*m_device), m_a);
        EXPECT_EQ(Received(*m_device, kCreateCode) - before, c.sent);
    }
}

// A full partition whose files changed size since the backup: a place that held a small file
// takes a large one back, and one that held a large file a small one. The archive fits once
// the files it replaces are gone, so the restore puts it back, in whatever order that needs.
TEST_F(RestoreTest, AFullPartitionTakesBackAnArchiveThatFits)
{
    // Two programs of that many blocks each at two free places; the partition then has no
    // block to spare.
    const auto place = [](Sim::SInstrumentProfile& profile, const std::string& first, uint32_t firstBlocks,
                          const std::string& second, uint32_t secondBlocks) {
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name != "Program")
                continue;
            std::set<Sim::SFileKey> taken;
            for (const Sim::SPlacedFile& placed : partition.content)
                taken.insert(placed.key);
            std::vector<Sim::SFileKey> free;
            for (int32_t location = 0; free.size() < 2; ++location)
                if (!taken.count({0, location}))
                    free.push_back({0, location});
            Sim::SStoredFile file = partition.content.front().file;
            file.dependencies.clear();
            for (const auto& [key, name, blocks] : {std::tuple{free[0], first, firstBlocks}, {free[1], second, secondBlocks}}) {
                file.name = name;
                file.size = blocks * partition.eraseBlockSize - partition.fileOverhead;
                const std::vector<uint8_t> data = SoundData(file.size, blocks);
                file.data.assign(data.begin(), data.end());
                partition.content.push_back({key, file});
            }
            partition.blockCount -= Sim::FreeBlocks(partition);
        }
    };
    const wxString archive = BackUpA([&](Sim::SInstrumentProfile& profile) { place(profile, "Large", 10, "Small", 1); });
    Switch(B([&](Sim::SInstrumentProfile& profile) { place(profile, "Tiny", 1, "Huge", 10); }));
    m_window.m_errors.clear();
    EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title << ": " << text;
    EXPECT_EQ(Described(*m_device), m_a);
}
