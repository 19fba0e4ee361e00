#pragma once

#include "orsk/product/brallo/brallostagebase.h"

namespace Orsk::Product {

// The stage keyboard "Ulvo Brallo 2". Its partitions follow the unit's OS and file-transfer
// version: from file-transfer version 7 it has the pedal sounds, program bundles with
// dependency slots and a tip to convert programs older than version 6. Its piano library
// has two content versions that keep Wurlitzer pianos in different banks; a backup of
// content version 0 restored into a unit of content version 1 has its Wurlitzers moved
// first.
class CBrallo2 : public CBralloStageBase {
public:
    explicit CBrallo2(const SCaps& caps);

    ELibraryBanksResult GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const override;
    // The Synth and Bass groups of the sample library.
    void GetRelatedLibraryBanks(int key, std::vector<int>& keys) const override;
    bool HasRequiredOSBuild() const override;
    EVariantResult ApplyVariant(uint16_t variant) override;
    // Content version 1 takes backups of 0 and 1, content version 0 only its own.
    bool IsContentVersionSupported(int version) const override;
    void SetContentVersion(int version) override;
    EArchiveResult CheckArchiveVersion(bool bundle, const wxString& archive, int archiveVersion) override;

    // A piano file in a container goes to the piano bank of its stored bank (Wurlitzers,
    // stored bank 3, to the bank the content version keeps them in).
    int Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                int* newBank, int* newLocation) override;

    // Below file-transfer version 7 the unit lacks the pedal partition that the family's
    // programs count among their partitions.
    std::vector<wxString> GetProgramPartitionOrder() const override;

    // Gives the Wurlitzer pianos of an unpacked content-version-0 backup ("Piano/EPiano2")
    // the free locations of the EPiano1 bank, rewriting their stored bank and location; the
    // files stay in their folders. False with the reason in GetLastError; files rewritten
    // before a failure keep their new place.
    bool ConvertBackupWurlitzers(const wxString& archive);

private:
    int m_wurlitzerBank = 2;
    bool m_withPedal = true;
};

} // namespace Orsk::Product
