/*
 * Lets pages leave the book and return without destroying their windows. ShowPage moves a page
 * between the book and a map of hidden windows with their titles, so a page is in one or the
 * other. TakeHiddenPages empties the map and leaves the windows to the caller.
 */
#include "src/notebook.h"

wxIMPLEMENT_DYNAMIC_CLASS(CNotebookBase, wxSimplebook);
wxIMPLEMENT_DYNAMIC_CLASS(CNotebook, CNotebookBase);

bool CNotebookBase::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    return DoCreate(parent, id, pos, size, style);
}

bool CNotebookBase::DoCreate(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    // The book base expects a tab side in the style, even though this book draws no tabs.
    return wxBookCtrlBase::Create(parent, id, pos, size, style | wxBK_TOP, wxEmptyString);
}

CNotebook::~CNotebook() = default;

int CNotebook::FindPageIndex(wxWindow* page) const
{
    for (size_t i = 0; i < GetPageCount(); ++i)
        if (GetPage(i) == page)
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

void CNotebook::ShowPage(wxWindow* page, bool show, bool select)
{
    if (auto hidden = m_hiddenPages.find(page); hidden != m_hiddenPages.end()) {
        if (!show)
            return;
        // Copied first, because erasing the entry destroys the title it holds.
        const wxString title = hidden->second;
        // Erased before AddPage, whose page events may reach code that asks IsPageHidden.
        m_hiddenPages.erase(hidden);
        // The page returns at the end: hiding A of A, B, C and showing it again gives B, C, A.
        AddPage(page, title, select);
        // The book shows its selected page only.
        if (select)
            page->Show();
        return;
    }
    const int index = FindPageIndex(page);
    if (index == wxNOT_FOUND)
        return;
    if (show) {
        ChangeSelection(static_cast<size_t>(index));
        return;
    }
    // The title must be read while the index is still valid; RemovePage then detaches the page
    // without deleting it.
    m_hiddenPages[page] = GetPageText(static_cast<size_t>(index));
    page->Hide();
    RemovePage(static_cast<size_t>(index));
}

std::map<wxWindow*, wxString> CNotebook::TakeHiddenPages()
{
    std::map<wxWindow*, wxString> hidden = std::move(m_hiddenPages);
    // A moved-from map has no guaranteed content, so it is emptied explicitly.
    m_hiddenPages.clear();
    return hidden;
}
