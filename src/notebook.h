#pragma once

#include <map>

#include <wx/simplebook.h>

// A book without tabs of its own: the main window draws its own tab row and switches pages.
class CNotebookBase : public wxSimplebook {
public:
    CNotebookBase() = default;

    virtual bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = 0);

protected:
    virtual bool DoCreate(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

private:
    wxDECLARE_DYNAMIC_CLASS(CNotebookBase);
};

// The book of partition pages. A page can be hidden: it leaves the book (the window stays,
// hidden, a child of the book) and keeps its title, so that it can come back later.
class CNotebook : public CNotebookBase {
public:
    CNotebook() = default;
    ~CNotebook() override;

    // Hiding a hidden page or a window that is not a page changes nothing. Showing a hidden
    // page adds it back as the last page and, with select, selects it (with page events);
    // showing a page that is in the book makes it current without page events.
    void ShowPage(wxWindow* page, bool show, bool select = true);
    bool IsPageHidden(wxWindow* page) const { return m_hiddenPages.count(page) != 0; }
    // The hidden pages, by window, with their titles.
    const std::map<wxWindow*, wxString>& GetHiddenPages() const { return m_hiddenPages; }
    // Forgets the hidden pages and hands their windows over, as RemovePage does with a page
    // in the book.
    std::map<wxWindow*, wxString> TakeHiddenPages();

private:
    int FindPageIndex(wxWindow* page) const;

    std::map<wxWindow*, wxString> m_hiddenPages;

    wxDECLARE_DYNAMIC_CLASS(CNotebook);
};
