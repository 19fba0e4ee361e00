// A restore the cable stops in the middle of writing a file leaves that file half written on
// the instrument, which reads none of it back. On instruments that report no CRC a restore
// and a backup read files back: neither may stop at that file.
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/protocolmanager/manager.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/orsk/filemanager/feature/replyfault.h"
#include "tests/support/backedupprofile.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"

using namespace Sorvel::Test;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

// The index of the profile's program partition; -1 where it has none.
int32_t ProgramPartitionOf(const Sim::SInstrumentProfile& profile)
{
    for (size_t i = 0; i < profile.partitions.size(); ++i)
        if (profile.partitions[i].name == "Program")
            return static_cast<int32_t>(i);
    return -1;
}

// The names of the partition's files the instrument holds whole, and of those it holds
// half written.
struct SProgramsHeld {
    std::set<std::string> whole;
    std::set<std::string> halfWritten;
};

SProgramsHeld ProgramsHeld(Sim::CVirtualUSBDevice& device, int32_t partition)
{
    SProgramsHeld held;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        for (const auto& [key, file] : instrument.Content().Files(partition))
            (file.IsComplete() ? held.whole : held.halfWritten).insert(file.name);
    });
    return held;
}

// Models whose instruments report no CRC of their files.
class RestoreDamaged : public testing::TestWithParam<std::string>, public CBackupSession {
protected:
    void Begin(const Sim::SInstrumentProfile& profile)
    {
        Make();
        m_device = Connect(profile);
        m_window.Take();
    }

    // The instrument comes back after its cable was pulled.
    void Replug()
    {
        m_bus->Replug(*m_device);
        Rescan();
        ASSERT_TRUE(m_window.Await("SessionReady 0"));
        ASSERT_TRUE(PumpUntil([&] {
            return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && m_manager->GetFileManager() &&
                   m_manager->GetFileManager()->IsIdle();
        }));
        m_window.Take();
    }

    std::string OnlyBox()
    {
        EXPECT_EQ(m_window.m_errors.size(), 1u);
        return m_window.m_errors.empty() ? std::string() : m_window.m_errors.front().first.utf8_string();
    }
};

} // namespace

// Every program differs from the backup's, so that each is deleted before its own comes back;
// the cable goes at the second program written, which stays half written. The stopped run
// names every program the instrument lost, the half-written one too, and the last status is
// the program's own. A restore then replaces it, never reading it, and gives the backup back.
TEST_P(RestoreDamaged, AFileHalfWrittenByAnUnplugNeverStopsTheNextRestore)
{
    using namespace Tavik::Protocol::FileTransfer;
    Sim::SInstrumentProfile profile = DemoProfile(GetParam(), true);
    const int32_t programs = ProgramPartitionOf(profile);
    ASSERT_GE(programs, 0);
    ASSERT_GE(profile.partitions[static_cast<size_t>(programs)].content.size(), 2u);
    Begin(profile);
    const Orsk::FileManager::CPartition* live = m_manager->GetFileManager()->GetPartition(programs);
    ASSERT_TRUE(live);
    ASSERT_FALSE(live->GetInfo().HasFlag(Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_CRC_VALID))
        << "the model reports CRCs: nothing is read back";
    const SInstrumentSnapshot backedUp = Snapshot(*m_device);
    const wxString archive = m_scratch.Path("backup." + Extension());
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");

    for (Sim::SPlacedFile& placed : profile.partitions[static_cast<size_t>(programs)].content)
        placed.file.data[placed.file.data.size() / 2] ^= 0x55;
    Switch(profile);
    const SProgramsHeld before = ProgramsHeld(*m_device, programs);
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.UnplugAtFrame(kFileTransferSlot, CODE_REQ_FILE_WRITE, 2);
    });
    m_window.m_errors.clear();
    m_prompt.ExpectFiles("Restore", wxArrayString(1, &archive));
    ASSERT_EQ(m_manager->GetFeatureHandler().Restore(), Orsk::FileManager::Feature::CBackup::BACKUP_STARTED);
    ASSERT_TRUE(m_window.Await("Disconnected", 60000));
    PumpPending();
    const std::string stopped =
        m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
    const SProgramsHeld after = ProgramsHeld(*m_device, programs);
    ASSERT_EQ(after.halfWritten.size(), 1u) << "the cable went while a program was written";
    const std::string box = OnlyBox();
    for (const std::string& name : before.whole)
        if (!after.whole.count(name)) {
            EXPECT_THAT(box, HasSubstr(name)) << "a program lost and not named";
        }
    for (const char* words : {"Bulk pipe", "No such device", "Unable to execute"}) {
        EXPECT_THAT(box, Not(HasSubstr(words)));
        EXPECT_THAT(stopped, Not(HasSubstr(words)));
    }

    Replug();
    m_window.m_errors.clear();
    EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title << ": " << text;
    EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*m_device));
    EXPECT_EQ(RunRestore(archive), "Restore completed: Instrument is up to date.");
}

