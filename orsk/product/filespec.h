#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "orsk/filestream/stypecode.h"

namespace Orsk::Product {

// One file kind a partition accepts: an extension, the type code the instrument stores
// for it, an optional range of accepted file versions and a description.
class CFileSpec {
public:
    static constexpr int32_t kNoBound = -1;

    CFileSpec(const wxString& extension, const FileStream::STypeCode& type);
    CFileSpec(const wxString& extension, const FileStream::STypeCode& type, int32_t minVersion,
              int32_t maxVersion, const wxString& description);
    // A kind named after its type code, accepting every version.
    explicit CFileSpec(const FileStream::STypeCode& type);
    CFileSpec(const CFileSpec&) = default;
    CFileSpec& operator=(const CFileSpec&) = delete;
    virtual ~CFileSpec() = default;

    virtual std::unique_ptr<CFileSpec> Clone() const;

    // Whether a file version lies within the bounds; versions and bounds compare unsigned,
    // so 0xFFFFFFFF (no known version) exceeds every upper bound. -1 disables a bound.
    virtual bool IsVersionAccepted(uint32_t version) const;

    // The wildcard extension "*" of a kind that stands for every file.
    static wxString AnyName() { return wxS("*"); }

    const wxString& GetExtension() const { return m_extension; }
    const FileStream::STypeCode& GetType() const { return m_type; }
    wxString GetDescription() const { return m_description; }
    int32_t GetMinVersion() const { return m_minVersion; }
    int32_t GetMaxVersion() const { return m_maxVersion; }

private:
    wxString m_extension;
    FileStream::STypeCode m_type;
    wxString m_description;
    int32_t m_minVersion = kNoBound;
    int32_t m_maxVersion = kNoBound;
};

} // namespace Orsk::Product
