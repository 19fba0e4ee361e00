#pragma once

#include <memory>

#include <wx/listbase.h>

#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"

class wxColour;
class wxFont;

namespace Orsk::FileManager::View {

// The colours and fonts a file list draws each row look with, taken from the view palette.
class CRowLooks {
public:
    CRowLooks();
    ~CRowLooks();

    // Takes the palette's colours again (also after the system's colours changed); rows in
    // transfer show in a bold variant of the list's font, disabled rows on the background
    // of the list's parent.
    void Apply(const wxFont& listFont, const wxColour& parentBackground);
    // The attributes of a look, for the toolkit; valid until the next call.
    wxItemAttr* For(CFileListModel::ERowLook look) const;

private:
    wxItemAttr m_error;
    wxItemAttr m_missingDependency;
    wxItemAttr m_transfer;
    wxItemAttr m_queue;
    wxItemAttr m_normal;
    wxItemAttr m_highlight;
    wxItemAttr m_disabled;
    std::unique_ptr<wxItemAttr> m_current;
};

} // namespace Orsk::FileManager::View
