#pragma once

#include "orsk/product/productbase.h"

namespace Orsk::Product {

// The wave synthesizer "Ulvo Dremo": a sample library that also takes "udi" files,
// programs in a flash partition without bundles, its wave ROM and RAM file system as
// partitions of their own, and its system settings. Backups of the older folder layout are
// rewritten in place before a restore.
class CDremo : public CProductBase {
public:
    explicit CDremo(const SCaps& caps);

    void GetRelatedLibraryBanks(int key, std::vector<int>& keys) const override;
    bool HasRequiredOSBuild() const override;
    // Bundles pass unseen. A backup is brought to the current folder layout; when that
    // fails the backup is refused (ARCHIVE_NOT_CONVERTED) with a reason to show.
    EArchiveResult CheckArchiveVersion(bool bundle, const wxString& archive, int archiveVersion) override;

    // Rewrites the older layout of an unpacked backup: "Samples" becomes "Samp Lib",
    // "Programs" becomes "Program", and every "udi" file below "Samp Lib" is renamed to
    // "usmp". False when a folder could not be renamed. A second run finds nothing to do.
    static bool ConvertBackupFolders(const wxString& path);
};

} // namespace Orsk::Product
