#pragma once

#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/product/productbase.h"

namespace Orsk::Product {

// The synthesizer "Ulvo Varro 4": performances, programs and settings. Instruments with
// file-transfer protocol 8 and later store performances in twice as many banks of half the
// size (content version 1); the two subclasses stand for the two layouts, and the
// converter moves a stored performance from one layout to the other.
class CVarro4Base : public CProductBase, public FileStream::IConvert {
public:
    explicit CVarro4Base(const SCaps& caps);

    FileStream::IConvert& GetConvert() override;
    // Bundles pass unseen; a backup of the split layout (a "Bank B" of performances) is
    // refused by an instrument that keeps the old one.
    EArchiveResult CheckArchiveVersion(bool bundle, const wxString& archive, int archiveVersion) override;

    // Moves a stored performance between the layouts: on the old layout bank 1 becomes the
    // upper half (locations 50 to 99) of bank 0; on the new one the upper half of a bank
    // becomes the next bank. Other kinds are not converted.
    int Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                int* newBank, int* newLocation) override;

private:
    // Whether the instrument keeps performances in the split layout.
    bool HasSplitBanks() const;

    FileStream::STypeCode m_performanceType;
};

} // namespace Orsk::Product
