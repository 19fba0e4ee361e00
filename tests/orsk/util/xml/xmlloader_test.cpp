/*
 * Feeds documents to the XML loader, from memory and from files, and checks the result code, the
 * error text and the tree it leaves. The documents at and just past a limit are built from the
 * loader's own constants, so they follow when a limit changes. The file tests write their
 * documents to a scratch folder first and load them from there.
 */
#include <gtest/gtest.h>
#include <string>
#include <wx/xml/xml.h>

#include "orsk/util/xml/xmlloader.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/xmltext.h"

using namespace Orsk::Util;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::NestedElements;
using Sorvel::Test::Repeat;

namespace {


std::string Nested(int depth) { return NestedElements(depth, "a"); }

std::string Attributes(int count)
{
    // The names are numbered because a repeated attribute name would not be well-formed; a count
    // of 2 gives the attributes a0 and a1.
    std::string text = "<r";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"\"";
    return text + "/>";
}

// The longest token accepted; kOver is one byte longer and has to be refused.
const std::string kMax(kMaxXmlTokenBytes, 'v');
const std::string kOver(kMaxXmlTokenBytes + 1, 'v');

struct SCase {
    // Names the row in a failure message through SCOPED_TRACE.
    const char* what;
    std::string document;
    EXmlLoadResult result;
};

} // namespace

// Each limit is taken when met and refused one past it, wherever the token stands; a refused
// document leaves no tree behind.
TEST(XmlLoader, RefusesWhatPassesALimitAndTakesWhatMeetsIt)
{
    // In the rows on text pieces the x counts as one piece and each line break as another, so x
    // with kMaxXmlTextPieces - 1 line breaks just meets the limit. The rows with an element in the
    // middle show that the counts of pieces and bytes start anew on its far side, and a CDATA
    // section has a byte count apart from the text before it. A document type is refused whether
    // or not it declares entities.
    const SCase cases[] = {
        {"nesting at the limit", Nested(kMaxXmlDepth), XML_LOADED},
        {"one level deeper", Nested(kMaxXmlDepth + 1), XML_TOO_DEEP},
        {"200,000 levels", Nested(200000), XML_TOO_DEEP},
        {"200,000 levels never closed", Repeat("<a>", 200000), XML_TOO_DEEP},
        {"an attribute value at the limit", "<r a=\"" + kMax + "\"/>", XML_LOADED},
        {"an attribute value over it", "<r a=\"" + kOver + "\"/>", XML_TOKEN_TOO_LONG},
        {"a value of references over it", "<r a=\"" + Repeat("&amp;", kMaxXmlTokenBytes + 1) + "\"/>",
         XML_TOKEN_TOO_LONG},
        {"a text at the limit", "<r>" + kMax + "</r>", XML_LOADED},
        {"a text over it", "<r>" + kOver + "</r>", XML_TOKEN_TOO_LONG},
        {"blank lines over it", "<r>" + std::string(kMaxXmlTokenBytes + 1, '\n') + "</r>",
         XML_TOKEN_TOO_LONG},
        {"a text in as many pieces as allowed", "<r>x" + std::string(kMaxXmlTextPieces - 1, '\n') + "</r>",
         XML_LOADED},
        {"a text of one line more", "<r>x" + std::string(kMaxXmlTextPieces, '\n') + "</r>",
         XML_TEXT_TOO_SCATTERED},
        {"a text of one reference more", "<r>x" + Repeat("&lt;", kMaxXmlTextPieces) + "</r>",
         XML_TEXT_TOO_SCATTERED},
        {"blank lines between elements", "<r>" + Repeat("\n  ", 10000) + "<e/>" + Repeat("\n", 10000) + "</r>",
         XML_LOADED},
        {"texts in pieces on both sides of an element",
         "<r>" + Repeat("x\n", kMaxXmlTextPieces / 2) + "<e/>" + Repeat("x\n", kMaxXmlTextPieces / 2) + "</r>",
         XML_LOADED},
        {"texts at the limit on both sides of an element", "<r>" + kMax + "<e/>" + kMax + "</r>", XML_LOADED},
        {"a text and a CDATA section, each at the limit", "<r>" + kMax + "<![CDATA[" + kMax + "]]></r>",
         XML_LOADED},
        {"a CDATA section over it", "<r><![CDATA[" + kOver + "]]></r>", XML_TOKEN_TOO_LONG},
        {"a comment over it", "<r><!--" + kOver + "--></r>", XML_TOKEN_TOO_LONG},
        {"a processing instruction over it", "<r><?p " + kOver + "?></r>", XML_TOKEN_TOO_LONG},
        {"an element name over it", "<" + kOver + "/>", XML_TOKEN_TOO_LONG},
        {"an attribute name over it", "<r " + kOver + "=\"\"/>", XML_TOKEN_TOO_LONG},
        {"attributes at the limit", Attributes(kMaxXmlAttributes), XML_LOADED},
        {"one attribute more", Attributes(kMaxXmlAttributes + 1), XML_TOO_MANY_ATTRIBUTES},
        {"a document type", "<!DOCTYPE r><r/>", XML_DOCUMENT_TYPE},
        {"entities that expand a billionfold",
         "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><r>&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;</r>",
         XML_DOCUMENT_TYPE},
        {"not well-formed", "<r><a></r>", XML_NOT_WELL_FORMED},
        {"cut short", "<r><a>", XML_NOT_WELL_FORMED},
        {"empty", "", XML_NOT_WELL_FORMED},
        {"no element", "<?xml version=\"1.0\"?>", XML_NOT_WELL_FORMED},
        {"an unknown encoding", "<?xml version=\"1.0\" encoding=\"no-such-code\"?><r/>", XML_NOT_WELL_FORMED},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        wxXmlDocument document;
        // The document starts with an old tree, which it owns, so a refused load has to remove it
        // and not merely add nothing.
        document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "old"));
        CXmlLoader loader;
        EXPECT_EQ(loader.LoadBytes(c.document, document), c.result);
        EXPECT_EQ(loader.GetResult(), c.result);
        // A root is left exactly when the load succeeded, and an error text exactly when it did
        // not.
        EXPECT_EQ(document.GetRoot() != nullptr, c.result == XML_LOADED);
        EXPECT_EQ(loader.GetError().empty(), c.result == XML_LOADED) << loader.GetError();
    }
}

