#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/view/viewrecords/eicon.h"

namespace Orsk::FileManager::Feature {

// What an unpacked backup archive holds, as the tree the restore's confirmation shows:
// partitions, their banks, and the files of each bank. Display-free: the dialog draws it.
class CBackupContents {
public:
    // A partition the model knows shows the folder icon, its banks too, and its files the
    // partition's own icon; a partition the model does not know shows the warning icon, with
    // all it holds.
    struct SNode {
        wxString label;
        View::EIcon icon = View::ICON_FOLDER;
        std::vector<SNode> children;
    };

    // The icon of the connected model's partition of that name; empty when the model has no
    // such partition.
    using PartitionIcon = std::function<std::optional<View::EIcon>(const wxString& name)>;

    // Reads the folder an archive was unpacked into. Every folder in it is a partition; every
    // folder in a partition folder a bank, except one named like the partition (letter case
    // aside), whose files are shown as the partition's own; every file anywhere below a bank
    // folder is listed under its bank, by its name without extension. Files lying directly in
    // the folder or in a partition folder are not shown. Names are listed in sorted order.
    CBackupContents(const wxString& folder, const PartitionIcon& partitionIcon);

    const std::vector<SNode>& GetPartitions() const { return m_partitions; }

    // "The contents of your instrument will be replaced by ..." for the archive at the path.
    static wxString GetQuestion(const wxString& archivePath);
    // The labels of the two toggles in their next state.
    static wxString GetDetailsLabel(bool detailsShown);
    static wxString GetExpandLabel(bool expanded);

private:
    std::vector<SNode> m_partitions;
};

} // namespace Orsk::FileManager::Feature
