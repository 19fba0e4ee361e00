#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

namespace Orsk::FileManager::Feature {

// What an unpacked backup archive holds, as the tree the restore's confirmation shows:
// partitions, their banks, and the files of each bank. Display-free: the dialog draws it.
class CBackupContents {
public:
    enum EIcon : int {
        ICON_FOLDER = 0,   // a partition the connected model knows, and its banks
        ICON_WARNING = 1,  // a partition the model does not know, with all it holds
        ICON_FILE = 2,     // a file of a known partition
    };

    struct SNode {
        wxString label;
        EIcon icon = ICON_FOLDER;
        std::vector<SNode> children;
    };

    // Whether the connected model has a partition of that name.
    using KnowsPartition = std::function<bool(const wxString& name)>;

    // Reads the folder an archive was unpacked into. Every folder in it is a partition; every
    // folder in a partition folder a bank, except one named like the partition (letter case
    // aside), whose files are shown as the partition's own; every file anywhere below a bank
    // folder is listed under its bank, by its name without extension. Files lying directly in
    // the folder or in a partition folder are not shown. Names are listed in sorted order.
    CBackupContents(const wxString& folder, const KnowsPartition& knows);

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
