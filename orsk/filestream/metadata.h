#pragma once

#include <cstdint>

#include <wx/datetime.h>
#include <wx/string.h>

#include "orsk/filestream/ilazycrc.h"
#include "orsk/filestream/stypecode.h"

namespace Orsk::FileStream {

// What is known of one file wherever it lives (on the instrument, on disk, in a
// container). A plain value: copying copies every field, the CRC hook pointer included.
// -1 in a numeric field means "not known"; a CRC of -1 means "not computed yet", which a
// real CRC never is (the CRC-32 routine maps that value to 0).
class CMetaData {
public:
    static constexpr int32_t kUnknown = ILazyCRC::kNoCRC;

    CMetaData();
    CMetaData(int32_t bank, int32_t location, const wxString& name, int32_t crc, int32_t size,
              const STypeCode& type, const wxDateTime& time, int32_t version,
              int32_t category);

    int32_t GetBank() const { return m_bank; }
    void SetBank(int32_t bank) { m_bank = bank; }
    int32_t GetLocation() const { return m_location; }
    void SetLocation(int32_t location) { m_location = location; }
    wxString GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    int32_t GetSize() const { return m_size; }
    void SetSize(int32_t size) { m_size = size; }
    const STypeCode& GetType() const { return m_type; }
    void SetType(const STypeCode& type) { m_type = type; }
    wxDateTime GetTime() const { return m_time; }
    void SetTime(const wxDateTime& time) { m_time = time; }
    int32_t GetVersion() const { return m_version; }
    void SetVersion(int32_t version) { m_version = version; }
    int32_t GetCategory() const { return m_category; }
    void SetCategory(int32_t category) { m_category = category; }
    void SetCRC(int32_t crc) { m_crc = crc; }

    // The CRC, computed through the hook on first demand. A hook that succeeds fills the
    // record once, so later calls never ask again; one that cannot (the dummy hook) leaves
    // -1 and is asked again next time. With a null hook the answer is -1.
    int32_t GetCRC() const;

    // A null hook is allowed; it means "never compute".
    void SetHook(ILazyCRC* hook) { m_hook = hook; }
    // The stored hook, or the dummy hook when none is stored.
    ILazyCRC* GetHook() const;

    // Forgets everything but bank and location. The time becomes the epoch, a valid time,
    // unlike the unset time of a new record.
    void Clear();

private:
    int32_t m_bank = kUnknown;
    int32_t m_location = kUnknown;
    wxString m_name;
    mutable int32_t m_crc = kUnknown;
    int32_t m_size = kUnknown;
    STypeCode m_type;
    wxDateTime m_time;
    int32_t m_version = kUnknown;
    int32_t m_category = kUnknown;
    ILazyCRC* m_hook;
};

} // namespace Orsk::FileStream
