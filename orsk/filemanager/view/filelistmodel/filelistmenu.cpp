/*
 * Builds a file list's context menu as a list of items, without touching any window. The
 * partition's features and the list's setup mostly decide which entries exist, while a summary of
 * the selected rows sets the flag each command carries. The download-queue view has a short menu
 * of its own. The relink submenus are built apart from the rest and handed in, and their command
 * ids carry the dependency slot.
 */
#include "orsk/filemanager/view/filelistmodel/filelistmenu.h"

#include "orsk/filemanager/view/filelistmodel/efilelistmenuid.h"
#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/filelistmodel/rowselection.h"
#include "orsk/product/partition/sbanklayout.h"

namespace Orsk::FileManager::View {

std::vector<SMenuItem> CFileListMenu::Build(CFileListModel& list, const std::vector<long>& selected,
                                            const SNouns& nouns, const std::vector<SMenuItem>& relinkMenus)
{
    const CRowSelection selection(list, selected);
    const CRowSelection::SSummary summary = selection.Summarize();
    const bool fileSelected = !summary.noFile;
    const SPartitionFeatures& features = list.GetFeatures();
    const SFileListSetup& setup = list.GetSetup();
    std::vector<SMenuItem> menu;

    // The queue view offers one entry at most: removal from the queue as soon as the rows are not
    // all idle, otherwise Delete where the setup allows it. With neither, the menu comes back
    // empty.
    if (list.IsQueueMode()) {
        if (!summary.allIdle)
            menu.push_back(SMenuItem::Command(MENU_DELETE_FROM_QUEUE, "Delete From Download Queue", summary.allQueued));
        else if (setup.canDelete)
            menu.push_back(SMenuItem::Command(MENU_DELETE, "Delete", fileSelected && selection.CanDelete()));
        return menu;
    }

    if (features.protocolAbove3)
        menu.push_back(SMenuItem::Command(MENU_SELECT_IN_INSTRUMENT, "Select In Instrument", fileSelected));
    menu.push_back(SMenuItem::Separator());
    if (features.soundTransfers)
        menu.push_back(SMenuItem::Command(MENU_UPLOAD, "Upload...", fileSelected));
    if (features.hasDependencies && features.bundles)
        menu.push_back(SMenuItem::Command(MENU_UPLOAD_TO_BUNDLE, "Upload To Bundle...", fileSelected));
    // Carries the opposite flag to Upload, so for a given selection exactly one of the two is set.
    if (features.soundTransfers)
        menu.push_back(SMenuItem::Command(MENU_DOWNLOAD, "Download...", !fileSelected));
    // Added whatever the features are; only the count of missing files sets its flag.
    menu.push_back(SMenuItem::Command(MENU_RESTORE, "Restore", summary.missing > 0));

    // Remembers whether the dependency group has already opened with a separator. Rename then
    // joins that group, and opens one of its own only when there is none.
    bool separated = false;
    if (features.localDependencies) {
        menu.push_back(SMenuItem::Separator());
        menu.push_back(SMenuItem::Command(MENU_SUBSTITUTE, "Substitute...", summary.oneFile));
        menu.push_back(SMenuItem::Command(MENU_RELINK, "Relink " + nouns.pluralAlt + " using this " + nouns.item + "...",
                                          fileSelected && selection.CanRelink()));
        // Unlike the commands, which stay in the menu with their flag off, the relink submenus are
        // left out altogether when no file is selected.
        separated = true;
    } else if (features.hasDependencies && fileSelected) {
        menu.push_back(SMenuItem::Separator());
        menu.insert(menu.end(), relinkMenus.begin(), relinkMenus.end());
        separated = true;
    }
    if (setup.canRename) {
        if (!separated)
            menu.push_back(SMenuItem::Separator());
        menu.push_back(SMenuItem::Command(MENU_RENAME, "Rename...", fileSelected));
    }
    if (features.descriptionFlag1)
        menu.push_back(SMenuItem::Command(MENU_DUPLICATE, "Duplicate", fileSelected));
    if (setup.canDelete) {
        menu.push_back(SMenuItem::Separator());
        menu.push_back(SMenuItem::Command(MENU_DELETE, "Delete", fileSelected));
    }
    return menu;
}

// Makes one submenu for each dependency kind, in the layout's order. A kind that no slot refers to
// still gets its submenu, with nothing in it.
std::vector<SMenuItem> CFileListMenu::BuildRelinkMenus(const Product::SBankLayout& layout, const CSlotText& slotText)
{
    std::vector<SMenuItem> menus;
    // Keeps the slot index within the number of entries a layout can have, whatever count it
    // states.
    const uint32_t slots = std::min(layout.entryCount, Product::SBankLayout::kMaxEntries);
    for (size_t kind = 0; kind < layout.depNames.size(); ++kind) {
        SMenuItem submenu;
        submenu.label = wxString::Format("Relink %s", layout.depNames[kind]);
        if (layout.hasLabels) {
            // Entries follow the order of the labels, not of the slots. If slot 0 has label 1 and
            // slot 1 has label 0, the submenu lists slot 1 first, with id 25001, and then slot 0
            // with 25000.
            for (size_t label = 0; label < layout.labels.size(); ++label) {
                for (uint32_t n = 0; n < slots; ++n) {
                    const auto& entry = layout.entries[n];
                    if (entry.depIndex != static_cast<int32_t>(kind) || entry.labelIndex != static_cast<int32_t>(label))
                        continue;
                    submenu.submenu.push_back(SMenuItem::Command(
                        MENU_RELINK_DEPENDENCY + static_cast<int>(n),
                        wxString::Format("%s:  %s", layout.labels[label], slotText(static_cast<int>(n))), true));
                    // The first slot with this kind and label stands for the pair; later ones get
                    // no entry.
                    break;
                }
            }
        } else {
            for (uint32_t n = 0; n < slots; ++n) {
                if (layout.entries[n].depIndex != static_cast<int32_t>(kind))
                    continue;
                // The id is built from the slot number, not from the place in the submenu, so a
                // handler can get the slot back by subtracting MENU_RELINK_DEPENDENCY.
                submenu.submenu.push_back(
                    SMenuItem::Command(MENU_RELINK_DEPENDENCY + static_cast<int>(n), slotText(static_cast<int>(n)), true));
                // Without labels nothing tells the slots of one kind apart, so only the first is
                // listed: for slots of kinds 0, 1, 0, kind 0 gets slot 0 and slot 2 does not
                // appear.
                break;
            }
        }
        menus.push_back(std::move(submenu));
    }
    return menus;
}

} // namespace Orsk::FileManager::View
