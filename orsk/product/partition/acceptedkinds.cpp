#include "orsk/product/partition/acceptedkinds.h"

#include <algorithm>

#include <wx/filename.h>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/widget/records/sfilefilter.h"

namespace Orsk::Product {

namespace {

CAcceptedKinds::ECheckResult ToCheckResult(CFileSpecList::EResult lookup)
{
    switch (lookup) {
    case CFileSpecList::FOUND:
        return CAcceptedKinds::CHECK_ACCEPTED;
    case CFileSpecList::VERSION_NOT_ACCEPTED:
        return CAcceptedKinds::CHECK_VERSION_OUT_OF_RANGE;
    default:
        return CAcceptedKinds::CHECK_NOT_ACCEPTED;
    }
}

} // namespace

wxString CAcceptedKinds::GetExtensionForFile(const Protocol::FileTransfer::CFile& file) const
{
    return m_primarySpecs.GetExtension(file.GetType(), static_cast<uint32_t>(file.GetVersion()));
}

CAcceptedKinds::ECheckResult CAcceptedKinds::CheckExtension(const wxString& extension) const
{
    return ToCheckResult(m_primarySpecs.FindExtension(extension));
}

CAcceptedKinds::ECheckResult CAcceptedKinds::CheckTypeCode(const FileStream::STypeCode& type) const
{
    return ToCheckResult(m_primarySpecs.FindTypeCode(type));
}

CAcceptedKinds::ECheckResult CAcceptedKinds::CheckTypeAndVersion(const FileStream::STypeCode& type,
                                                                  uint32_t version) const
{
    return ToCheckResult(m_primarySpecs.Match(type, version));
}

bool CAcceptedKinds::IsConvertibleExtension(const wxString& extension) const
{
    return std::any_of(m_convertibleSpecs.begin(), m_convertibleSpecs.end(), [&](const auto& spec) {
        return spec->GetExtension().CmpNoCase(extension) == 0;
    });
}

bool CAcceptedKinds::IsConvertibleFile(const wxString& path) const
{
    const wxString extension = wxFileName(path).GetExt();
    return std::any_of(m_convertibleSpecs.begin(), m_convertibleSpecs.end(),
                       [&](const auto& spec) { return spec->GetExtension() == extension; });
}

void CAcceptedKinds::AddExtensionsTo(Widget::SFileFilter& filter) const
{
    for (const CFileSpecList* specs : {&m_primarySpecs, &m_convertibleSpecs}) {
        for (const auto& spec : *specs) {
            filter.AddExtension(spec->GetExtension());
        }
    }
}

} // namespace Orsk::Product
