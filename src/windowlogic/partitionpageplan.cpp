/*
 * Plans the pages for a list of partitions and answers index questions about them. Three
 * numberings meet here: the partition index, the tab index in pages, which counts hidden tabs, and
 * the position among the pages shown. Make() builds the first two, ShownPositions() gives the
 * positions MenuLabel() takes, and PageToSelect() turns the tab index of the program page into a
 * position in the book.
 */
#include "src/windowlogic/partitionpageplan.h"

SPartitionPagePlan SPartitionPagePlan::Make(const std::vector<SPartition>& partitions, bool showAll)
{
    SPartitionPagePlan plan;
    for (size_t index = 0; index < partitions.size(); ++index) {
        const SPartition& partition = partitions[index];
        // This comes before the page limit, so a partition beyond the last page still counts;
        // hence also continue and not break below.
        plan.inspectorOffered = plan.inspectorOffered || partition.inspector;
        if (plan.pages.size() >= static_cast<size_t>(kMaxPages))
            continue;
        const bool startHidden = partition.hidden && !showAll;
        // Taken before the push, the size is the index this page is about to get.
        if (partition.name == "Program" && !startHidden && plan.programTab < 0)
            plan.programTab = static_cast<int>(plan.pages.size());
        plan.pages.push_back({static_cast<int>(index), partition.name, startHidden});
    }
    return plan;
}

wxString SPartitionPagePlan::MenuLabel(const wxString& name, int position)
{
    if (position >= 0 && position < 9)
        return wxString::Format("%s\tCtrl+%d", name, position + 1);
    return name;
}

std::vector<int> SPartitionPagePlan::ShownPositions(const std::vector<bool>& shown)
{
    std::vector<int> positions;
    int next = 0;
    // Tabs shown, hidden, shown give 0, -1, 1.
    for (const bool tab : shown)
        positions.push_back(tab ? next++ : -1);
    return positions;
}

int SPartitionPagePlan::PageToSelect(int previous) const
{
    int count = 0;
    int program = -1;
    for (size_t tab = 0; tab < pages.size(); ++tab) {
        if (pages[tab].startHidden)
            continue;
        // With tab 0 hidden and the program page at tab 2, its place in the book is 1.
        if (static_cast<int>(tab) == programTab)
            program = count;
        ++count;
    }
    // A previous page of 0 counts as no choice, so the program page wins over it.
    if (previous > 0 && previous < count)
        return previous;
    if (program >= 0)
        return program;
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
