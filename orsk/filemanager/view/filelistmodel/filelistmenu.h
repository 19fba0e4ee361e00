#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/view/filelistmodel/smenuitem.h"

namespace Orsk::Product {
struct SBankLayout;
}

namespace Orsk::FileManager::View {

class CFileListModel;

// The context menu of a file list for its present selection: which entries it shows and
// which of them are enabled.
class CFileListMenu {
public:
    // The nouns of the relink entry: "Relink <plural> using this <item>...".
    struct SNouns {
        wxString pluralAlt;
        wxString item;
    };
    // The label of a relink submenu entry for a dependency slot.
    using CSlotText = std::function<wxString(int slot)>;

    // selected are the selected rows, in row order. relinkMenus are the relink submenus
    // (BuildRelinkMenus), shown where the partition's files carry dependency lists.
    static std::vector<SMenuItem> Build(CFileListModel& list, const std::vector<long>& selected, const SNouns& nouns,
                                        const std::vector<SMenuItem>& relinkMenus);

    // One submenu "Relink <kind>" per dependency kind of the partition's layout: with
    // sub-kinds (slot labels), one entry per sub-kind that has a slot, "<label>:  <text>";
    // without, the kind's first slot with its text alone.
    static std::vector<SMenuItem> BuildRelinkMenus(const Product::SBankLayout& layout, const CSlotText& slotText);
};

} // namespace Orsk::FileManager::View
