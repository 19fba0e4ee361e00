// Backups of generated instruments restored into a new instrument of another system of the
// same model: an OS or protocol range whose partitions may be others, or numbered otherwise.
// Where the program takes the archive there, every program plays what it played, sound for
// sound, and a second restore finds the instrument up to date; where it does not, it says why
// and changes nothing.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "sim/modelprofiles.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/shellcommand.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

namespace Sorvel::Test {
namespace {

using SVariantCase = std::tuple<std::string, std::string, uint32_t>;

// Every ordered pair of model keys of one product: the systems a unit of it may be found in.
std::vector<SVariantCase> VariantCases()
{
    std::vector<SVariantCase> cases;
    for (const Sim::SModelProfile& from : Sim::GetModelProfiles())
        for (const Sim::SModelProfile& into : Sim::GetModelProfiles())
            if (from.key != into.key && from.profile.productId == into.profile.productId)
                for (uint32_t seed = 1; seed <= static_cast<uint32_t>(SweepSeeds(2)); ++seed)
                    cases.emplace_back(from.key, into.key, seed);
    return cases;
}

std::string VariantCaseName(const testing::TestParamInfo<SVariantCase>& info)
{
    std::string into = std::get<1>(info.param);
    std::replace(into.begin(), into.end(), '-', '_');
    return ModelTestName(std::get<0>(info.param), "Into_" + into + "_seed" + std::to_string(std::get<2>(info.param)));
}

// What every file of the named partitions plays, wherever it lies.
std::map<std::string, std::multimap<std::string, std::string>> Playing(Sim::CVirtualUSBDevice& device,
                                                                       const std::vector<std::string>& partitions)
{
    std::map<std::string, std::multimap<std::string, std::string>> playing;
    for (auto& [partition, files] : EveryFilePlays(device))
        if (std::find(partitions.begin(), partitions.end(), partition) != partitions.end())
            playing[partition] = files;
    return playing;
}

class RestoreVariant : public testing::TestWithParam<SVariantCase>, public CBackupSession {
protected:
    // Everything the user was told since the prompt had shown so many messages.
    std::string Told(size_t shown) const
    {
        std::string told;
        for (const auto& [text, title] : m_window.m_errors)
            told += (title + ": " + text + "\n").utf8_string();
        for (size_t i = shown; i < m_prompt.GetMessages().size(); ++i)
            told += (m_prompt.GetMessages()[i].text + "\n").utf8_string();
        return told;
    }
};

TEST_P(RestoreVariant, EveryProgramPlaysWhatItPlayedOrTheArchiveIsRefusedWithTheReason)
{
    const auto& [from, into, seed] = GetParam();
    Make();
    // Without the generator's faults, which this sweep does not check: a backup fails, naming
    // it, on a file the instrument cannot read.
    m_device = Connect(GeneratedProfile(from, seed, SStoreFaults::None()));
    m_window.Take();
    Orsk::FileSystem::MakeDir(m_scratch.Path("backups"));
    const wxString archive = m_scratch.Path("backups/Generated." + Extension());
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");

    // The backed-up partitions both systems have, compared by name: a partition the new unit
    // lacks stays behind with a word to the user.
    std::vector<std::string> shared;
    const Sim::SInstrumentProfile fresh = Sim::GetModelProfile(into);
    for (const Sim::SPartitionProfile& partition : fresh.partitions)
        if (Orsk::Product::GetProduct()->GetPartition(wxString::From8BitData(partition.name.c_str())).GetFlags().backedUp)
            shared.push_back(partition.name);
    const auto played = Playing(*m_device, shared);

    Switch(fresh);
    m_window.m_errors.clear();
    // A unit names its backups after its hardware, which the user may rename for another.
    const wxString restored = m_scratch.Path("backups/Generated." + Extension());
    if (restored != archive) {
        ASSERT_TRUE(wxCopyFile(archive, restored));
    }
    const SInstrumentSnapshot before = Snapshot(*m_device);
    const size_t shown = m_prompt.GetMessages().size();
    m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage& message) {
        m_prompt.ExpectMessage(message.caption, message.buttons == Orsk::Prompt::BUTTONS_YES_NO
                                                    ? Orsk::Prompt::ANSWER_YES
                                                    : Orsk::Prompt::ANSWER_OK);
    };
    const std::string status = RunRestore(restored);
    const std::string told = Told(shown);
    if (status != "Restore completed successfully." &&
        status != "Restore completed, but some files of the backup were not restored.") {
        EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
        ASSERT_FALSE(told.empty()) << status << ": nothing arrived, and the user was not told why";
        // A refusal is a case carried through too: nothing changed, and the user read why.
        CSweepTally::Of("restore into another system").Checked(from + " into " + into, "refused with its reason");
        return;
    }
    EXPECT_EQ(Playing(*m_device, shared), played) << told;

