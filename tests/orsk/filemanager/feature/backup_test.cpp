// Backups of virtual instruments on the virtual USB bus through the real session: what the
// archive holds, updating it in place, cancelling, and names the instrument reports that
// are no folder names.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/feature/backup/backup.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/filemanager/feature/backupmeta/backupmetadata.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/zip/ziparchive.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/orsk/filemanager/feature/noprogress.h"
#include "tests/support/eventpump.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/shellcommand.h"

using namespace Sorvel::Test;
using Orsk::FileManager::Feature::CBackup;
using Orsk::FileManager::Feature::CBackupMetaData;
using testing::Contains;
using testing::Each;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

class BackupTest : public testing::Test, public CBackupSession {
protected:
    wxString Archive(const char* name)
    {
        Orsk::FileSystem::MakeDir(m_scratch.Path("backups"));
        return m_scratch.Path(wxString("backups/") + name + "." + Extension());
    }

    // How many files the last runs fetched from the instrument.
    int Uploads() const
    {
        return static_cast<int>(std::count_if(m_window.m_statusHistory.begin(), m_window.m_statusHistory.end(),
                                              [](const wxString& text) {
                                                  return text.StartsWith("Backing up ") && text.EndsWith("...") &&
                                                         text != "Backing up...";
                                              }));
    }

    // A sound of the sample library, as the demo makes them.
    static Sim::SStoredFile Sound(const std::string& name, uint32_t size, uint8_t seed)
    {
        Sim::SStoredFile file;
        file.name = name;
        file.typeCode = 0x75736D70;  // "usmp"
        file.fileVersion = 100;
        file.time = 1700000000u;
        file.data = SoundData(size, seed);
        file.size = static_cast<uint32_t>(file.data.size());
        return file;
    }

    int Partition(const std::string& name)
    {
        int found = -1;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (int i = 0; i < instrument.Content().PartitionCount(); ++i)
                if (instrument.Content().Layout(i).name == name)
                    found = i;
        });
        return found;
    }
};

} // namespace

// --- What a backup holds ----------------------------------------------------------------------

TEST_F(BackupTest, ABackupHoldsEveryFileOfTheInstrumentWithItsPlace)
{
    Start("brallo4");
    const wxString archive = Archive("Full");
    EXPECT_EQ(RunBackup(archive), "Backup completed successfully.");

    ASSERT_TRUE(HasTool("unzip"));
    const SShellRun tested = RunShell("unzip -t " + Quoted(archive));
    EXPECT_EQ(tested.status, 0) << tested.output;
    const SShellRun pythonTest = RunShell(
        "python3 -c 'import sys, zipfile; sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() is not None)' " + Quoted(archive));
    EXPECT_EQ(pythonTest.status, 0) << pythonTest.output;

    const ArchivedFiles expected = Expected(*m_device);
    ASSERT_GE(expected.size(), 10u) << "the demo has files in several banks of several partitions";
    EXPECT_EQ(Archived(archive), expected);
    EXPECT_THAT(Entries(archive), Contains("meta.xml"));

    // The meta document as another program reads it, and as the restore does.
    const wxString unpacked = m_scratch.Path("meta");
    SNoProgress progress;
    ASSERT_EQ(Orsk::Zip::CZipArchive(archive, &progress).Extract(unpacked), Orsk::Zip::CZipArchive::Result_Done);
    if (HasTool("xmllint")) {
        const SShellRun lint = RunShell("xmllint --noout " + Quoted(CBackupMetaData::PathIn(unpacked)));
        EXPECT_EQ(lint.status, 0) << lint.output;
    }
    CBackupMetaData meta(CBackupMetaData::PathIn(unpacked));
    ASSERT_TRUE(meta.Load()) << meta.GetError();
    const Orsk::Product::CProductBase& model = *Orsk::Product::GetProduct();
    EXPECT_EQ(meta.Get(CBackupMetaData::FILE_VERSION), 1);
    EXPECT_EQ(meta.Get(CBackupMetaData::BACKUP_FORMAT_VERSION), 1);
    EXPECT_EQ(meta.Get(CBackupMetaData::PRODUCT_ID), static_cast<int>(model.GetCaps().productId));
    EXPECT_EQ(meta.Get(CBackupMetaData::PRODUCT_VERSION), static_cast<int>(model.GetCaps().osVersion));
    EXPECT_EQ(meta.Get(CBackupMetaData::PRODUCT_BUILD), static_cast<int>(model.GetCaps().osBuild));
    EXPECT_EQ(meta.Get(CBackupMetaData::PRODUCT_CONTENT_VERSION), model.GetContentVersion());
    EXPECT_EQ(meta.Get(CBackupMetaData::MANAGER_VERSION), 914);
    EXPECT_EQ(meta.Get(CBackupMetaData::MANAGER_BUILD), 1418);

    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(Backup().GetState(), CBackup::STATE_IDLE);
}

