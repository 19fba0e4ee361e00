/*
 * Checks which menu items and toolbar buttons are on for a given state of the window, and the text
 * that sums up a selection. Each case starts from an idle, connected state, changes a few flags,
 * and has Evaluate turn them into a list of switches. That list is flattened into a map by name,
 * so a case can name just the commands it cares about. The selection rule and the summary are
 * static functions and are tested directly.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "src/windowlogic/enablerules.h"

namespace {

// What the rules answer, menu items by name and buttons as "button n".
std::map<std::string, bool> Switches(const SCommandState& state)
{
    // A command with both a menu item and a button gives two entries with the same value, so a
    // case can check either one.
    std::map<std::string, bool> switches;
    for (const SCommandState::SSwitch& command : state.Evaluate()) {
        if (command.menuItem)
            switches[command.menuItem] = command.enabled;
        // Button numbers start at 0, so a negative number means the command has no button.
        if (command.toolbarButton >= 0)
            switches["button " + std::to_string(command.toolbarButton)] = command.enabled;
    }
    return switches;
}

// The baseline of the cases: connected, a page open, every feature these tests vary turned on, and
// nothing selected. Flags not set here, such as canClean and multiple, keep their defaults, which
// is why "idle" expects ID_MENUITEM_CLEAN to be off.
SCommandState Idle()
{
    SCommandState state;
    state.enabled = true;
    state.hasPage = true;
    state.features.soundTransfers = true;
    state.features.hasDependencies = true;
    state.features.bundles = true;
    state.features.dualViewAllowed = true;
    state.features.protocolAbove3 = true;
    state.exportEnabled = true;
    state.bundleEnabled = true;
    state.soundPartitions = true;
    return state;
}

// Takes the state by value and returns the changed copy, so the caller's own state stays without a
// selection.
SCommandState WithSelection(SCommandState state)
{
    state.hasSelection = true;
    state.canRename = true;
    state.canDeleteSelection = true;
    state.canReplaceSelection = true;
    state.canRelinkSelection = true;
    return state;
}

TEST(EnableRules, FollowTheStateThePageAndTheSelection)
{
    const SCommandState idle = Idle();
    SCommandState busy = WithSelection(Idle());
    busy.enabled = false;
    // Two rows are selected, but commands are off and there is no download queue, so this gives
    // false. The can... flags stay true, which shows that they do not switch a command on by
    // themselves.
    busy.hasSelection = SCommandState::SelectionUsable(2, false, false);
    // Left at its defaults, which is the state with no instrument connected.
    SCommandState disconnected;
    SCommandState noPage = Idle();
    // Backup and format act on the instrument and stay on; the commands that need a page go off.
    noPage.hasPage = false;
    SCommandState transfer = WithSelection(Idle());
    transfer.enabled = false;
    transfer.transferMode = true;
    // The third argument keeps the selection usable although enabled is false. Delete and sound
    // download therefore stay on during the transfer, while rename, replace and relink go off.
    transfer.hasSelection = SCommandState::SelectionUsable(1, false, true);
    SCommandState noTransfers = Idle();
    noTransfers.features.soundTransfers = false;  // a partition of id 7
    SCommandState oldProtocol = Idle();
    oldProtocol.features.protocolAbove3 = false;
    oldProtocol.features.dualViewAllowed = false;
    SCommandState noSoundPartitions = WithSelection(Idle());
    // Inspector, replace and relink go off without such partitions, even with a selection that
    // allows them; delete does not depend on them.
    noSoundPartitions.soundPartitions = false;
    SCommandState noDependencies = WithSelection(Idle());
    noDependencies.features.hasDependencies = false;
    // Kept on deliberately: the bundle commands must still go off when the partition has no
    // dependencies.
    noDependencies.bundleEnabled = true;
    SCommandState noBundles = WithSelection(Idle());
    noBundles.features.bundles = false;  // dependencies reported, but the model makes no bundles
    SCommandState renameRefused = WithSelection(Idle());
    // Duplicate follows this flag as well as rename, while delete stays on.
    renameRefused.canRename = false;
    SCommandState clean = Idle();
    clean.canClean = true;

    struct SCase {
        const char* what;
        SCommandState state;
        // Only the names listed are checked, so a case says nothing about the other commands.
        std::map<std::string, bool> expected;
    } cases[] = {
        {"idle, nothing selected", idle,
         {{"ID_MENUITEM_SOUND_UPLOAD", true}, {"button 9", true}, {"ID_MENUITEM_SOUND_DOWNLOAD", true},
          {"ID_MENUITEM_BUNDLE_UPLOAD", true}, {"button 12", true}, {"ID_MENUITEM_BACKUP", true},
          {"ID_MENUITEM_CLEAN", false}, {"ID_MENUITEM_FORMAT", true}, {"ID_MENUITEM_EXPORT", true},
          {"ID_MENUITEM_REPAIR", true},
          {"ID_MENUITEM_RENAME", false}, {"ID_MENUITEM_DELETE", false}, {"button 6", false},
          {"ID_MENUITEM_SELECT_ALL", true}, {"ID_MENUITEM_SHOW_EMPTY", true}, {"ID_MENUITEM_SPLIT_PANE", true},
          {"ID_MENUITEM_INSPECTOR", true}, {"ID_MENUITEM_LOADONARROWKEYS", true}, {"button 4", true}}},
        {"idle with a selection", WithSelection(idle),
         {{"ID_MENUITEM_RENAME", true}, {"button 5", true}, {"ID_MENUITEM_DUPLICATE", true},
          {"ID_MENUITEM_DELETE", true}, {"ID_MENUITEM_REPLACE", true}, {"button 7", true},
          {"ID_MENUITEM_RELINK", true}, {"button 8", true}}},
        {"busy, rows selected", busy,
         {{"ID_MENUITEM_BACKUP", false}, {"button 13", false}, {"ID_MENUITEM_SOUND_DOWNLOAD", false},
          {"ID_MENUITEM_RENAME", false}, {"ID_MENUITEM_DUPLICATE", false}, {"ID_MENUITEM_DELETE", false},
          {"ID_MENUITEM_REPLACE", false}, {"ID_MENUITEM_RELINK", false}, {"ID_MENUITEM_FIND", false},
          {"button 4", false}, {"ID_MENUITEM_REPAIR", false}}},
        {"disconnected", disconnected,
         {{"ID_MENUITEM_BACKUP", false}, {"ID_MENUITEM_FORMAT", false}, {"ID_MENUITEM_SOUND_UPLOAD", false},
          {"ID_MENUITEM_INSPECTOR", false}, {"ID_MENUITEM_SHOW_EMPTY", false}, {"button 3", false},
          {"ID_MENUITEM_REPAIR", false}}},
        {"no page", noPage,
         {{"ID_MENUITEM_BACKUP", true}, {"ID_MENUITEM_FORMAT", true}, {"ID_MENUITEM_SOUND_UPLOAD", false},
          {"ID_MENUITEM_SOUND_DOWNLOAD", false}, {"ID_MENUITEM_SPLIT_PANE", false}, {"ID_MENUITEM_INSPECTOR", false},
          {"ID_MENUITEM_BUNDLE_UPLOAD", false}, {"ID_MENUITEM_LOADONARROWKEYS", false}, {"button 4", true},
          {"ID_MENUITEM_REPAIR", false}}},
        {"the download queue while busy", transfer,
         {{"ID_MENUITEM_SOUND_DOWNLOAD", true}, {"button 10", true}, {"ID_MENUITEM_SOUND_UPLOAD", false},
          {"ID_MENUITEM_RENAME", false}, {"ID_MENUITEM_DUPLICATE", false}, {"ID_MENUITEM_DELETE", true},
          {"ID_MENUITEM_REPLACE", false}, {"ID_MENUITEM_RELINK", false}}},
        {"a partition without sound transfers", noTransfers,
         {{"ID_MENUITEM_SOUND_UPLOAD", false}, {"button 9", false}, {"ID_MENUITEM_SOUND_DOWNLOAD", false},
          {"button 10", false}}},
        {"an older protocol, one list only", oldProtocol,
         {{"ID_MENUITEM_LOADONARROWKEYS", false}, {"button 4", true}, {"ID_MENUITEM_SPLIT_PANE", false},
          {"button 2", false}}},
        {"a model without piano or sample partitions", noSoundPartitions,
         {{"ID_MENUITEM_INSPECTOR", false}, {"button 1", false}, {"ID_MENUITEM_REPLACE", false},
          {"ID_MENUITEM_RELINK", false}, {"ID_MENUITEM_DELETE", true}}},
        {"a partition without dependencies", noDependencies,
         {{"ID_MENUITEM_BUNDLE_UPLOAD", false}, {"ID_MENUITEM_BUNDLE_DOWNLOAD", false}, {"button 11", false},
          {"ID_MENUITEM_RELINK", false}, {"ID_MENUITEM_INSPECTOR", false}}},
        {"a partition the model makes no bundles of", noBundles,
         {{"ID_MENUITEM_BUNDLE_UPLOAD", false}, {"ID_MENUITEM_BUNDLE_DOWNLOAD", false}, {"button 11", false},
          {"button 12", false}, {"ID_MENUITEM_RELINK", true}, {"ID_MENUITEM_INSPECTOR", true}}},
        {"a selection the page cannot rename", renameRefused,
         {{"ID_MENUITEM_RENAME", false}, {"ID_MENUITEM_DUPLICATE", false}, {"ID_MENUITEM_DELETE", true}}},
        {"deleted space to clean", clean, {{"ID_MENUITEM_CLEAN", true}}},
    };
    for (const SCase& c : cases) {
        const std::map<std::string, bool> switches = Switches(c.state);
        for (const auto& [name, enabled] : c.expected) {
            // A name that Evaluate does not report ends the test here with its case named; at()
            // below would throw instead. A wrong value is only noted, and the loop goes on.
            ASSERT_TRUE(switches.count(name)) << c.what << ": " << name;
            EXPECT_EQ(switches.at(name), enabled) << c.what << ": " << name;
        }
    }
}

// With one instrument the device commands are missing from the answer, which is different from
// being reported as off. With several they are present and follow enabled.
TEST(EnableRules, TheDeviceCommandsFollowTheStateOnlyWithSeveralInstruments)
{
    SCommandState state = Idle();
    // count is used because the entry must not exist; the at() calls below rely on it being there.
    EXPECT_FALSE(Switches(state).count("ID_MENUITEM_SELECT_DEVICE"));
    state.multiple = true;
    EXPECT_TRUE(Switches(state).at("ID_MENUITEM_SELECT_DEVICE"));
    state.enabled = false;
    EXPECT_FALSE(Switches(state).at("ID_MENUITEM_DISCONNECT_DEVICE"));
}

// The arguments are the number of rows, whether commands are on, and whether the download queue is
// showing. No rows is never usable; with 3 rows and commands off, only the queue makes the
// difference.
TEST(EnableRules, TheSelectionIsUsableWhileCommandsAreOnOrInTheDownloadQueue)
{
    EXPECT_FALSE(SCommandState::SelectionUsable(0, true, false));
    EXPECT_TRUE(SCommandState::SelectionUsable(1, true, false));
    EXPECT_FALSE(SCommandState::SelectionUsable(3, false, false));
    EXPECT_TRUE(SCommandState::SelectionUsable(3, false, true));
}

// Sizes are divided by 1048576 and written with one decimal, so 1572864 bytes give 1.5 MB. An
// empty selection gives an empty text even when a size is passed.
TEST(SelectionSummary, CountsTheSelectionWithItsSizeWhereTheSizeIsKnown)
{
    struct SCase {
        std::size_t count;
        const char* noun;
        // When set, the size is left out even though it is known: 2 programs of 1572864 bytes read
        // just "2 programs selected".
        bool bankOrganised;
        // kNoSize marks an unknown size and drops the bracket. 0 is a known size and is written as
        // 0.0 MB.
        std::uint64_t size;
        const char* text;
    } cases[] = {
        {0, "program", false, 100, ""},
        {1, "sample", false, 1572864, "1 sample selected (1.5 MB)"},
        {2, "program", false, 1572864, "2 programs selected (1.5 MB)"},
        {2, "program", true, 1572864, "2 programs selected"},
        {3, "piano", false, SCommandState::kNoSize, "3 pianos selected"},
        {1, "song", false, 0, "1 song selected (0.0 MB)"},
        // Beyond 4 GiB the size is still told, not wrapped or dropped.
        {4, "sample", false, 5ull << 30, "4 samples selected (5120.0 MB)"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(SCommandState::SelectionSummary(c.count, c.noun, c.bankOrganised, c.size), c.text) << c.text;
}

} // namespace
