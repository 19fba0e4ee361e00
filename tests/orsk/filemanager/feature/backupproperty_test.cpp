// Backups over generated instruments of every model: the archive, read back as another
// program reads it, holds every file of every backed-up partition with its name, place, kind,
// version and bytes, whatever characters its name has; a second backup of the unchanged
// instrument holds the same; and a fault or a cancel at any step leaves no archive under the
// chosen name that looks whole, nor anything beside it, and the user hears that the backup
// was not made.
#include <functional>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filestream/mbin/mbinheader.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/generatedbackup.h"
#include "tests/support/containerwriter.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/shellcommand.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

using namespace Sorvel::Test;

namespace {

constexpr uint32_t kBackupSeeds = 3;

// Every file as "partition/bank/location name kind vVersion bytes", its bytes by size and hash.
using FileLines = std::multiset<std::string>;

std::string Line(const std::string& partition, int bank, int location, const std::string& name,
                 const std::string& kind, int64_t version, const std::string& bytes)
{
    return partition + "/" + std::to_string(bank) + "/" + std::to_string(location) + " \"" + name + "\" " + kind +
           " v" + std::to_string(version) + " " + std::to_string(bytes.size()) + " bytes #" +
           std::to_string(std::hash<std::string>{}(bytes) % 1000000);
}

// The instrument's files of the partitions the model backs up, as the instrument holds them.
FileLines OnInstrument(Sim::CVirtualUSBDevice& device)
{
    const Orsk::Product::CProductBase& model = *Orsk::Product::GetProduct();
    FileLines lines;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        for (int index = 0; index < content.PartitionCount(); ++index) {
            if (!model.GetPartitionByIndex(static_cast<unsigned>(index)).GetFlags().backedUp)
                continue;
            for (const auto& [key, file] : content.Files(index)) {
                const std::string kind{static_cast<char>(file.typeCode >> 24), static_cast<char>(file.typeCode >> 16),
                                       static_cast<char>(file.typeCode >> 8), static_cast<char>(file.typeCode)};
                lines.insert(Line(content.Layout(index).name, key.bank, key.location, file.name, kind,
                                  file.fileVersion, std::string(file.data.begin(), file.data.end())));
            }
        }
    });
    return lines;
}

// The same read from the archive, unpacked by Python's zipfile: the partition is the file's
// top folder, the name the one its file name spells, place, kind and version its container's.
FileLines InArchive(const wxString& archive, const wxString& folder)
{
    const SShellRun run = RunShell("python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' " +
                                   Quoted(archive) + " " + Quoted(folder));
    EXPECT_EQ(run.status, 0) << run.output;
    wxArrayString paths;
    wxArrayString folders;
    Orsk::FileSystem::ListDir(folder, paths, folders);
    FileLines lines;
    for (const wxString& path : paths) {
        wxFileName relative(path);
        relative.MakeRelativeTo(folder);
        if (relative.GetFullPath() == "meta.xml")
            continue;
        const std::string bytes = ReadFile(path);
        Orsk::FileStream::SMBINHeader header;
        if (bytes.size() < Orsk::FileStream::SMBINHeader::kSizeV0) {
            ADD_FAILURE() << "no container: " << relative.GetFullPath();
            continue;
        }
        header.Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
        const SStoredPlace place = ReadStoredPlace(path);
        const wxCharBuffer name = Orsk::FileManager::Util::DownloadName(relative.GetName(), true).To8BitData();
        lines.insert(Line(relative.GetDirs().empty() ? std::string() : relative.GetDirs()[0].ToStdString(wxConvISO8859_1),
                          place.bank, place.location, std::string(name.data(), name.length()),
                          std::string(header.type.begin(), header.type.end()), header.version, ReadPayload(path)));
    }
    return lines;
}

// The lines of one side the other lacks, each marked with its side; empty when they agree.
std::string Unlike(const FileLines& instrument, const FileLines& archive)
{
    std::string text;
    FileLines left = archive;
    for (const std::string& line : instrument) {
        const auto found = left.find(line);
        if (found == left.end())
            text += "\n  only on the instrument: " + line;
        else
            left.erase(found);
    }
    for (const std::string& line : left)
        text += "\n  only in the archive: " + line;
    return text;
}

class BackupProperty : public CGeneratedBackup {
protected:
    // Without the generator's faults: a backup fails, naming it, on a file the instrument
    // cannot read, which this sweep does not check yet.
    BackupProperty() { m_faults = SStoreFaults::None(); }

