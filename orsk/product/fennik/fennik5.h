#pragma once

#include "orsk/product/fennik/fennikbase.h"

namespace Orsk::Product {

// The "Ulvo Fennik 5": programs that use a piano and a sample, set lists of songs that use
// four programs each (hidden on units whose file-transfer protocol predates them), a
// sample library with its own location labels, and backups whose older set-list folders
// are renamed before a restore.
class CFennik5 : public CFennikBase {
public:
    explicit CFennik5(const SCaps& caps);

    // Synth banks come together, and so do synth bass and bass banks.
    void GetRelatedLibraryBanks(int key, std::vector<int>& keys) const override;
    bool HasUniqueFileNames() const override;
    bool IsContentVersionSupported(int version) const override;
    // Bundles pass unseen. A backup's set-list folders are brought to the current names;
    // when that fails the backup is refused (ARCHIVE_NOT_CONVERTED) with a reason to show.
    EArchiveResult CheckArchiveVersion(bool bundle, const wxString& archive, int archiveVersion) override;
    // A downloaded bundle's programs get their dependencies written.
    const SBundleSettings& GetBundleSettings() const override;

    // Renames the set-list folders "Bank 1" to "Bank 4" of an unpacked backup to "Set List 1"
    // to "Set List 4". False when a folder could not be renamed (the others are still
    // tried). A second run finds nothing to do.
    static bool RenameSetListFolders(const wxString& path);
};

} // namespace Orsk::Product
