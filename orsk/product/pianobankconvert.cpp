/*
 * Maps the stored bank of a piano file to a model's bank through a table and passes the location
 * on unchanged.
 */
#include "orsk/product/pianobankconvert.h"

#include "orsk/filestream/ulvofilestreambase.h"

namespace Orsk::Product {

using FileStream::CUlvoFileStreamBase;

// The table copy still points at the caller's bank array through its span, so that array must
// outlive the converter.
CPianoBankConvert::CPianoBankConvert(const STable& table, const STypeCode& type,
                                     const STypeCode& otherType)
    : m_table(table), m_type(type), m_otherType(otherType)
{
}

int CPianoBankConvert::Convert(const STypeCode& type, int streamType, int, int bank, int location,
                               int* newBank, int* newLocation)
{
    const bool container = streamType == CUlvoFileStreamBase::STREAM_MBIN ||
                           streamType == CUlvoFileStreamBase::STREAM_USP;
    // On this return newBank and newLocation are left unwritten, so a caller may read them only
    // after a result of 0.
    if ((type != m_type && type != m_otherType) || !container) {
        return 1;
    }
    // With a table of four banks, 3 is the last one looked up; 4 and -1 both get otherBank.
    const bool inTable = bank >= 0 && static_cast<size_t>(bank) < m_table.banks.size();
    *newBank = inTable ? m_table.banks[static_cast<size_t>(bank)] : m_table.otherBank;
    *newLocation = location;
    return 0;
}

} // namespace Orsk::Product
