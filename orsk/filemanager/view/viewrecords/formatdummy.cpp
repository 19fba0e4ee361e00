/*
 * Answers each IFormatter call with an empty text whatever the value, so a list can use its
 * formatter without testing for null.
 */
#include "orsk/filemanager/view/viewrecords/formatdummy.h"

namespace Orsk::FileManager::View {

const CFormatDummy& CFormatDummy::GetShared()
{
    // Built on the first call, so it can be used even while other static objects are being
    // initialized.
    static const CFormatDummy shared;
    return shared;
}

wxString CFormatDummy::FormatLocation(uint32_t) const
{
    return wxString();
}

wxString CFormatDummy::FormatCategory(uint32_t) const
{
    return wxString();
}

wxString CFormatDummy::FormatName(const wxString&) const
{
    return wxString();
}

wxString CFormatDummy::FormatInfo(const wxString&) const
{
    return wxString();
}

wxString CFormatDummy::FormatVersion(uint32_t) const
{
    return wxString();
}

wxString CFormatDummy::FormatSize(uint32_t) const
{
    return wxString();
}

} // namespace Orsk::FileManager::View
