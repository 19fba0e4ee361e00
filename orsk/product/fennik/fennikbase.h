#pragma once

#include <array>
#include <span>
#include <vector>

#include "orsk/filestream/iconvert.h"
#include "orsk/product/bank/librarybanklists.h"
#include "orsk/product/bank/storedsoundbanks.h"
#include "orsk/product/partition/scategorydef.h"
#include "orsk/product/productbase.h"

namespace Orsk::Product {

// What the portable stage keyboards of the Fennik line share: a converter that sorts
// stored piano files into the piano banks by a table, the online library banks of each
// instrument bank, and a keyboard range per hardware variant. Each model gives its tables.
class CFennikBase : public CProductBase, public FileStream::IConvert {
public:
    struct STables {
        SPianoBankMap pianoBanks;
        EPianoLibraryLists libraryBanks; // of each piano bank
        std::span<const SVariantKeys> variants;
    };

    // Where the Fennik 3, 3 HP and 4 sort stored piano files.
    static constexpr std::array<int, 8> kFennik3PianoBankTable = {3, 0, 2, 3, 4, 0, 1, 4};
    static constexpr SPianoBankMap kFennik3PianoBanks = {kFennik3PianoBankTable, 3};

    // Sample library: the library bank of the instrument bank. Pianos: the piano library
    // banks of the instrument's piano bank.
    ELibraryBanksResult GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const override;
    bool HasRequiredOSBuild() const override;
    // The keys of the variants the model knows; any other leaves them as they are.
    EVariantResult ApplyVariant(uint16_t variant) override;
    FileStream::IConvert& GetConvert() override;

    // A piano file in a container goes to the piano bank of its stored bank, at its stored
    // location; nothing else is converted.
    int Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                int* newBank, int* newLocation) override;

protected:
    CFennikBase(const wxString& name, const SCaps& caps, const STables& tables);

    // The program categories of the Fennik 3, 3 HP, 4 and 5.
    static std::span<const SCategoryDef> GetProgramCategories();

private:
    STables m_tables;
};

} // namespace Orsk::Product
