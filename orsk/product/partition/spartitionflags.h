#pragma once

namespace Orsk::Product {

// The behaviour switches of a partition description, as the base description sets them.
// The partition kinds and the model constructors change them before a model is handed
// out; the file manager, the features and the views only read them.
struct SPartitionFlags {
    bool acceptsAnyKind = false;     // download and move checks skip the kind test
    bool backedUp = false;           // backups include the partition
    bool hidden = true;              // the page is hidden unless all pages are shown
    bool multiLocationFiles = false; // a file of location count 4 also takes the next three
    bool hasLocationTable = false;   // locations are mapped through the location table
    bool dualView = true;            // the page may show two file lists side by side
    bool categoryBanks = false;      // a file belongs to the bank of its category
    bool viewOptionB = false;        // carried to the views unchanged
    bool viewOptionA = true;         // carried to the views unchanged
    bool categoriesSettable = true;  // a file's category may be changed
    bool viewOptionD = true;         // carried to the views unchanged
    bool mixedKindsDownload = false; // one download may mix file kinds
    bool soundPartition = false;     // its files are sounds other files use
    bool dependencyTarget = false;   // other partitions' files depend on its files
    bool settingsFlag = false;       // the settings kind; nothing reads it
    bool compareTimes = false;       // comparing with a local file also compares times

    bool operator==(const SPartitionFlags&) const = default;
};

} // namespace Orsk::Product
