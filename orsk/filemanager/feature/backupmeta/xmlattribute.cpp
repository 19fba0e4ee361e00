/*
 * Reads XML attributes as integers and refuses values that are malformed or out of range.
 */
#include "orsk/filemanager/feature/backupmeta/xmlattribute.h"

#include <climits>

#include <wx/xml/xml.h>

namespace Orsk::FileManager::Feature {

bool ReadIntAttribute(const wxXmlNode& element, const char* name, int* value)
{
    wxString text;
    long parsed = 0;
    // Checked before the cast, because long can be wider than int.
    if (!element.GetAttribute(name, &text) || !text.ToLong(&parsed, 10) || parsed < INT_MIN ||
        parsed > INT_MAX)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

} // namespace Orsk::FileManager::Feature
