#pragma once

#include <initializer_list>

#include <wx/string.h>

#include "orsk/filemanager/format/eresult.h"
#include "orsk/filemanager/format/formatstreambase.h"

class wxOutputStream;

namespace Orsk::FileManager::Format {

// Writes a UTF-8 HTML page with the program's report skeleton (head with base styles,
// header with logo and title, one table) line by line to a stream it does not own.
// The first row ended after Begin is the header row (th cells); later rows hold td cells.
// Titles and cell texts are escaped as text; a line feed in a cell becomes "<br>".
// Subclasses add their own styles, head content and header content through the hooks.
class CFormatStreamHTML : public CFormatStreamBase {
public:
    CFormatStreamHTML(wxOutputStream& output, const wxString& title);

    void Begin() override;
    void End() override;
    void BeginRow() override;
    void BeginRow(const wxString& cssClass);
    void Cell(const wxString& text) override;
    void Cell(const wxString& text, const wxString& cssClass);
    void EndRow() override;
    // Raises EResult::WRITE_ERROR (status 2) when the stream takes fewer bytes than given.
    void Write(const wxString& text) override;
    void AddStyle() override {}
    void AddHead() override {}
    void AddHeaderContent() override {}

    int GetStatus() const { return m_status; }
    int GetRowCount() const { return m_rowCount; }

    // The text with & < > " ' written as character references.
    static wxString EscapeText(const wxString& text);

protected:
    // Writes one style rule: "    " + head (the selector and its brace), then each
    // declaration on a line of its own ending in ";", then "    }".
    void WriteStyleRule(const char* head, std::initializer_list<const char*> declarations);

private:
    void WriteLogo();

    wxOutputStream& m_output;
    int m_status = OK;
    int m_rowCount = 0;
    wxString m_title;
};

}  // namespace Orsk::FileManager::Format