// Each fetched file goes straight into the archive being written: while the files arrive no
// file of their own appears in the work folder, and only the archive's temporary grows beside
// the archive. Two files of one name both arrive, the later one numbered, in a new backup and
// in an update (which fetches their partition whole).
TEST_F(BackupTest, FetchedFilesGoStraightIntoTheArchiveTwoOfOneNameToo)
{
    Start("brallo4", [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name == "Samp Lib") {
                partition.flags[Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES] = true;
                partition.content.push_back({{1, 5}, Sound("Se\xF1or Pad", 3000, 1)});
                partition.content.push_back({{1, 6}, Sound("Se\xF1or Pad", 5000, 2)});
            }
    });
    const wxString archive = Archive("Straight");
    size_t files = 0;
    const Orsk::Product::CProductBase& model = *Orsk::Product::GetProduct();
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (int index = 0; index < instrument.Content().PartitionCount(); ++index)
            if (model.GetPartitionByIndex(static_cast<unsigned>(index)).GetFlags().backedUp)
                files += instrument.Content().Files(index).size();
    });
    int arrivals = 0;
    bool updating = false;
    m_window.m_onProgress = [&] {
        if (!m_window.m_status[0].StartsWith("Backing up "))
            return;
        ++arrivals;
        wxArrayString work;
        wxArrayString folders;
        if (Orsk::FileSystem::DirExists(Backup().GetTempPath()))
            Orsk::FileSystem::ListDir(Backup().GetTempPath(), work, folders);
        // An update keeps the files it need not fetch again in the work folder, never one fetched.
        for (const wxString& path : work)
            EXPECT_TRUE(updating && !path.Contains("/Samp Lib/")) << "a file of its own: " << path;
        EXPECT_EQ(Leftovers().size(), 1u) << "the archive being written";
    };
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "update" : "new backup");
        arrivals = 0;
        updating = update;
        ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
        EXPECT_GT(arrivals, 0) << "a partition of two files of one name is fetched whole";
        const std::vector<std::string> entries = Entries(archive);
        EXPECT_EQ(entries.size(), files + 1) << "every file and the meta document";
        EXPECT_THAT(entries, Contains("Samp Lib/B/Se\xC3\xB1or Pad.usmp4"));
        EXPECT_THAT(entries, Contains("Samp Lib/B/Se\xC3\xB1or Pad#1.usmp4"));
        const SShellRun tested = RunShell("LC_ALL=C.UTF-8 unzip -t " + Quoted(archive));
        EXPECT_EQ(tested.status, 0) << tested.output;
        EXPECT_TRUE(Leftovers().empty());
    }
    m_window.m_onProgress = nullptr;
}

TEST_F(BackupTest, TheProgressShownGoesForwardOnlyAndEndsAt100)
{
    Start("brallo4");
    EXPECT_EQ(RunBackup(Archive("Progress")), "Backup completed successfully.");
    const std::vector<double>& shown = m_window.m_featurePercents;
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), 0);
    EXPECT_NEAR(shown.back(), 100, 1e-9);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

// --- Updating an archive ----------------------------------------------------------------------