TEST(XmlLoader, TheErrorSaysWhatAndWhere)
{
    const std::pair<std::string, wxString> cases[] = {
        {"<r>\n" + Nested(kMaxXmlDepth) + "</r>",
         wxString::Format("The document's elements are nested deeper than %d levels (line 2).", kMaxXmlDepth)},
        {"<r>\n\n<e a=\"" + kOver + "\"/></r>",
         wxString::Format("The document holds a name, value, text or comment longer than %zu bytes (line 3).",
                          kMaxXmlTokenBytes)},
        {"<r>\n<!DOCTYPE r></r>",
         "The document is not well-formed XML: not well-formed (invalid token) (line 2)."},
        {"<!DOCTYPE r>\n<r/>", "The document declares a document type, which is not accepted (line 1)."},
        {"<r>\n<a></r>", "The document is not well-formed XML: mismatched tag (line 2)."},
    };
    for (const auto& [document, error] : cases) {
        CXmlLoader loader;
        wxXmlDocument loaded;
        loader.LoadBytes(document, loaded);
        EXPECT_EQ(loader.GetError().utf8_string(), error.utf8_string());
    }
}

TEST(XmlLoader, ReadsFilesInTheEncodingTheyDeclare)
{
    CScratchFolder scratch;
    // The byte FC is a u with diaeresis in ISO-8859-1, and 80 is the euro sign in windows-1252;
    // each must arrive as the same character as its UTF-8 form. The last row declares no encoding,
    // and XML then means UTF-8.
    const std::pair<std::string, wxString> cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r n=\"Fl\xFCgel\"/>", wxString::FromUTF8("Fl\xC3\xBCgel")},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><r n=\"\x80\"/>", wxString::FromUTF8("\xE2\x82\xAC")},
        {"<r n=\"Fl\xC3\xBCgel\"/>", wxString::FromUTF8("Fl\xC3\xBCgel")},
    };
    for (const auto& [content, name] : cases) {
        wxXmlDocument document;
        CXmlLoader loader;
        // ASSERT ends the test on a failed load, since there would be no root to read the
        // attribute from.
        ASSERT_EQ(loader.Load(scratch.Write("e.xml", content), document), XML_LOADED) << loader.GetError();
        EXPECT_EQ(document.GetRoot()->GetAttribute("n").utf8_string(), name.utf8_string());
    }
}

TEST(XmlLoader, FilesThatAreMissingOrTooLargeAreRefusedUnread)
{
    CScratchFolder scratch;
    wxXmlDocument document;
    EXPECT_EQ(CXmlLoader().Load(scratch.Path("missing.xml"), document), XML_MISSING);
    EXPECT_EQ(CXmlLoader().Load(scratch.GetPath(), document), XML_MISSING) << "a folder";

    // The file has 3 + 100 + 4 = 107 bytes, so a limit of 100 refuses it and one of exactly 107,
    // in the last check, takes it.
    const wxString path = scratch.Write("large.xml", "<r>" + std::string(100, ' ') + "</r>");
    CXmlLoader small(100);
    EXPECT_EQ(small.Load(path, document), XML_TOO_LARGE);
    EXPECT_EQ(small.GetError().utf8_string(), "The document is larger than the program reads: more than 100 bytes.");
    EXPECT_EQ(CXmlLoader(107).Load(path, document), XML_LOADED);
}
