/*
 * Describes a file kind and decides which file versions it takes. The shorter constructors leave
 * both version bounds open.
 */
#include "orsk/product/filespec.h"

namespace Orsk::Product {

CFileSpec::CFileSpec(const wxString& extension, const FileStream::STypeCode& type)
    : m_extension(extension), m_type(type)
{
}

CFileSpec::CFileSpec(const wxString& extension, const FileStream::STypeCode& type, int32_t minVersion,
                     int32_t maxVersion, const wxString& description)
    : m_extension(extension), m_type(type), m_description(description),
      m_minVersion(minVersion), m_maxVersion(maxVersion)
{
}

CFileSpec::CFileSpec(const FileStream::STypeCode& type) : m_extension(type.ToString()), m_type(type) {}

// Builds a plain CFileSpec, so a derived class must override this or its own part is lost in the
// copy.
std::unique_ptr<CFileSpec> CFileSpec::Clone() const
{
    return std::make_unique<CFileSpec>(*this);
}

// Both bounds are inclusive. With a minimum of 2 and a maximum of -1, version 1 fails and every
// version from 2 up passes.
bool CFileSpec::IsVersionAccepted(uint32_t version) const
{
    const bool aboveMin = m_minVersion == kNoBound || version >= static_cast<uint32_t>(m_minVersion);
    const bool belowMax = m_maxVersion == kNoBound || version <= static_cast<uint32_t>(m_maxVersion);
    return aboveMin && belowMax;
}

} // namespace Orsk::Product