TEST_F(BackupTest, AnUpdateFetchesOnlyWhatChangedAndEqualsANewBackup)
{
    Start("brallo4");
    const wxString archive = Archive("Updated");
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    const int everything = Uploads();
    ASSERT_EQ(everything, static_cast<int>(Expected(*m_device).size())) << "a new backup fetches every file";

    // On the instrument: two sounds changed (in a partition whose model compares times and
    // in one whose model does not), one moved within its bank and one to another bank, one
    // deleted, one added.
    const int samples = Partition("Samp Lib");
    const int piano = Partition("Piano");
    ASSERT_GE(samples, 0);
    ASSERT_GE(piano, 0);
    const auto edit = [](Sim::SStoredFile& file) {
        file.data = SoundData(file.size, 99);
        file.time += 3600;
    };
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        content.Change(samples, {0, 0}, edit);
        content.Change(piano, {0, 0}, edit);
        content.Move(samples, {0, 1}, {0, 7});
        content.Move(piano, {1, 1}, {3, 5});
        content.Remove(samples, {1, 0});
        content.Add(samples, {3, 3}, Sound("Added Sound", 3000, 7));
    });
    m_window.m_statusHistory.clear();
    EXPECT_EQ(RunBackup(archive), "Backup completed successfully.");
    // A bank-bound partition fetches a file moved to another bank again.
    const int movedAcrossBanks = Commands().GetPartition(piano)->IsBankBound() ? 1 : 0;
    EXPECT_EQ(Uploads(), 8 + 3 + movedAcrossBanks)
        << "the programs, which are always fetched whole, the changed and the added sounds; the moved ones are kept";

    const wxString fresh = Archive("Fresh");
    ASSERT_EQ(RunBackup(fresh), "Backup completed successfully.");
    const ArchivedFiles updated = Archived(archive);
    EXPECT_EQ(updated, Archived(fresh));
    EXPECT_EQ(updated, Expected(*m_device));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(BackupTest, AnUpdateWithNothingNewToFetchStillWritesTheArchive)
{
    Start("brallo4", [](Sim::SInstrumentProfile& profile) {
        // Only the partitions compared file by file hold anything.
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name != "Samp Lib" && partition.name != "Piano")
                partition.content.clear();
    });
    const wxString archive = Archive("Unchanged");
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    m_window.m_statusHistory.clear();
    EXPECT_EQ(RunBackup(archive), "Backup completed successfully.");
    EXPECT_EQ(Uploads(), 0);
    EXPECT_EQ(Archived(archive), Expected(*m_device));
}

TEST_F(BackupTest, AnEmptyInstrumentGivesAnArchiveWithOnlyItsMetaDocument)
{
    Start("brallo4", [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            partition.content.clear();
    });
    const wxString archive = Archive("Empty");
    EXPECT_EQ(RunBackup(archive), "Backup completed successfully.");
    EXPECT_EQ(Entries(archive), std::vector<std::string>{"meta.xml"});
}

TEST_F(BackupTest, DecliningTheUpdateStartsNothing)
{
    Start("brallo4");
    const wxString archive = m_scratch.Write("backups/Kept." + Extension(), "the user's old archive");
    m_prompt.ExpectFiles("Backup", wxArrayString(1, &archive));
    m_prompt.ExpectMessage("Backup", Orsk::Prompt::ANSWER_CANCEL);
    EXPECT_EQ(m_manager->GetFeatureHandler().Backup(), CBackup::BACKUP_CANCELLED);
    EXPECT_THAT(m_prompt.GetMessages().back().text.ToStdString(), HasSubstr("Do you wish to update this backup archive?"));
    EXPECT_EQ(ReadFile(archive), "the user's old archive");
    EXPECT_EQ(Backup().GetState(), CBackup::STATE_IDLE);

    m_prompt.ExpectFiles("Backup", {});
    EXPECT_EQ(m_manager->GetFeatureHandler().Backup(), CBackup::BACKUP_CANCELLED) << "no file chosen";
}

TEST_F(BackupTest, AnArchiveThatCannotBeReadIsNotReplaced)
{
    Start("brallo4");
    const wxString archive = m_scratch.Write("backups/Damaged." + Extension(), "PK\x03\x04 not really a zip");
    EXPECT_EQ(RunBackup(archive, "Archive Error"), "Backup failed: Archive extraction error");
    EXPECT_EQ(ReadFile(archive), "PK\x03\x04 not really a zip");
    EXPECT_TRUE(Leftovers().empty());
}

