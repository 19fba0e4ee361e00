#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"

// Which of the main window's commands can work, from the connection, the current page and its
// selection. Display-free: the menu handler applies what it answers to the menus and the
// toolbar.
struct SCommandState {
    bool enabled = false;       // an instrument is ready and no operation runs
    bool hasPage = false;       // a current page; without one its queries count as false
    Orsk::FileManager::View::SPartitionFeatures features;
    bool transferMode = false;  // the page's lists show their download queue
    bool canClean = false;
    bool canRename = false;
    bool canDeleteSelection = false;
    bool canReplaceSelection = false;
    bool canRelinkSelection = false;
    bool hasSelection = false;  // the selection status: files selected and commands usable
    bool exportEnabled = false;
    bool bundleEnabled = false;
    bool soundPartitions = false;  // the model has a "Piano" or "Samp Lib" partition
    bool multiple = false;         // several instruments may be chosen

    // One command's switch: its menu item (null for none) and toolbar button (-1 for none).
    struct SSwitch {
        const char* menuItem;
        int toolbarButton;
        bool enabled;
    };

    // Every command that follows the state, menu items and buttons apart where they differ.
    std::vector<SSwitch> Evaluate() const;
    // The selection commands' usable flag for a page's selection of count files.
    static bool SelectionUsable(std::size_t count, bool enabled, bool transferMode);
    // The status-bar summary of a selection: "2 programs selected (1.5 MB)"; empty for none.
    // The size is left out on bank-organised partitions and when it is unknown (all bits set).
    static wxString SelectionSummary(std::size_t count, const wxString& itemNoun, bool bankOrganised,
                                     std::uint64_t selectionSize);
    static constexpr std::uint64_t kNoSize = UINT64_MAX;
};
