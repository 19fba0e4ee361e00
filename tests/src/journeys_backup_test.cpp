// The journey of a backup: made from the menu, the instrument changed from its own panel,
// and the backup restored until the instrument holds exactly what it held.
#include <algorithm>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/testing.h>

#include "tests/src/journeyfixture.h"
#include "tests/src/restorejourney.h"
#include "tests/support/expectchooser.h"
#include "tests/support/testprofile.h"

namespace {

using Sorvel::Test::CConfirmContents;
using Sorvel::Test::CExpectFile;
using Sorvel::Test::Journey;
using Sorvel::Test::PumpUntil;

// Long enough for a whole backup or restore of the virtual instrument.
constexpr int kLongMs = 60000;

// What a backup holds here: the programs and synth presets, in the model's kinds.
Sim::SInstrumentProfile BackupProfile()
{
    Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent("brallo4");
    Sorvel::Test::ProgramsAndSynthPresets(profile);
    Sorvel::Test::TakeTheModelsKinds(profile);
    return profile;
}

// Back up the instrument, change it from its own panel, restore the backup: the instrument
// holds exactly what it held at the backup.
TEST_F(Journey, BackUpScrambleAndRestore)
{
    m_journey = "backup";
    Open();
    auto device = Connect(BackupProfile());
    const std::set<std::string> original = Described(*device);
    ASSERT_GE(original.size(), 11u);
    Step("connected");

    // Backup, into a new archive named in the save dialog (the dialog adds the extension).
    const wxString archive = BackUpFromMenu("Instrument");
    ASSERT_FALSE(archive.empty());
    EXPECT_TRUE(archive.StartsWith(m_scratch.Path("backups/Instrument."))) << archive;
    Step("backed-up");

    // On the instrument: programs swapped, moved, renamed, deleted and one added; a preset
    // deleted.
    const int programs = PartitionOf(*device, "Program");
    const int presets = PartitionOf(*device, "Synth Preset");
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        content.Swap(programs, {0, 0}, {0, 1});
        content.Move(programs, {0, 2}, {5, 9});
        instrument.FrontPanelRename(programs, {0, 3}, "Renamed Program");
        instrument.FrontPanelDelete(programs, {1, 3});
        Sim::SStoredFile extra = *content.Find(programs, {1, 0});
        extra.name = "Extra Program";
        instrument.FrontPanelAdd(programs, {6, 0}, extra);
        instrument.FrontPanelDelete(presets, {0, 0});
    });
    ASSERT_NE(Described(*device), original);
    CPartitionPage& page = ShowPartition("Program");
    EXPECT_TRUE(PumpUntil([&] { return Listed(page).count("Renamed Program") && Listed(page).count("Extra Program"); }))
        << "the window follows what the instrument reports";
    ASSERT_TRUE(Idle());
    Step("scrambled");

    // Restore: the archive chosen, its contents confirmed.
    wxTEST_DIALOG(
        {
            Send("ID_MENUITEM_RESTORE");
            ASSERT_TRUE(PumpUntil([&] { return Status(0) == "Restore completed successfully."; }, kLongMs))
                << Status(0).ToStdString();
        },
        CExpectFile(archive), CConfirmContents());
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Described(*device), original);
    std::set<wxString> names;
    for (const auto& [name, key] : FilesOn(*device, "Program"))
        names.insert(wxString(name));
    EXPECT_TRUE(PumpUntil([&] { return Listed(page) == names; }));
    Step("restored");
}

} // namespace