// --- Restoring into the instrument backed up ----------------------------------------------------

// The user restores the archive just made into the instrument it was made from, untouched: the
// instrument already holds the archive, so nothing is lost, no file is said to be stored
// elsewhere, and every file, what every program plays among them, is as before; a second
// restore changes nothing either.
TEST_F(BackupTest, ARestoreIntoTheUntouchedInstrumentBackedUpChangesNothing)
{
    Start("brallo4");
    const wxString archive = Archive("Same");
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    const SInstrumentSnapshot before = Snapshot(*m_device);
    const auto played = EveryFilePlays(*m_device);
    const ArchivedFiles archived = Archived(archive);
    for (const char* run : {"first restore", "second restore"}) {
        SCOPED_TRACE(run);
        m_window.m_errors.clear();
        const size_t writes = FileWrites(*m_device);
        EXPECT_EQ(RunRestore(archive), "Restore completed: Instrument is up to date.");
        EXPECT_EQ(FileWrites(*m_device), writes) << "files sent again";
        for (const Orsk::Prompt::SMessage& message : m_prompt.GetMessages())
            EXPECT_THAT(message.text.ToStdString(), Not(HasSubstr("stored elsewhere"))) << message.text;
        for (const auto& [text, title] : m_window.m_errors)
            ADD_FAILURE() << title << ": " << text;
        EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
        EXPECT_EQ(EveryFilePlays(*m_device), played);
        EXPECT_EQ(Expected(*m_device), archived);
    }
}

// --- Cancel -----------------------------------------------------------------------------------

// Whatever step the user cancels, the archive that was there stays as it was and nothing
// else is left beside it.
TEST_F(BackupTest, CancelLeavesThePreviousArchiveAsItWas)
{
    Start("brallo4");
    const wxString archive = Archive("Previous");
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    const std::string before = ReadFile(archive);
    // Something to fetch again, so that the update uploads.
    const int piano = Partition("Piano");
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.Content().Change(piano, {0, 0}, [](Sim::SStoredFile& file) {
            file.data = SoundData(file.size, 99);
            file.time += 3600;
        });
    });

    // The status text of the step to cancel in.
    for (const wxString step : {"Verifying backup archive...", "Backing up ", "Finishing backup..."}) {
        SCOPED_TRACE(step.ToStdString());
        m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
        m_window.m_onProgress = [&, step] {
            if (m_window.m_status[0].StartsWith(step))
                m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
        };
        m_prompt.ExpectFiles("Backup", wxArrayString(1, &archive));
        m_prompt.ExpectMessage("Backup", Orsk::Prompt::ANSWER_OK);
        ASSERT_EQ(m_manager->GetFeatureHandler().Backup(), CBackup::BACKUP_STARTED);
        ASSERT_TRUE(AwaitIdle());
        EXPECT_EQ(m_window.m_progressAnswer, Orsk::Progress::PROGRESS_CANCEL) << "the step was reached";
        m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
        m_window.m_onProgress = nullptr;
        EXPECT_THAT(m_window.m_status[0].ToStdString(), StartsWith("Backup not completed"));
        EXPECT_EQ(ReadFile(archive), before);
        EXPECT_TRUE(Leftovers().empty());
    }
    // The session is usable afterwards.
    EXPECT_EQ(RunBackup(archive), "Backup completed successfully.");
    EXPECT_EQ(Archived(archive), Expected(*m_device));
}

