/*
 * Turns a row's look into the colours and font a list draws it with. Apply prepares one attribute
 * for each special look from the palette, the list's font and the parent's background; For copies
 * the wanted one into a single shared attribute and returns that. Apply has to run before the
 * first row is drawn, and again whenever one of its sources changes.
 */
#include "orsk/filemanager/view/fileview/rowlooks.h"

#include <wx/colour.h>
#include <wx/font.h>

#include "orsk/filemanager/view/fileview/sviewpalette.h"

namespace Orsk::FileManager::View {

CRowLooks::CRowLooks() : m_current(std::make_unique<wxItemAttr>()) {}

CRowLooks::~CRowLooks() = default;

void CRowLooks::Apply(const wxFont& listFont, const wxColour& parentBackground)
{
    const SViewPalette& palette = GetViewPalette();
    m_transfer.SetTextColour(palette.transferText);
    // Works on a copy, so the list's own font keeps its weight; 700 is the usual numeric weight
    // for bold.
    wxFont bold = listFont;
    bold.SetNumericWeight(700);
    m_transfer.SetFont(bold);
    m_queue.SetTextColour(palette.queueText);
    m_error.SetBackgroundColour(palette.errorBack);
    m_missingDependency.SetBackgroundColour(palette.warningBack);
    m_highlight.SetBackgroundColour(palette.highlightBack);
    m_disabled.SetBackgroundColour(parentBackground);
}

// The pointer stays owned by this object, and the next call overwrites what it points to, so use
// it before asking for another row.
wxItemAttr* CRowLooks::For(CFileListModel::ERowLook look) const
{
    switch (look) {
    // Each case assigns the whole attribute, so the bold of a transfer row cannot linger on the
    // next one. A new look needs a case of its own, since without one the previous row's look
    // would remain.
    case CFileListModel::LOOK_DISABLED:
        *m_current = m_disabled;
        break;
    case CFileListModel::LOOK_HIGHLIGHT:
        *m_current = m_highlight;
        break;
    case CFileListModel::LOOK_ERROR:
        *m_current = m_error;
        break;
    case CFileListModel::LOOK_MISSING_DEPENDENCY:
        *m_current = m_missingDependency;
        break;
    case CFileListModel::LOOK_TRANSFER:
        *m_current = m_transfer;
        break;
    case CFileListModel::LOOK_QUEUE:
        *m_current = m_queue;
        break;
    case CFileListModel::LOOK_NORMAL:
        *m_current = m_normal;
        break;
    }
    return m_current.get();
}

} // namespace Orsk::FileManager::View
