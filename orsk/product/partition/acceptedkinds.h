#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/product/partition/filespeclist.h"

namespace Orsk::Protocol::FileTransfer {
class CFile;
}

namespace Orsk::Widget {
struct SFileFilter;
}

namespace Orsk::Product {

// The file kinds a partition takes as they are, and those it takes after conversion, with
// the checks of a file's extension, type and version against them.
class CAcceptedKinds {
public:
    // The results of the kind checks, as the file layer reports them.
    enum ECheckResult : int {
        CHECK_ACCEPTED = 0,
        CHECK_VERSION_OUT_OF_RANGE = 3,
        CHECK_NOT_ACCEPTED = 4,
    };

    const CFileSpecList& GetPrimarySpecs() const { return m_primarySpecs; }
    CFileSpecList& GetPrimarySpecs() { return m_primarySpecs; }
    const CFileSpecList& GetConvertibleSpecs() const { return m_convertibleSpecs; }
    CFileSpecList& GetConvertibleSpecs() { return m_convertibleSpecs; }

    // The extension under which a file of the instrument is stored on the computer.
    wxString GetExtensionForFile(const Protocol::FileTransfer::CFile& file) const;
    ECheckResult CheckExtension(const wxString& extension) const;
    ECheckResult CheckTypeCode(const FileStream::STypeCode& type) const;
    ECheckResult CheckTypeAndVersion(const FileStream::STypeCode& type, uint32_t version) const;
    // Whether files of this extension are taken after conversion (letter case ignored).
    bool IsConvertibleExtension(const wxString& extension) const;
    // Whether the local file at path is taken after conversion: its extension is exactly
    // (letter case counts) that of a kind taken after conversion.
    bool IsConvertibleFile(const wxString& path) const;
    // Every kind taken, then every kind taken after conversion.
    void AddExtensionsTo(Widget::SFileFilter& filter) const;

private:
    CFileSpecList m_primarySpecs;
    CFileSpecList m_convertibleSpecs;
};

} // namespace Orsk::Product