// A fault at any step of fetching a file ends the run: the archive that was there stays as it
// was, and neither a temporary beside it nor anything in the work folder is left.
TEST_F(BackupTest, AFaultWhileFetchingLeavesThePreviousArchiveAndNoTemporary)
{
    using namespace Tavik::Protocol::FileTransfer;
    Start("brallo4");
    const wxString archive = Archive("Previous");
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    const std::string before = ReadFile(archive);
    const int piano = Partition("Piano");
    uint8_t seed = 50;
    struct SCase {
        const char* step;
        int32_t code;
    };
    for (const SCase& c : {SCase{"open", CODE_REQ_FILE_OPEN}, {"read", CODE_REQ_FILE_READ}, {"close", CODE_REQ_FILE_CLOSE}}) {
        SCOPED_TRACE(c.step);
        // Something to fetch again, so that the update uploads.
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            instrument.Content().Change(piano, {0, 0}, [&](Sim::SStoredFile& file) {
                file.data = SoundData(file.size, ++seed);
                file.time += 3600;
            });
            instrument.FileServer()->AnswerStatus(c.code, 13);
        });
        EXPECT_THAT(RunBackup(archive), StartsWith("Backup not completed"));
        EXPECT_EQ(ReadFile(archive), before);
        EXPECT_TRUE(Leftovers().empty());
        wxArrayString work;
        if (Orsk::FileSystem::DirExists(Backup().GetTempPath()))
            Orsk::FileSystem::ListDir(Backup().GetTempPath(), work, work);
        EXPECT_TRUE(work.empty()) << "the work folder is emptied";
    }
    // The next run brings the archive up to date.
    EXPECT_EQ(RunBackup(archive), "Backup completed successfully.");
    EXPECT_EQ(Archived(archive), Expected(*m_device));
}

// A disk that fills while the archive is written (the update's, as its kept files join it; the
// new one's, as the files arrive) fails the run: an archive that was there stays as it was, a
// new one never appears, and nothing is left beside it.
TEST_F(BackupTest, ADiskThatFillsWhileFetchingLeavesThePreviousArchiveAndNoTemporary)
{
    Start("brallo4");
    const wxString previous = Archive("Filled");
    ASSERT_EQ(RunBackup(previous), "Backup completed successfully.");
    const std::string before = ReadFile(previous);
    const int piano = Partition("Piano");
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.Content().Change(piano, {0, 0}, [](Sim::SStoredFile& file) {
            file.data = SoundData(file.size, 77);
            file.time += 3600;
        });
    });
    struct SCase {
        wxString archive;
        const char* said;
    };
    for (const SCase& c : {SCase{previous, "Unable to create backup archive."},
                           SCase{Archive("NeverFilled"), "(the disk may be full)"}}) {
        const wxString& archive = c.archive;
        SCOPED_TRACE(archive.ToStdString());
        std::string result;
        {
            // Room for the files kept from the old archive, not for the new archive.
            const CFileSizeLimit full(before.size() / 2);
            result = RunBackup(archive);
        }
        EXPECT_THAT(result, StartsWith("Backup not completed"));
        EXPECT_THAT(result, HasSubstr(c.said));
        if (archive == previous)
            EXPECT_EQ(ReadFile(archive), before);
        else
            EXPECT_FALSE(Orsk::FileSystem::FileExists(archive));
        EXPECT_TRUE(Leftovers().empty());
    }
    EXPECT_EQ(RunBackup(previous), "Backup completed successfully.");
    EXPECT_EQ(Archived(previous), Expected(*m_device));
}

TEST_F(BackupTest, ACancelledNewBackupLeavesNothing)
{
    Start("brallo4");
    m_onYield = [&] { m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL; };
    const wxString archive = Archive("Never");
    EXPECT_EQ(RunBackup(archive), "Backup not completed: Unable to create backup archive.");
    EXPECT_FALSE(Orsk::FileSystem::FileExists(archive));
    EXPECT_TRUE(Leftovers().empty());
}

// --- Names the instrument reports -------------------------------------------------------------

