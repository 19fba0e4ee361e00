/*
 * Looks up file kinds by walking the list from its start, so the order of adding decides between
 * kinds that share a type. The type lookups all go through FindFirst, with or without the version
 * test.
 */
#include "orsk/product/partition/filespeclist.h"

namespace Orsk::Product {

namespace {

bool TypeMatches(const FileStream::STypeCode& query, const CFileSpec& spec)
{
    return query.IsAny() || query == spec.GetType();
}

bool ExtensionMatches(const wxString& query, const wxString& extension)
{
    return query == CFileSpec::AnyName() || query.IsSameAs(extension, false);
}

} // namespace

CFileSpecList::EResult CFileSpecList::FindExtension(const wxString& extension) const
{
    for (const auto& spec : *this) {
        if (ExtensionMatches(extension, spec->GetExtension())) {
            return FOUND;
        }
    }
    return EXTENSION_NOT_FOUND;
}

CFileSpecList::EResult CFileSpecList::FindTypeCode(const FileStream::STypeCode& type) const
{
    return FindFirst(type, false, 0) ? FOUND : TYPE_NOT_FOUND;
}

CFileSpecList::EResult CFileSpecList::Match(const FileStream::STypeCode& type, uint32_t version) const
{
    // The type is tried without its version first, so that an unknown type and a refused version
    // give different results.
    if (!FindFirst(type, false, 0)) {
        return TYPE_NOT_FOUND;
    }
    // Type and version must fit the same kind: with kinds for 500-599 and 600-699, version 610
    // passes over the first and is found at the second.
    return FindFirst(type, true, version) ? FOUND : VERSION_NOT_ACCEPTED;
}

wxString CFileSpecList::GetExtension(const FileStream::STypeCode& type, uint32_t version) const
{
    if (const CFileSpec* spec = FindFirst(type, true, version)) {
        return spec->GetExtension();
    }
    if (const CFileSpec* spec = FindFirst(type, false, 0)) {
        return spec->GetExtension();
    }
    return IsEmpty() ? wxString() : At(0).GetExtension();
}

const CFileSpec* CFileSpecList::FindFirst(const FileStream::STypeCode& type, bool checkVersion,
                                          uint32_t version) const
{
    for (const auto& spec : *this) {
        if (TypeMatches(type, *spec) && (!checkVersion || spec->IsVersionAccepted(version))) {
            return spec.get();
        }
    }
    return nullptr;
}

bool CFileSpecList::RemoveFirst(const wxString& extension, const FileStream::STypeCode& type)
{
    for (size_t i = 0; i < Size(); ++i) {
        const CFileSpec& spec = At(i);
        // A plain comparison without the wildcard of the lookups: "*" removes only a kind whose
        // own extension is "*".
        if (spec.GetExtension().IsSameAs(extension, false) && spec.GetType() == type) {
            // The removal ends the walk, as spec no longer refers to a listed kind.
            Remove(i);
            return true;
        }
    }
    return false;
}

} // namespace Orsk::Product
