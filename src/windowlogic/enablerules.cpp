/*
 * Works out from a snapshot of the window's state which commands are on, and words the selection
 * summary. Evaluate() first folds the page's features and modes into a few conditions, then lists
 * one switch per command; it changes nothing, so it can be called again after any change of state.
 * SelectionUsable() gives the kind of value that hasSelection expects.
 */
#include "src/windowlogic/enablerules.h"

std::vector<SCommandState::SSwitch> SCommandState::Evaluate() const
{
    // Without a page nothing the page or its features say counts.
    const bool page = hasPage;
    const auto& f = features;
    const bool e = enabled;
    // Transfer mode counts only with a page. It turns off sound upload, rename, duplicate, replace
    // and relink, but keeps sound download on even while enabled is false.
    const bool transfer = page && transferMode;
    const bool soundTransfers = page && f.soundTransfers;
    const bool dependencies = page && f.hasDependencies;
    const bool selection = hasSelection;
    // This does not test enabled, because hasSelection already includes it through
    // SelectionUsable(). Delete uses the plain selection instead, so it also works on a download
    // queue.
    const bool usable = selection && !transfer;
    // An instrument may report dependencies on a partition its model makes no bundles of.
    const bool bundles = e && bundleEnabled && dependencies && f.bundles;
    std::vector<SSwitch> switches = {
        {"ID_MENUITEM_SOUND_UPLOAD", 9, e && soundTransfers && !transfer},
        {"ID_MENUITEM_SOUND_DOWNLOAD", 10, (e || transfer) && soundTransfers},
        {"ID_MENUITEM_BUNDLE_UPLOAD", 11, bundles},
        {"ID_MENUITEM_BUNDLE_DOWNLOAD", 12, bundles},
        {"ID_MENUITEM_BACKUP", 13, e},
        {"ID_MENUITEM_RESTORE", 14, e},
        // Restore Partition works on the current page's partition.
        {"ID_MENUITEM_REPAIR", -1, e && page},
        {"ID_MENUITEM_CLEAN", -1, e && page && canClean},
        {"ID_MENUITEM_FORMAT", -1, e},
        {"ID_MENUITEM_EXPORT", -1, e && exportEnabled},
        {"ID_MENUITEM_RENAME", 5, usable && page && canRename},
        {"ID_MENUITEM_DUPLICATE", -1, usable && page && canRename},
        {"ID_MENUITEM_DELETE", 6, selection && page && canDeleteSelection},
        {"ID_MENUITEM_REPLACE", 7, usable && page && canReplaceSelection && soundPartitions},
        {"ID_MENUITEM_RELINK", 8, usable && page && canRelinkSelection && dependencies && soundPartitions},
        {"ID_MENUITEM_SELECT_ALL", -1, e},
        {"ID_MENUITEM_INVERT_SELECTION", -1, e},
        {"ID_MENUITEM_FIND", -1, e},
        {"ID_MENUITEM_SHOW_EMPTY", 3, e},
        {"ID_MENUITEM_SPLIT_PANE", 2, e && page && f.dualViewAllowed},
        {"ID_MENUITEM_INSPECTOR", 1, e && page && (f.localDependencies || f.hasDependencies) && soundPartitions},
        // The menu item needs a protocol that moves the instrument's focus; the button does not.
        {"ID_MENUITEM_LOADONARROWKEYS", -1, e && page && f.protocolAbove3},
        {nullptr, 4, e},
    };
    // With a single instrument these two entries are absent from the list, not present as switched
    // off.
    if (multiple) {
        switches.push_back({"ID_MENUITEM_SELECT_DEVICE", -1, e});
        switches.push_back({"ID_MENUITEM_DISCONNECT_DEVICE", -1, e});
    }
    return switches;
}

bool SCommandState::SelectionUsable(std::size_t count, bool enabled, bool transferMode)
{
    // In transfer mode a selection counts even while enabled is false: 3 files with enabled false
    // and transferMode true give true.
    return count > 0 && (enabled || transferMode);
}

wxString SCommandState::SelectionSummary(std::size_t count, const wxString& itemNoun, bool bankOrganised,
                                         std::uint64_t selectionSize)
{
    if (count == 0)
        return wxEmptyString;
    // The noun must come in the singular, as the "s" is added here from two files on.
    wxString text = wxString::Format("%zu %s%s selected", count, itemNoun, count >= 2 ? "s" : "");
    // The size is in bytes: 2,621,440 is shown as "(2.5 MB)".
    if (!bankOrganised && selectionSize != kNoSize)
        text += wxString::Format(" (%.1f MB)", selectionSize / 1024.0 / 1024.0);
    return text;
}
