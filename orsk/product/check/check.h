#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

namespace Orsk::Protocol::FileTransfer {
class CFile;
class CFileMap;
} // namespace Orsk::Protocol::FileTransfer

namespace Orsk::Product {

// One test of a partition's contents, run after every listing of the partition. A check
// that fails carries the warning shown for the partition.
//
// Checks see the partition's files as its file map, in location order. The map is const
// as a map; the pedal check rewrites the status of records it holds.
class CCheck {
public:
    enum ECode : int32_t {
        CHECK_FILE_STATUS = 0,
        CHECK_FILE_COUNT = 1,
        CHECK_FILE_COUNT_NON_ZERO = 2,
        CHECK_FILE_VERSION = 3,
        CHECK_OLD_PEDAL_SOUNDS = 4,
    };

    using CFile = Protocol::FileTransfer::CFile;
    using CFileMap = Protocol::FileTransfer::CFileMap;

    CCheck(const CCheck&) = default;
    CCheck& operator=(const CCheck&) = delete;
    virtual ~CCheck() = default;

    virtual std::unique_ptr<CCheck> Clone() const = 0;
    // The test of one instrument file; a failure may change the message.
    virtual bool CheckFile(const CFile& file) = 0;
    // The test of a partition's files; a failure may change the message.
    virtual bool CheckPartition(const CFileMap& files) = 0;

    const wxString& GetMessage() const { return m_message; }
    int32_t GetCode() const { return m_code; }

protected:
    CCheck(int32_t code, const wxString& message) : m_message(message), m_code(code) {}

    // Checks every file in location order; false at the first file that fails.
    bool CheckEachFile(const CFileMap& files);

    wxString m_message;
    int32_t m_code;
};

} // namespace Orsk::Product