// A file whose checksum fails is left out of a backup, which names it and backs up the rest;
// its end status does not say the backup succeeded.
TEST_P(RestoreDamaged, ABackupNamesTheFileTheInstrumentCannotReadAndBacksUpTheRest)
{
    Sim::SInstrumentProfile profile = DemoProfile(GetParam(), true);
    const int32_t programs = ProgramPartitionOf(profile);
    ASSERT_GE(programs, 0);
    auto& content = profile.partitions[static_cast<size_t>(programs)].content;
    ASSERT_FALSE(content.empty());
    content.front().file.fileStatus = Sim::SStoredFile::kBroken;
    const std::string damaged = content.front().file.name;
    Begin(profile);
    const wxString archive = m_scratch.Path("partial." + Extension());
    EXPECT_THAT(RunBackup(archive), StartsWith("Backup completed, but the archive lacks 1 file"));
    EXPECT_THAT(OnlyBox(), HasSubstr("Program: " + damaged));
    const ArchivedFiles archived = Archived(archive);
    ASSERT_FALSE(archived.empty()) << "the other files were backed up";
    size_t programsArchived = 0;
    for (const auto& [entry, file] : archived)
        programsArchived += entry.rfind("Program/", 0) == 0 ? 1 : 0;
    EXPECT_EQ(programsArchived, content.size() - 1) << "every program but the one the instrument cannot read";
}

// A sound (a program where the model has no sounds) left half written, as a killed program
// leaves it, is one a backup cannot read and leaves out. The restore of that backup into the same instrument keeps the instrument's copy,
// the only one there is, says so and names it; it never ends "successfully" over it, nor sends
// anything again.
TEST_P(RestoreDamaged, AFileTheInstrumentCannotReadThatTheBackupLacksIsKeptAndNamed)
{
    Sim::SInstrumentProfile profile = DemoProfile(GetParam(), true);
    int32_t sounds = ProgramPartitionOf(profile);
    for (size_t i = 0; i < profile.partitions.size(); ++i)
        if (profile.partitions[i].name == "Piano" || profile.partitions[i].name == "Samp Lib")
            sounds = static_cast<int32_t>(i);
    ASSERT_GE(sounds, 0);
    auto& content = profile.partitions[static_cast<size_t>(sounds)].content;
    ASSERT_FALSE(content.empty());
    Sim::SStoredFile& victim = content.front().file;
    victim.size = static_cast<uint32_t>(victim.data.size());
    victim.data.resize(victim.data.size() / 2);
    const std::string damaged = victim.name;
    const std::string line = profile.partitions[static_cast<size_t>(sounds)].name + ": \"" + damaged + "\"";
    Begin(profile);
    const wxString archive = m_scratch.Path("incomplete." + Extension());
    ASSERT_THAT(RunBackup(archive), StartsWith("Backup completed, but the archive lacks 1 file"));
    const size_t writes = FileWrites(*m_device);
    for (const char* run : {"first", "again"}) {
        SCOPED_TRACE(run);
        m_window.m_errors.clear();
        const size_t boxes = m_prompt.GetMessages().size();
        EXPECT_EQ(RunRestore(archive, "Restore"),
                  "Restore completed, but files the instrument cannot read were not restored.");
        for (const auto& [text, title] : m_window.m_errors)
            ADD_FAILURE() << title << ": " << text;
        ASSERT_GT(m_prompt.GetMessages().size(), boxes);
        const std::string box = m_prompt.GetMessages().back().text.utf8_string();
        EXPECT_THAT(box, HasSubstr("cannot read these files, and the backup lacks them"));
        EXPECT_THAT(box, HasSubstr(line));
        EXPECT_EQ(ProgramsHeld(*m_device, sounds).halfWritten, std::set<std::string>{damaged});
        EXPECT_EQ(FileWrites(*m_device), writes) << "the restore sent files the instrument holds";
    }
}

// Models of each family that report no CRC, over the file-transfer versions below 10.
INSTANTIATE_TEST_SUITE_P(NoCrc, RestoreDamaged,
                         testing::Values("lunder4", "varro4-ftv7", "fennik4d", "brallo2", "lunder2", "fennik3",
                                         "lunder3-early", "fennik5-ftv8", "brallo2-ftv6", "fennik4-sw", "dremo"));
