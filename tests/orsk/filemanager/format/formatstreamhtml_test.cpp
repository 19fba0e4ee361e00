/*
 * Checks the HTML page writer by driving it through Begin, rows of cells and End, and comparing
 * the bytes that reach the stream. Small helpers build a two-row page in memory, count matches and
 * imitate a stream that runs out of room. The tests cover header and data cells, titles, escaping,
 * row classes, UTF-8 and the error thrown on a short write. The last one writes a page to disk and
 * has two separate HTML parsers read it.
 */
#include <gtest/gtest.h>
#include <string>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "orsk/filemanager/format/formatstreamhtml.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/shellcommand.h"

using Orsk::FileManager::Format::CFormatStreamHTML;
using Orsk::FileManager::Format::EResult;
using namespace Sorvel::Test;

namespace {

// The bytes a memory stream holds, as text.
std::string Text(const wxMemoryOutputStream& stream)
{
    std::string text(stream.GetLength(), '\0');
    stream.CopyTo(text.data(), text.size());
    return text;
}

// Takes at most a given number of bytes in all, like a full disk.
class CLimitedOutputStream : public wxOutputStream {
public:
    explicit CLimitedOutputStream(size_t room) : m_room(room) {}

protected:
    size_t OnSysWrite(const void*, size_t size) override
    {
        // With room for 10 bytes, a write of 6 is taken whole, a following write of 8 takes 4, and
        // later ones take 0. No error state is set here, so the returned count is what reveals the
        // shortage.
        const size_t taken = std::min(size, m_room);
        m_room -= taken;
        return taken;
    }

private:
    size_t m_room;
};

// A header row and one data row, as every report writes them.
std::string Page(const wxString& title, const wxString& cell, const wxString& rowClass = {})
{
    wxMemoryOutputStream memory;
    CFormatStreamHTML page(memory, title);
    page.Begin();
    page.BeginRow();
    page.Cell("Program");
    page.EndRow();
    page.BeginRow(rowClass);
    page.Cell(cell);
    page.EndRow();
    page.End();
    return Text(memory);
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    // Moves on by one character after a match, so overlapping matches count too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(FormatStreamHTML, TheFirstRowAfterBeginHoldsHeaderCellsAndLaterRowsDataCells)
{
    const std::string page = Page("Report", "A");
    EXPECT_NE(page.find("      <th>Program</th>\n"), std::string::npos);
    EXPECT_NE(page.find("      <td>A</td>\n"), std::string::npos);

    wxMemoryOutputStream memory;
    CFormatStreamHTML again(memory, "");
    again.Begin();
    // An empty row uses up the header row. Only the second Begin makes the next row a header
    // again, so "x" must land in a th cell. The text is read without EndRow or End, which shows
    // that cells reach the stream at once.
    again.BeginRow();
    again.EndRow();
    again.Begin();
    again.BeginRow();
    again.Cell("x");
    EXPECT_NE(Text(memory).find("<th>x</th>"), std::string::npos);
}

TEST(FormatStreamHTML, TitleAndHeadingAppearOnlyWithATitle)
{
    const std::string titled = Page("Program Conversion Report", "A");
    EXPECT_NE(titled.find("  <title>Program Conversion Report</title>\n"), std::string::npos);
    EXPECT_NE(titled.find("        <h1>Program Conversion Report</h1>\n"), std::string::npos);

    const std::string untitled = Page("", "A");
    EXPECT_EQ(untitled.find("<title>"), std::string::npos);
    EXPECT_EQ(untitled.find("<h1>"), std::string::npos);
}

TEST(FormatStreamHTML, NamesAreWrittenAsTextAndLineFeedsBecomeBreaks)
{
    struct SCase {
        const char* cell;
        const char* written;
    } cases[] = {
        {"a\nb", "<td>a<br>b</td>"},
        {"<b>&\"", "<td>&lt;b&gt;&amp;&quot;</td>"},
        {"it's", "<td>it&#39;s</td>"},
        {"<script>\n", "<td>&lt;script&gt;<br></td>"},
    };
    // The title is empty, so a match can come only from the cell.
    for (const SCase& c : cases)
        EXPECT_NE(Page("", c.cell).find(c.written), std::string::npos) << c.cell;

    const std::string page = Page("<i>Bank</i> & \"Co\"", "A");
    EXPECT_NE(page.find("<title>&lt;i&gt;Bank&lt;/i&gt; &amp; &quot;Co&quot;</title>"),
              std::string::npos);
    // Covers the whole page, so the heading must be escaped as well as the title element.
    EXPECT_EQ(page.find("<i>"), std::string::npos);
}

TEST(FormatStreamHTML, RowClassesAreWrittenOnlyWhenGiven)
{
    EXPECT_NE(Page("", "A", "hide").find("    <tr class=\"hide\">\n"), std::string::npos);
    const std::string plain = Page("", "A", "");
    EXPECT_EQ(plain.find("class=\"hide\""), std::string::npos);
    // Two plain rows: the header row, which never gets a class here, and the data row with its
    // empty class.
    EXPECT_EQ(Count(plain, "    <tr>\n"), 2u);
}

TEST(FormatStreamHTML, ThePageIsUtf8)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the 'a'
    // of "ata" would be read as part of \xB1.
    const std::string page = Page(wxString::FromUTF8("Pi\xC3\xB1" "ata"), wxString::FromUTF8("\xE2\x99\xAA"));
    EXPECT_NE(page.find("<meta charset=\"UTF-8\">"), std::string::npos);
    EXPECT_NE(page.find("<h1>Pi\xC3\xB1" "ata</h1>"), std::string::npos);
    EXPECT_NE(page.find("<td>\xE2\x99\xAA</td>"), std::string::npos);
}

TEST(FormatStreamHTML, AShortWriteRaisesTheWriteErrorAndKeepsStatusTwo)
{
    // No room fails at the first byte, the others partway through. Begin must write more than 400
    // bytes for the last case to raise the error.
    for (size_t room : {0u, 10u, 400u}) {
        CLimitedOutputStream limited(room);
        CFormatStreamHTML page(limited, "Report");
        // Holds even with no room at all: a failure shows only once Begin writes.
        EXPECT_EQ(page.GetStatus(), EResult::OK);
        try {
            page.Begin();
            ADD_FAILURE() << "no error with room for " << room << " bytes";
        } catch (EResult result) {
            EXPECT_EQ(result, EResult::WRITE_ERROR);
        }
        EXPECT_EQ(page.GetStatus(), EResult::WRITE_ERROR);
    }
}

TEST(FormatStreamHTML, ThePageParsesAsHtml)
{
    CScratchFolder scratch;
    const wxString path = scratch.Path("report.html");
    {
        // The inner scope closes the file before the parsers open it, so they read the complete
        // page.
        wxFileOutputStream file(path);
        ASSERT_TRUE(file.IsOk());
        CFormatStreamHTML page(file, "Sounds & <Banks>");
        page.Begin();
        for (const char* row : {"Name", "Grand <1>", "A\nB"}) {
            // Only the "A\nB" row gets the class, so the page mixes rows with and without one.
            page.BeginRow(row[0] == 'A' ? "hide" : "");
            page.Cell(row);
            page.Cell("x", "size");
            page.EndRow();
        }
        page.End();
    }
    // xmllint's HTML parser predates inline SVG: the logo's tags are the only ones it may
    // not know; anything else it reports is a fault of the page.
    const auto lint = RunShell("xmllint --html --noout " + Quoted(path) +
                               " 2>&1 | grep 'error' | grep -v -E 'Tag (svg|circle|rect) invalid'");
    // The output is compared rather than the exit status, because grep returns nonzero when no
    // line is left, which is the good case here.
    EXPECT_EQ(lint.output, "");

    // Python's parser: the cells read back as the texts written, tags balanced.
    const std::string script =
        "import sys, html.parser\n"
        "class P(html.parser.HTMLParser):\n"
        "    def __init__(s):\n"
        "        super().__init__(); s.stack=[]; s.cells=[]; s.cell=None\n"
        "    def handle_starttag(s, t, a):\n"
        "        if t in ('meta','br'): return\n"
        "        s.stack.append(t)\n"
        "        if t in ('td','th'): s.cell=''\n"
        "    def handle_endtag(s, t):\n"
        "        assert s.stack.pop()==t, t\n"
        "        if t in ('td','th'): s.cells.append((t, s.cell)); s.cell=None\n"
        "    def handle_data(s, d):\n"
        "        if s.cell is not None: s.cell+=d\n"
        "p=P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
        "assert not p.stack, p.stack\n"
        "print(p.cells)\n";
    const auto run = RunShell("python3 " + Quoted(scratch.Write("cells.py", script)) + " " +
                              Quoted(path));
    // A tag closed out of order or left open trips an assert in the script, which then exits with
    // a nonzero status.
    EXPECT_EQ(run.status, 0) << run.output;
    // The parser decodes entities, so "Grand <1>" comes back as written. The br adds no text, so
    // "A\nB" reads as "AB". The brackets at both ends mean that the page holds these six cells and
    // no others.
    EXPECT_NE(run.output.find("[('th', 'Name'), ('th', 'x'), ('td', 'Grand <1>'), ('td', 'x'), "
                              "('td', 'AB'), ('td', 'x')]"),
              std::string::npos)
        << run.output;
}
