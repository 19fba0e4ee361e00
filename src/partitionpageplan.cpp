/*
 * Decides which partitions get a page, what their menu items say and which page comes forward,
 * from plain data without touching a window.
 */
#include "src/partitionpageplan.h"

SPartitionPagePlan SPartitionPagePlan::Make(const std::vector<SPartition>& partitions, bool showAll)
{
    SPartitionPagePlan plan;
    for (size_t index = 0; index < partitions.size(); ++index) {
        const SPartition& partition = partitions[index];
        // Taken before the skip below, so a hidden partition can offer the inspector too.
        plan.inspectorOffered = plan.inspectorOffered || partition.inspector;
        if ((partition.hidden && !showAll) || plan.pages.size() >= static_cast<size_t>(kMaxPages))
            continue;
        // A tab position, not a partition number: with partition 0 hidden and "Program" at 1,
        // programTab is 0.
        if (partition.name == "Program")
            plan.programTab = static_cast<int>(plan.pages.size());
        plan.pages.push_back({static_cast<int>(index), partition.name});
    }
    return plan;
}

wxString SPartitionPagePlan::MenuLabel(const wxString& name, int tab)
{
    // Tabs 0 to 8 get Ctrl+1 to Ctrl+9; later tabs go without a shortcut.
    if (tab >= 0 && tab < 9)
        return wxString::Format("%s\tCtrl+%d", name, tab + 1);
    return name;
}

int SPartitionPagePlan::PageToSelect(int previous) const
{
    const int count = static_cast<int>(pages.size());
    // A previous page of 0 is not kept as a choice: it falls to the program tab, if there is one.
    if (previous > 0 && previous < count)
        return previous;
    if (programTab >= 0)
        return programTab;
    return count > 0 ? 0 : -1;
}

int SPartitionPagePlan::FindTabIndex(const std::vector<wxString>& labels, const wxString& label)
{
    const wxString wanted = label.Lower();
    for (size_t index = 0; index < labels.size(); ++index)
        if (labels[index].Lower() == wanted)
            return static_cast<int>(index);
    return -1;
}
