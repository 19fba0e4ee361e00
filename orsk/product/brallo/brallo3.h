#pragma once

#include "orsk/product/brallo/brallostagebase.h"
#include "orsk/product/ipostinfohook.h"
#include "orsk/product/sbundlesettings.h"

namespace Orsk::Product {

// The stage keyboard "Ulvo Brallo 3". It has three content versions: 3, and 4 and 5, which
// keep the same 400 programs in two bank layouts (8 banks of 50, 16 banks of 5 pages of 5);
// backups are converted between those two. On some units it labels two banks of the
// instrument's piano partition, through the hook the file manager calls after each reading
// of a partition's description.
class CBrallo3 : public CBralloStageBase, public IPostInfoHook {
public:
    explicit CBrallo3(const SCaps& caps);

    ELibraryBanksResult GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const override;
    // The Brass and Wind pairs of the sample library.
    void GetRelatedLibraryBanks(int key, std::vector<int>& keys) const override;
    // Bundles of content version 4 on a content-version-5 unit.
    bool NeedsBundleConversion(int bundleVersion) const override;
    bool HasUniqueFileNames() const override;
    bool SupportsSampleConversion() const override;
    bool HasRequiredOSBuild() const override;
    bool NeedsSampleConversion(const wxString& path) const override;
    EVariantResult ApplyVariant(uint16_t variant) override;
    bool IsContentVersionSupported(int version) const override;
    // Converts a backup between the program layouts of content versions 4 and 5, and makes
    // the names of a content-version-3 backup unique for content version 4.
    EArchiveResult CheckArchiveVersion(bool bundle, const wxString& archive, int archiveVersion) override;
    IPostInfoHook* GetPostInfoHook(const wxString& partition) override;
    const SBundleSettings& GetBundleSettings() const override;

    // A piano file in a container goes to the piano bank of its stored bank.
    int Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                int* newBank, int* newLocation) override;

    // Labels banks 3 and 5 of the piano partition "Clav" and "Misc".
    void PostInfo(Protocol::FileTransfer::SPartitionInfo& info) override;

    // Renumbers the programs of an unpacked backup ("Program/Bank A" ...) from the other
    // program layout into the one of contentVersion, moving each file to the folder of its
    // new bank and rewriting the bank and location it records. ARCHIVE_NOT_CONVERTED with
    // the reason in GetLastError at the first file that cannot be converted; the original
    // files then stay in "Program_X".
    EArchiveResult Backup_ConvertProgramBanks(const wxString& archive, int archiveVersion,
                                              int contentVersion);

private:
    SPartitionSampLib* m_sampleLibrary = nullptr;
    bool m_bankLabels = false;
    mutable SBundleSettings m_bundleSettings;
};

} // namespace Orsk::Product
