#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/product/filespec.h"
#include "orsk/product/listbase.h"

namespace Orsk::Product {

// The file kinds a partition accepts, in the order they were added; the first is the
// partition's main kind. In every lookup the query "*" matches every kind, while a kind
// whose own code or extension is "*" is matched only by that query.
class CFileSpecList : public CListBase<CFileSpec> {
public:
    enum EResult : int {
        FOUND = 0,
        EXTENSION_NOT_FOUND = 1,
        TYPE_NOT_FOUND = 2,
        VERSION_NOT_ACCEPTED = 3,
    };

    // FOUND when some kind has this extension (letter case ignored), else EXTENSION_NOT_FOUND.
    EResult FindExtension(const wxString& extension) const;
    // FOUND when some kind has this type code (byte for byte), else TYPE_NOT_FOUND.
    EResult FindTypeCode(const FileStream::STypeCode& type) const;
    // TYPE_NOT_FOUND when no kind has the type; FOUND when one of those accepts the
    // version, VERSION_NOT_ACCEPTED when all of them refuse it.
    EResult Match(const FileStream::STypeCode& type, uint32_t version) const;
    // The extension a file of this type and version is stored under on the computer: that
    // of the first kind that matches and accepts the version, else of the first kind of
    // the type, else the list's main extension (empty for an empty list).
    wxString GetExtension(const FileStream::STypeCode& type, uint32_t version) const;

    // Deletes the first kind of this extension (letter case ignored) and type code; false
    // when there is none.
    bool RemoveFirst(const wxString& extension, const FileStream::STypeCode& type);

private:
    const CFileSpec* FindFirst(const FileStream::STypeCode& type, bool checkVersion, uint32_t version) const;
};

} // namespace Orsk::Product
