#pragma once

#include <vector>

#include <wx/string.h>

// Which partitions get a page and a tab when the instrument's partitions are known, and the
// texts and choices around them. Display-free, so that the rules are tested as a table.
struct SPartitionPagePlan {
    // One partition as the model describes it.
    struct SPartition {
        wxString name;
        bool hidden = false;     // the model keeps the page out of sight unless all are shown
        bool inspector = false;  // the inspector has something to show for its files
    };
    // A page to build, in tab order. A page that starts hidden has its tab hidden too, and
    // stays out of the book until something about its partition must be shown.
    struct SPage {
        int partition = -1;
        wxString name;
        bool startHidden = false;
    };

    // The first id of the View menu's partition items; the tab index is added.
    static constexpr int kFirstMenuId = 26001;
    // As many partitions as an instrument may report.
    static constexpr int kMaxPages = 32;

    std::vector<SPage> pages;
    int programTab = -1;         // the tab of the "Program" page, -1 without one (or hidden)
    bool inspectorOffered = false;  // some partition, hidden or not, offers the inspector

    static SPartitionPagePlan Make(const std::vector<SPartition>& partitions, bool showAll);
    // The View menu's label of a tab: the partition's name, with Ctrl+1 to Ctrl+9 for the
    // first nine tabs shown (a shortcut has one digit); position counts the shown tabs
    // before it, -1 for a hidden one, which has no shortcut.
    static wxString MenuLabel(const wxString& name, int position);
    // Each tab's position among the shown ones, -1 for a hidden tab: Ctrl+1 goes to the
    // first page the user sees, whichever partitions the model keeps out of sight.
    static std::vector<int> ShownPositions(const std::vector<bool>& shown);
    // The page of the book to select after a rebuild: the one selected before when it was
    // not the first and still exists, otherwise the "Program" page, otherwise the first.
    // Pages that start hidden are not in the book.
    int PageToSelect(int previous) const;
    // The index of the first label equal to label, letter case ignored; -1 for none.
    static int FindTabIndex(const std::vector<wxString>& labels, const wxString& label);
};