// Bank names become folder names: whatever the instrument calls a bank, its files stay
// inside the partition's folder of the archive.
TEST_F(BackupTest, BankNamesThatAreNoFolderNamesStayInsideTheArchive)
{
    Start("brallo4", [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name == "Piano") {
                partition.banks[0].name = "..";
                partition.banks[1].name = "";
                partition.banks[2].name = "up/../../x";
                partition.banks[3].name = std::string("nul\0in", 6);
                partition.content.push_back({{2, 0}, Sound("In Bank Two", 100, 2)});
                partition.content.back().file.typeCode = 0x75706E6F;  // "upno"
                partition.content.push_back({{3, 0}, partition.content.back().file});
                partition.content.back().file.name = "In Bank Three";
            }
    });
    const wxString archive = Archive("Names");
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    const std::vector<std::string> entries = Entries(archive);
    EXPECT_THAT(entries, Contains(StartsWith("Piano/__/")));
    EXPECT_THAT(entries, Contains(StartsWith("Piano/_/")));
    EXPECT_THAT(entries, Contains("Piano/up_.._.._x/In Bank Two.upno"));
    // The name ends at the NUL on the wire.
    EXPECT_THAT(entries, Contains("Piano/nul/In Bank Three.upno"));
    for (const std::string& entry : entries) {
        EXPECT_THAT(entry, Not(HasSubstr("/../"))) << entry;
        EXPECT_THAT(entry, Not(StartsWith("/"))) << entry;
    }
    EXPECT_EQ(RunShell("unzip -t " + Quoted(archive)).status, 0);
}

// Two banks whose names give the same folder would mix their files: the backup is refused
// before anything is fetched.
TEST_F(BackupTest, BanksThatWouldShareAFolderAreRefused)
{
    Start("brallo4", [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name == "Piano") {
                partition.banks[0].name = "a/b";
                partition.banks[1].name = "a_b";
            }
    });
    const wxString archive = Archive("Refused");
    EXPECT_EQ(RunBackup(archive), "Unable to start backup: Two banks of the Piano partition have the same name.");
    EXPECT_FALSE(Orsk::FileSystem::FileExists(archive));
    EXPECT_EQ(Uploads(), 0);
}

// The user pulls the cable while the old archive is read, while the new one is written, or
// while a restore's archive is read or its contents shown: events get through there, and the
// run ends as the instrument goes, with the archive left as it was, nothing beside it, the
// unplug (and no damaged archive) the reason the user hears; the next connection backs up.
TEST_F(BackupTest, AnUnplugWhileAnArchiveIsReadOrWrittenLeavesItAndSaysSo)
{
    Start("brallo4");
    const wxString archive = Archive("Previous");
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    const int piano = Partition("Piano");
    struct SCase {
        const char* name;
        bool restore;
        const char* step;  // the status text of the step to unplug in; none: the contents shown
    };
    const SCase cases[] = {
        {"backup, reading the old archive", false, "Verifying backup archive..."},
        {"backup, writing the new archive", false, "Finishing backup..."},
        {"restore, reading the archive", true, "Verifying backup archive..."},
        {"restore, showing its contents", true, nullptr},
    };
    uint8_t seed = 60;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Something to fetch again, so that an update writes a new archive.
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            instrument.Content().Change(piano, {0, 0}, [&](Sim::SStoredFile& file) {
                file.data = SoundData(file.size, ++seed);
                file.time += 3600;
            });
        });
        const std::string before = ReadFile(archive);
        bool unplugged = false;
        const auto unplug = [&] {
            if (unplugged || (c.step && !m_window.m_status[0].StartsWith(c.step)))
                return;
            unplugged = true;
            m_bus->Unplug(*m_device);
            Rescan();
            EXPECT_TRUE(m_window.Await("Disconnected"));
        };
        (c.step ? m_onYield : m_onConfirm) = unplug;
        m_window.m_errors.clear();
        if (c.restore) {
            m_prompt.ExpectFiles("Restore", wxArrayString(1, &archive));
            ASSERT_EQ(m_manager->GetFeatureHandler().Restore(), CBackup::BACKUP_STARTED);
        } else {
            m_prompt.ExpectFiles("Backup", wxArrayString(1, &archive));
            m_prompt.ExpectMessage("Backup", Orsk::Prompt::ANSWER_OK);
            ASSERT_EQ(m_manager->GetFeatureHandler().Backup(), CBackup::BACKUP_STARTED);
        }
        ASSERT_TRUE(PumpUntil([&] { return unplugged; }));
        PumpPending();
        m_onYield = nullptr;
        m_onConfirm = nullptr;
        EXPECT_EQ(m_window.m_status[0].ToStdString(), "Backup/restore not completed: Instrument disconnected.");
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_EQ(m_window.m_errors.front().second.ToStdString(), "Backup / Restore Failed");
        EXPECT_EQ(ReadFile(archive), before);
        EXPECT_TRUE(Leftovers().empty());

        m_bus->Replug(*m_device);
        Rescan();
        ASSERT_TRUE(m_window.Await("SessionReady 0"));
        ASSERT_TRUE(PumpUntil([&] { return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE; }));
        m_window.Take();
    }
    EXPECT_EQ(RunBackup(archive), "Backup completed successfully.");
    EXPECT_EQ(Archived(archive), Expected(*m_device));
}

