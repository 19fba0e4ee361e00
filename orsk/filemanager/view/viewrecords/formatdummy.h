#pragma once

#include "orsk/filemanager/view/viewrecords/iformatter.h"

namespace Orsk::FileManager::View {

// The formatter of a list that has no partition yet: every text is empty.
class CFormatDummy : public IFormatter {
public:
    // The one instance shared by the whole process; it lives until the process ends.
    static const CFormatDummy& GetShared();

    wxString FormatLocation(uint32_t location) const override;
    wxString FormatCategory(uint32_t category) const override;
    wxString FormatName(const wxString& name) const override;
    wxString FormatInfo(const wxString& name) const override;
    wxString FormatVersion(uint32_t version) const override;
    wxString FormatSize(uint32_t bytes) const override;
};

} // namespace Orsk::FileManager::View
