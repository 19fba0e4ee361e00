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

// A kind's code as a file-name extension: its characters up to the first zero, where every
// one of them is a letter, a digit, "_" or "-" (what a file name carries on every system);
// none otherwise.
wxString KindAsExtension(const FileStream::STypeCode& type)
{
    wxString extension;
    for (const char ch : type.code) {
        if (ch == 0)
            break;
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                           ch == '_' || ch == '-';
        if (!plain)
            return wxString();
        extension += ch;
    }
    return extension;
}

} // namespace

wxString CAcceptedKinds::GetExtensionForFile(const Protocol::FileTransfer::CFile& file) const
{
    const wxString extension = m_primarySpecs.GetExtension(file.GetType(), static_cast<uint32_t>(file.GetVersion()));
    // A partition that takes every kind names no extension of its own: the file is named
    // after its own kind, which is also the kind a file without a container is read as.
    return extension == CFileSpec::AnyName() ? KindAsExtension(file.GetType()) : extension;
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
