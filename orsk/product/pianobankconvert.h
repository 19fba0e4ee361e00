#pragma once

#include <span>

#include "orsk/filestream/iconvert.h"
#include "orsk/product/filetypes.h"
#include "orsk/product/stypecode.h"

namespace Orsk::Product {

// The converter of a model that sorts stored piano files into its piano banks by a table:
// a file of one of its two types in an MBIN or USP container (which record the stored bank)
// goes to the piano bank of its stored bank, at its stored location. Nothing else is
// converted; the category is not looked at.
class CPianoBankConvert : public FileStream::IConvert {
public:
    struct STable {
        std::span<const int> banks; // the piano bank of each stored bank from 0
        int otherBank;              // of a stored bank past the table or negative
    };

    explicit CPianoBankConvert(const STable& table, const STypeCode& type = kTypePiano,
                               const STypeCode& otherType = kTypePiano);

    int Convert(const STypeCode& type, int streamType, int category, int bank, int location,
                int* newBank, int* newLocation) override;

private:
    STable m_table;
    STypeCode m_type;
    STypeCode m_otherType;
};

} // namespace Orsk::Product
