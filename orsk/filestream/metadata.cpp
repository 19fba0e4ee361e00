/*
 * Builds file records and fetches their CRC lazily: a new record starts with the shared dummy
 * hook, and the hook is asked only while the stored CRC is -1.
 */
#include "orsk/filestream/metadata.h"

#include "orsk/filestream/nocrchook.h"

namespace Orsk::FileStream {

CMetaData::CMetaData() : m_hook(&CNoCRCHook::Get()) {}

CMetaData::CMetaData(int32_t bank, int32_t location, const wxString& name, int32_t crc,
                     int32_t size, const STypeCode& type, const wxDateTime& time,
                     int32_t version, int32_t category)
    : m_bank(bank), m_location(location), m_name(name), m_crc(crc), m_size(size), m_type(type),
      m_time(time), m_version(version), m_category(category), m_hook(&CNoCRCHook::Get())
{
}

int32_t CMetaData::GetCRC() const
{
    if (m_crc != kUnknown || m_hook == nullptr) {
        return m_crc;
    }
    // Writes straight into the mutable field, so this const call can change the record.
    m_hook->ComputeCRC(&m_crc);
    return m_crc;
}

ILazyCRC* CMetaData::GetHook() const
{
    return m_hook ? m_hook : &CNoCRCHook::Get();
}

void CMetaData::Clear()
{
    // Saved first, as the assignment resets the hook and all other fields.
    const int32_t bank = m_bank;
    const int32_t location = m_location;
    *this = CMetaData();
    m_bank = bank;
    m_location = location;
    m_time = wxDateTime(static_cast<time_t>(0));
}

} // namespace Orsk::FileStream
