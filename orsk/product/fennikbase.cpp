/*
 * Holds the behaviour a family of keyboards shares and takes each model's differences as tables.
 * The piano bank map goes to the converter base class, while library-bank and variant queries read
 * the copy in m_tables.
 */
#include "orsk/product/fennikbase.h"

#include "orsk/product/librarybanks.h"

namespace Orsk::Product {

namespace {

const SCategoryDef kProgramCategories[] = {
    {18}, {19}, {20}, {21}, {22}, {23, "EPiano1"}, {24, "EPiano2"}, {25}, {14}, {17},
};

// Rows are found by piano bank, so their order matters: bank 1 has the single key 6.
const std::vector<int> kFennik4LibraryBanks[] = {{5, 1, 16, 8, 0}, {6}, {3, 2}, {14, 15}, {4, 7}};

} // namespace

// The converter base reads the map from the parameter, since base classes are built before
// m_tables exists.
CFennikBase::CFennikBase(const wxString& name, const SCaps& caps, const STables& tables)
    : CProductBase(name, caps), CPianoBankConvert(tables.pianoBanks), m_tables(tables)
{
}

int CFennikBase::GetLibraryBanks(int kind, int bank, std::vector<int>& keys) const
{
    return AnswerLibraryBanks(kind, bank, keys, m_tables.libraryBanks);
}

bool CFennikBase::HasRequiredOSBuild() const
{
    return true;
}

int CFennikBase::ApplyVariant(uint16_t variant)
{
    return ApplyVariantKeys(m_tables.variants, variant);
}

std::span<const SCategoryDef> CFennikBase::GetProgramCategories()
{
    return kProgramCategories;
}

std::span<const std::vector<int>> CFennikBase::GetFennik4LibraryBanks()
{
    return kFennik4LibraryBanks;
}

FileStream::IConvert& CFennikBase::GetConvert()
{
    return *this;
}

} // namespace Orsk::Product