    const SInstrumentSnapshot restoredOnce = Snapshot(*m_device);
    const size_t writes = FileWrites(*m_device);
    const std::string again = RunRestore(restored);
    EXPECT_TRUE(again == "Restore completed: Instrument is up to date." ||
                again == "Restore completed, but some files of the backup were not restored.")
        << again;
    EXPECT_EQ(FileWrites(*m_device), writes) << "a second restore sent files again";
    EXPECT_SAME_INSTRUMENT(restoredOnce, Snapshot(*m_device));
    CSweepTally::Of("restore into another system")
        .Checked(from + " into " + into, "restored", CSweepTally::EndFindings(m_window.m_told));
}

INSTANTIATE_TEST_SUITE_P(SameModel, RestoreVariant, testing::ValuesIn(VariantCases()), VariantCaseName);

class RestoreEarlierArchive : public testing::Test, public CBackupSession {};

// Archives of an earlier version do not say how their unit numbered its partitions: what their
// programs play tells. A second Brallo's backup from before its firmware update (one partition
// fewer) is renumbered into the updated unit; a backup of the updated unit keeps its numbers,
// though it has no folder of several of its partitions (not backed up, or empty) either.
TEST_F(RestoreEarlierArchive, IsNumberedAsItsProgramsPlay)
{
    Make();
    Orsk::FileSystem::MakeDir(m_scratch.Path("backups"));
    for (const char* from : {"brallo2-ftv6", "brallo2"}) {
        SCOPED_TRACE(from);
        const Sim::SInstrumentProfile profile = GeneratedProfile(from, 1, SStoreFaults::None());
        if (m_device)
            Switch(profile);
        else
            m_device = Connect(profile);
        m_window.Take();
        const wxString archive = m_scratch.Path(std::string("backups/") + from + "." + Extension().ToStdString());
        ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
        // As the program wrote backups before they named the partitions.
        const SShellRun stripped = RunShell(
            "python3 -c 'import re, sys, zipfile\n"
            "src = zipfile.ZipFile(sys.argv[1]); out = zipfile.ZipFile(sys.argv[2], \"w\")\n"
            "for i in src.infolist():\n"
            "    d = src.read(i)\n"
            "    if i.filename == \"meta.xml\": d, n = re.subn(rb\"\\s*<partition [^>]*/>\", b\"\", d); assert n > 0\n"
            "    out.writestr(i, d)\n"
            "out.close()' " + Quoted(archive) + " " + Quoted(archive + ".earlier"));
        ASSERT_EQ(stripped.status, 0) << stripped.output;
        const std::vector<std::string> partitions = {"Piano", "Samp Lib", "Program", "Synth", "Live", "Settings"};
        const auto played = Playing(*m_device, partitions);

        Switch(Sim::GetModelProfile("brallo2"));
        m_window.m_errors.clear();
        const wxString earlier = m_scratch.Path("backups/Earlier." + Extension());
        ASSERT_TRUE(wxCopyFile(archive + ".earlier", earlier, true));
        EXPECT_EQ(RunRestore(earlier), "Restore completed successfully.");
        for (const auto& [text, title] : m_window.m_errors)
            ADD_FAILURE() << title << ": " << text;
        EXPECT_EQ(Playing(*m_device, partitions), played);
        EXPECT_EQ(RunRestore(earlier), "Restore completed: Instrument is up to date.");
    }
}

} // namespace
} // namespace Sorvel::Test