    // The status texts and boxes of the last run, one a line.
    std::string Told() const
    {
        std::string told;
        for (const wxString& text : m_window.m_statusHistory)
            told += "\n  status: " + text.utf8_string();
        for (const auto& [text, title] : m_window.m_errors)
            told += "\n  box " + title.utf8_string() + ": " + text.utf8_string();
        return told;
    }
    FileLines Read(const wxString& archive)
    {
        static int unpacked = 0;
        return InArchive(archive, m_scratch.Path(wxString::Format("unpacked%d", ++unpacked)));
    }
};

} // namespace

TEST_P(BackupProperty, TheArchiveHoldsEveryFileAsTheInstrumentDoesAndASecondBackupTheSame)
{
    const wxString archive = BackUpGenerated();
    ASSERT_FALSE(archive.empty()) << m_window.m_status[0];
    const SInstrumentSnapshot backedUp = Snapshot(*m_device);
    const FileLines held = OnInstrument(*m_device);
    const FileLines first = Read(archive);
    EXPECT_EQ(Unlike(held, first), "");
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title << ": " << text;

    // Again into the same archive, which it brings up to date, and into a new one.
    const wxString other = m_scratch.Path("backups/Again." + Extension());
    for (const wxString& again : {archive, other}) {
        SCOPED_TRACE(again.ToStdString());
        ASSERT_EQ(RunBackup(again), "Backup completed successfully.");
        EXPECT_EQ(Unlike(first, Read(again)), "");
    }
    EXPECT_TRUE(Leftovers().empty()) << testing::PrintToString(Leftovers());
    EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*m_device));
    CSweepTally::Of("backup").Checked(std::get<0>(GetParam()), "whole", CSweepTally::EndFindings(m_window.m_told));
}

namespace {

// The steps a backup goes through, one of them the stop of each model key and seed.
const SRunStop kBackupStops[] = {
    {"an open refused", Tavik::Protocol::FileTransfer::CODE_REQ_FILE_OPEN, 2},
    {"a read refused", Tavik::Protocol::FileTransfer::CODE_REQ_FILE_READ, 3},
    {"a close refused", Tavik::Protocol::FileTransfer::CODE_REQ_FILE_CLOSE, 1},
    {"cancelled early", -1, 2},
    {"cancelled later", -1, 6},
};

} // namespace

// A new archive and an update of a whole one, each stopped at the same step: a new archive
// never appears under its name, an update leaves the archive as it was, nothing is left
// beside it, the instrument is untouched and the status says the backup was not made. A
// stop the run never reaches (a small instrument) leaves a whole archive of it.
TEST_P(BackupProperty, AFaultOrCancelAtAnyStepLeavesNoArchiveThatLooksWhole)
{
    const auto& [key, seed] = GetParam();
    const SRunStop stop = StopFor(kBackupStops, key, seed);
    SCOPED_TRACE(stop.what);
    ConnectGenerated();
    const SInstrumentSnapshot held = Snapshot(*m_device);
    const FileLines files = OnInstrument(*m_device);
    const wxString archive = ArchivePath();
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "an update" : "a new archive");
        if (update) {
            ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
        }
        const std::string before = update ? ReadFile(archive) : std::string();
        Arm(stop);
        m_window.m_errors.clear();
        m_window.m_statusHistory.clear();
        const std::string status = RunBackup(archive);
        const bool reached = stop.code < 0 ? m_window.m_progressAnswer == Orsk::Progress::PROGRESS_CANCEL
                                           : status != "Backup completed successfully.";
        Disarm();

        EXPECT_TRUE(Leftovers().empty()) << testing::PrintToString(Leftovers());
        EXPECT_SAME_INSTRUMENT(held, Snapshot(*m_device));
        EXPECT_LE(m_window.m_errors.size(), 1u) << testing::PrintToString(m_window.m_errors);
        CSweepTally::Of("backup").Checked(key, update ? "stopped updating" : "stopped");
        if (!reached || status == "Backup completed successfully.") {
            EXPECT_EQ(Unlike(files, Read(archive)), "") << status;
            continue;
        }
        // The line says how often the stop itself was met.
        CSweepTally::Of("backup").Checked(key, update ? "stopped updating, at the stop" : "stopped, at the stop");
        EXPECT_THAT(status, testing::StartsWith("Backup not completed"))
            << Told();
        if (update) {
            EXPECT_EQ(ReadFile(archive), before) << "the archive that was there changed";
        } else {
            EXPECT_FALSE(Orsk::FileSystem::FileExists(archive)) << "an archive appeared under the chosen name";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, BackupProperty,
                         testing::Combine(testing::ValuesIn(ModelKeys()),
                                          testing::Range(1u, static_cast<uint32_t>(SweepSeeds(kBackupSeeds)) + 1)),
                         GeneratedCaseName);
