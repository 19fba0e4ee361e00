/*
 * Answers a keyboard model's questions from the tables its constructor receives. The library-bank,
 * variant and piano-file calls each hand one member of m_tables to a shared helper, so models
 * differ in data and not in logic. The object also acts as its own file converter.
 */
#include "orsk/product/fennik/fennikbase.h"

namespace Orsk::Product {

namespace {

const SCategoryDef kFennikProgramCategories[] = {
    {18}, {19}, {20}, {21}, {22}, {23, "EPiano1"}, {24, "EPiano2"}, {25}, {14}, {17},
};

} // namespace

CFennikBase::CFennikBase(const wxString& name, const SCaps& caps, const STables& tables)
    : CProductBase(name, caps), m_tables(tables)
{
}

CProductBase::ELibraryBanksResult CFennikBase::GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const
{
    return AppendLibraryBanks(m_tables.libraryBanks, kind, bank, keys);
}

bool CFennikBase::HasRequiredOSBuild() const
{
    return true;
}

CProductBase::EVariantResult CFennikBase::ApplyVariant(uint16_t variant)
{
    return ApplyVariantKeys(m_tables.variants, variant);
}

std::span<const SCategoryDef> CFennikBase::GetProgramCategories()
{
    return kFennikProgramCategories;
}

FileStream::IConvert& CFennikBase::GetConvert()
{
    return *this;
}

// The category is ignored; the piano bank table, the two types and the stored place are all the
// helper gets.
int CFennikBase::Convert(const FileStream::STypeCode& type, int streamType, int, int bank, int location,
                         int* newBank, int* newLocation)
{
    return ConvertStoredPiano(m_tables.pianoBanks, type, streamType, bank, location, newBank,
                              newLocation);
}

} // namespace Orsk::Product