// Reading or writing an archive lets events through: a queue of someone else's that ends
// meanwhile tells the running feature that the session is ready, which is not the run's next
// step. Each backup ends as it would have without that ready, its archive written once and
// whole.
TEST_F(BackupTest, AReadyHeardWhileAnArchiveIsReadOrWrittenIsNotTheRunsNextStep)
{
    Start("brallo4");
    const int piano = Partition("Piano");
    ASSERT_GE(piano, 0);
    struct SCase {
        const char* name;
        bool update;
        const char* step;  // the status text of the step the ready comes in
    };
    const SCase cases[] = {
        {"new backup, writing its archive", false, "Finishing backup..."},
        {"update, reading the old archive", true, "Verifying backup archive..."},
        {"update, writing the new archive", true, "Finishing backup..."},
    };
    const wxString archive = Archive("Heard");
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    uint8_t seed = 80;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A sound changed on the instrument, its size kept: the update fetches it.
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            instrument.Content().Change(piano, {0, 0}, [&](Sim::SStoredFile& file) {
                file.data[file.data.size() / 2] ^= ++seed;
                file.time += 3600;
            });
        });
        bool heard = false;
        m_onYield = [&] {
            if (heard || !m_window.m_status[0].StartsWith(c.step))
                return;
            heard = true;
            m_manager->GetFeatureHandler().NotifyReady();
        };
        m_window.m_errors.clear();
        const wxString target = c.update ? archive : Archive("New");
        EXPECT_EQ(RunBackup(target), "Backup completed successfully.");
        m_onYield = nullptr;
        EXPECT_TRUE(heard) << "the step let events through";
        EXPECT_TRUE(m_window.m_errors.empty());
        EXPECT_EQ(Backup().GetState(), CBackup::STATE_IDLE);
        EXPECT_EQ(Archived(target), Expected(*m_device));
        EXPECT_TRUE(Leftovers().empty());
    }
}

// The instrument refuses once to describe one sample while an update reads it again: the
// session reads that partition again before it is ready, so the update holds every sample
// under its own name, the renamed one too, and nothing under a name made up for it.
TEST_F(BackupTest, AFileTheInstrumentOnceCannotDescribeIsReadAgainAndTheUpdateHoldsIt)
{
    using namespace Tavik::Protocol::FileTransfer;
    Start("brallo4");
    const wxString archive = Archive("Described");
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    const int samples = Partition("Samp Lib");
    // The file descriptions the listing asks for before the second sample's.
    int ahead = 2;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (int partition = 0; partition < samples; ++partition)
            ahead += static_cast<int>(instrument.Content().Files(partition).size());
        instrument.FileServer()->AnswerStatus(CODE_QRY_FILE_INFO, 13, ahead);
        // A change on the panel, so that the session reads the instrument again.
        instrument.FrontPanelRename(samples, instrument.Content().Files(samples).rbegin()->first, "Renamed Sample");
    });
    m_window.m_errors.clear();
    EXPECT_EQ(RunBackup(archive), "Backup completed successfully.");
    EXPECT_TRUE(m_window.m_errors.empty());
    EXPECT_EQ(Archived(archive), Expected(*m_device));
    for (const auto& [where, file] : Archived(archive))
        EXPECT_THAT(where, Not(HasSubstr("Unknown name")));
    EXPECT_TRUE(Leftovers().empty());
}
