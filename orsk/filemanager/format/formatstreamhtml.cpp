/*
 * Builds an HTML report page as text and sends all of it through Write, which turns it into UTF-8
 * and throws on a short write. Begin emits everything up to the opening table tag, calling the
 * hooks at their places in the page; rows and cells follow, and End closes what Begin left open.
 * The row counter, reset in Begin and raised in EndRow, decides between header and data cells.
 * Nothing checks the order of calls, so the caller must keep it.
 */
#include "orsk/filemanager/format/formatstreamhtml.h"

#include <wx/stream.h>

namespace Orsk::FileManager::Format {

CFormatStreamHTML::CFormatStreamHTML(wxOutputStream& output, const wxString& title)
    : m_output(output), m_title(title) {}

// One pass over the source, so the ampersand of a reference just added is not escaped again. Pass
// raw text: escaping twice would show the references literally.
wxString CFormatStreamHTML::EscapeText(const wxString& text) {
    wxString escaped;
    escaped.reserve(text.length());
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

void CFormatStreamHTML::Write(const wxString& text) {
    const wxScopedCharBuffer bytes = text.utf8_str();
    m_output.Write(bytes.data(), bytes.length());
    // The comparison is in UTF-8 bytes, not characters: a single "é" counts as two. Bytes taken
    // before a short write stay in the stream.
    if (m_output.LastWrite() != bytes.length()) {
        m_status = WRITE_ERROR;
        throw WRITE_ERROR;
    }
    // A complete write clears an earlier error, so the status describes the last write alone.
    m_status = OK;
}

void CFormatStreamHTML::WriteStyleRule(const char* head,
                                       std::initializer_list<const char*> declarations) {
    Write(wxString("    ") + head + "\n");
    for (const char* declaration : declarations)
        Write(wxString("      ") + declaration + ";\n");
    Write("    }\n");
}

void CFormatStreamHTML::Begin() {
    // Makes the next row a header row again, also when the object writes a second page.
    m_rowCount = 0;
    const wxString title = EscapeText(m_title);
    Write("<!DOCTYPE html> \n");
    Write("<html lang=\"en\"> \n");
    Write("<head>  \n");
    Write("  <meta charset=\"UTF-8\">\n");
    Write("  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n");
    Write("  <meta http-equiv=\"X-UA-Compatible\" content=\"ie=edge\">\n");
    if (!title.empty())
        Write("  <title>" + title + "</title>\n");
    Write("  <style>\n");
    WriteStyleRule(".container {", {"width: 100%", "max-width: 1500px", "margin: auto"});
    WriteStyleRule("table {", {"width: 100%"});
    WriteStyleRule("table, th, td {", {"border-collapse: collapse"});
    WriteStyleRule("tr {", {"border-bottom: solid", "border-width: 1px 0",
                            "border-color: #E5E5E5", "background: inherit !important",
                            "vertical-align: top"});
    WriteStyleRule("th, td {", {"padding-top: .4em", "padding-bottom: .4em"});
    WriteStyleRule("th {", {"font-family: Arial, serif", "text-align: left"});
    WriteStyleRule("td{ ", {"font-family: \"Lucida Grande\", Helvetica, Arial, Verdana, sans-serif",
                            "padding-right: 1.2em"});
    WriteStyleRule("h1 {", {"font-family: Arial, serif", "font-weight: lighter",
                            "margin-bottom: .2em", "margin-left: .6em"});
    WriteStyleRule("h3 {", {"font-family: Arial, serif", "font-weight: lighter",
                            "margin-bottom: .2em"});
    WriteStyleRule(".header {", {"display: flex", "justify-content: space-between",
                                 "margin-bottom: 2em"});
    WriteStyleRule(".header > div{", {"display: flex"});
    WriteStyleRule(".header > div > * {", {"align-self: end"});
    // The style element is still open here, so the hook must write bare CSS; its rules come after
    // the base ones and win over them at equal specificity.
    AddStyle();
    Write("  </style>\n");
    AddHead();
    Write("</head>\n");
    Write("<body>\n");
    Write("  <div class=\"container\">\n");
    Write("    <div class=\"header\">\n");
    Write("      <div>\n");
    Write("        <span class=\"icon\"> \n");
    WriteLogo();
    Write("        </span>\n");
    if (!title.empty())
        Write("        <h1>" + title + "</h1>\n");
    Write("      </div>\n");
    // Called inside the flex header, after the block with logo and title; a block written here is
    // pushed to the opposite side by space-between.
    AddHeaderContent();
    Write("    </div>\n");
    Write("    <table>\n");
}

// A keyboard seen from above on a round badge, in the accent colour and white.
void CFormatStreamHTML::WriteLogo() {
    Write("          <svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"120\" "
          "viewBox=\"0 0 240 240\">\n");
    Write("            <circle cx=\"120\" cy=\"120\" r=\"116\" fill=\"#8C1A11\"/>\n");
    Write("            <rect x=\"40\" y=\"78\" width=\"160\" height=\"84\" rx=\"6\" "
          "fill=\"white\"/>\n");
    // Six lines split the 160-wide body into seven keys. Multiplying before the integer division
    // keeps the rounding from adding up: key 6 gives 137, so x is 176, where 6 * 22 would give
    // only 132.
    for (int key = 1; key < 7; ++key)
        Write(wxString::Format("            <rect x=\"%d\" y=\"78\" width=\"3\" height=\"84\" "
                               "fill=\"#8C1A11\"/>\n", 40 + key * 160 / 7 - 1));
    for (int key : {1, 2, 4, 5, 6})
        Write(wxString::Format("            <rect x=\"%d\" y=\"78\" width=\"14\" height=\"50\" "
                               "fill=\"#8C1A11\"/>\n", 40 + key * 160 / 7 - 7));
    Write("          </svg>\n");
}

void CFormatStreamHTML::End() {
    Write("    </table>\n");
    Write("  </div>\n");
    Write("</body>\n");
    Write("</html>\n");
}

void CFormatStreamHTML::BeginRow() {
    Write("    <tr>\n");
}

void CFormatStreamHTML::BeginRow(const wxString& cssClass) {
    if (cssClass.empty())
        BeginRow();
    else
        Write("    <tr class=\"" + EscapeText(cssClass) + "\">\n");
}

void CFormatStreamHTML::Cell(const wxString& text) {
    Cell(text, wxString());
}

void CFormatStreamHTML::Cell(const wxString& text, const wxString& cssClass) {
    // The count rises only in EndRow, so every cell of the first row gets the header element.
    const wxString element = m_rowCount == 0 ? "th" : "td";
    wxString line = "      <" + element;
    if (!cssClass.empty())
        line += " class=\"" + EscapeText(cssClass) + "\"";
    wxString body = EscapeText(text);
    // Must follow the escaping, which would otherwise turn the break tags into visible text.
    body.Replace("\n", "<br>");
    line += ">" + body + "</" + element + ">\n";
    Write(line);
}

void CFormatStreamHTML::EndRow() {
    Write("    </tr>\n");
    // The header row counts too: a header and three data rows give 4.
    ++m_rowCount;
}

}  // namespace Orsk::FileManager::Format
