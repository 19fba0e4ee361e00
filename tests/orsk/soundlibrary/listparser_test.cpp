/*
 * Checks how a sound-library list file is turned into SListData, and which faults are reported on
 * the way. The two table-driven suites wrap each row's fragment with ListDocument, write it to a
 * scratch folder, read it with ReadListFile and compare the messages and the flattened data with
 * the expected lines. The helpers above the tables build matching pairs of XML and expected lines.
 * The single tests after them cover what a table row cannot: data carried from one reading to the
 * next, documents refused as a whole, the size and depth limits, the encoding, and
 * LoadListDocument by itself.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/xml/xml.h>

#include "orsk/soundlibrary/listparser.h"
#include "orsk/util/xml/xmlloader.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/xmltext.h"

using namespace Orsk::SoundLibrary;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::ListDocument;

namespace {

// The catalogue as lines: "lib NAME [TYPE]", "bank NAME H,L", "instrument",
// "item NAME|DESCRIPTION|VERSION" and "file URL SIZE DESCRIPTION".
std::vector<std::string> CatalogueNames(const SListData& data)
{
    // Empty fields still leave their separators, so an item without a description reads "item
    // I||1.0" and a file without a size description ends in a blank.
    std::vector<std::string> lines;
    for (const SLibrary& library : data.m_libraries) {
        lines.push_back(std::string("lib " + library.m_name + " [" + library.m_type + "]"));
        for (const SLibraryBank& bank : library.m_banks) {
            lines.push_back(std::string(wxString::Format("bank %s %d,%d", bank.m_name,
                                                         bank.m_categoryHigh, bank.m_categoryLow)));
            for (const SLibraryInstrument& instrument : bank.m_instruments) {
                // A bare marker, because an instrument is just a sequence of items here: its name
                // and description show up in the items, as in "item Inst|Desc|1.0" for an item
                // without a name of its own.
                lines.push_back("instrument");
                for (const SLibraryItem& item : instrument) {
                    lines.push_back(std::string("item " + item.m_name + "|" + item.m_description
                                                + "|" + item.m_version));
                    for (const SLibraryFile& file : item.m_files)
                        lines.push_back(std::string(wxString::Format(
                            "file %s %d %s", file.m_url, file.m_size, file.m_sizeDescription)));
                }
            }
        }
    }
    return lines;
}

// The device entries as "KIND VERSION: ID ID ...".
std::vector<std::string> Devices(const SListData& data)
{
    std::vector<std::string> lines;
    for (const SSupportedDevices& entry : data.m_supportedDevices) {
        // An entry without product ids ends at the colon, as in "sample 4:".
        wxString line = wxString::Format("%s %d:", entry.m_kind, entry.m_version);
        for (int id : entry.m_productIds)
            line += wxString::Format(" %d", id);
        lines.push_back(std::string(line));
    }
    return lines;
}

// The update records as "app VERSION URL HISTORY" and "ID VERSION URL HISTORY".
std::vector<std::string> Updates(const SListData& data)
{
    // An update record that was never filled gives version 0 and two empty addresses, hence the
    // expected "app 0  " with two blanks at its end.
    const auto line = [](const wxString& head, const SUpdateInfo& update) {
        return std::string(wxString::Format("%s %d %s %s", head, update.m_version, update.m_urlWin,
                                            update.m_urlUpdateHistory));
    };
    std::vector<std::string> lines{line("app", data.m_appUpdate)};
    for (const auto& [id, update] : data.m_instrumentUpdates)
        lines.push_back(line(wxString::Format("%d(%d)", id, update.m_id), update));
    return lines;
}

std::vector<std::string> MessageTexts(const wxArrayString& messages)
{
    // utf8_str() makes the comparison independent of the locale the tests run in.
    std::vector<std::string> texts;
    for (const wxString& message : messages)
        texts.push_back(std::string(message.utf8_str()));
    return texts;
}

using Lines = std::vector<std::string>;

// One row of the catalogue table. Messages and catalogue are compared whole and in order, so a row
// must list everything the reading gives, and empty lists mean that nothing is expected.
struct SParseCase {
    // Becomes the test's name through CaseName, so two rows must not differ in punctuation alone.
    const char* name;
    std::string document;   // children of the root
    Lines messages;
    Lines catalogue;
};

// A bank that reads without any message, used as the good neighbour of the faulty ones. It and the
// other strings here must stay above the tables: objects at namespace scope in one source file are
// initialised in the order of their definition, and the tables copy these strings.
const std::string kGoodBank =
    "<bank name='B' category='1,2'><instrument name='I'><item version='1.0'>"
    "<file url='u/b.upno' size_kb='1'/></item></instrument></bank>";

// What CatalogueNames gives for kGoodBank; the two must change together. The size is in bytes, so
// size_kb='1' becomes 1024.
const std::string kGoodBankLines[] = {"bank B 1,2", "instrument", "item I||1.0",
                                      "file u/b.upno 1024 "};

// The expected lines for Library(name, kGoodBank), with the type "piano" that Library() writes.
Lines GoodLibrary(const std::string& name)
{
    Lines lines{"lib " + name + " [piano]"};
    lines.insert(lines.end(), std::begin(kGoodBankLines), std::end(kGoodBankLines));
    return lines;
}

// The name and the banks go in unescaped, so a row can put stray text or a wrong element among the
// banks.
std::string Library(const std::string& name, const std::string& banks)
{
    return "<lib name='" + name + "' type='piano'>" + banks + "</lib>";
}

std::string Libraries(const std::string& libraries)
{
    return "<sound_libraries>" + libraries + "</sound_libraries>";
}

// With empty attributes the bank has no category at all, which is accepted and reads as 0,0. Rows
// that pass "" therefore fail because of their content and not because of the category.
std::string Bank(const std::string& attributes, const std::string& content = "")
{
    return "<bank name='X' " + attributes + ">" + content + "</bank>";
}

// Flattens the parts in order; an empty part adds nothing.
Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Given when the text does not split into two numbers: '3', '3,,7' and the empty text. Commas
// after the second number do no harm, so '3,7,' and '3,7,,' still read as 3,7.
const std::string kCategoryMalformed =
    "Bad XML format. bank attribute 'category' malformed. Expected format \"x,y\"";
// Given when the first number is not whole, as in 'x,7' or '3 ,7', or does not fit, as in
// '4294967296,7'. A number that fits in 32 bits but not in 16 is cut instead of refused: 70000 -
// 65536 gives the 4464 of the accepted forms.
const std::string kFirstArg = "Bad XML format. bank attribute 'category' malformed. First arg not integer";
// A blank before a number is accepted but one after it is not, so '3,7 ' ends here while ' 3,7'
// reads as 3,7.
const std::string kSecondArg =
    "Bad XML format. bank attribute 'category' malformed. Second arg not integer";
// One message for several faults: an item whose version is missing or empty, an item child other
// than a file, and a file whose url is missing or empty.
const std::string kInvalidItem = "Bad XML format. Invalid 'item' tag";

// Each bad bank stands between two good libraries, so that the case also shows what is kept.
std::string Between(const std::string& bad)
{
    return Libraries(Library("A", kGoodBank) + Library("M", bad) + Library("Z", kGoodBank));
}

Lines BetweenLines(const Lines& middle)
{
    // The library M keeps its line even when its bank is dropped. The rows pass an empty middle,
    // which states that nothing of the bad bank is left, not even an instrument that was read
    // before the fault.
    return Join({GoodLibrary("A"), {"lib M [piano]"}, middle, GoodLibrary("Z")});
}

// The rows fix how far a fault reaches. A fault within a bank drops that bank, a wrong child of a
// lib drops the library, a wrong child of sound_libraries skips the rest of that element but not a
// later one, and a wrong child of the root ends the reading with what came before it kept. For
// sizes, 2097152 KB is 2147483648 bytes, one more than 31 bits hold, and gives 2147483647; '12abc'
// counts as 12 and gives 12288; -5 and 99999999999 give 0.
const SParseCase kCatalogueCases[] = {
    {"only a date", "", {}, {}},
    {"defaults of every attribute",
     "<sound_libraries><lib><bank><instrument><item version='2.1'><file url='x'/></item>"
     "</instrument></bank></lib></sound_libraries>",
     {},
     {"lib Unknown Library []", "bank Unknown Bank 0,0", "instrument",
      "item Unknown Instrument||2.1", "file x 0 "}},
    {"item name, instrument description and size description",
     "<sound_libraries><lib name='L' type='sample'><bank name='B' category='3,7'>"
     "<instrument name='Inst' description='Desc'><item version='1.0'/>"
     "<item version='1.1' name='Own'><file url='a' size_kb='2' size_description='XL'/>"
     "<file url='b' size_kb='12abc'/></item></instrument></bank></lib></sound_libraries>",
     {},
     {"lib L [sample]", "bank B 3,7", "instrument", "item Inst|Desc|1.0", "item Own|Desc|1.1",
      "file a 2048 XL", "file b 12288 "}},
    {"sizes clamp to 31 bits, never negative",
     "<sound_libraries><lib name='L'><bank name='B'><instrument name='I'><item version='1.0'>"
     "<file url='big' size_kb='2097152'/><file url='neg' size_kb='-5'/>"
     "<file url='huge' size_kb='99999999999'/></item></instrument></bank></lib></sound_libraries>",
     {},
     {"lib L []", "bank B 0,0", "instrument", "item I||1.0", "file big 2147483647 ",
      "file neg 0 ", "file huge 0 "}},
    {"category forms that are accepted",
     Libraries(Library("L", Bank("category=' 3,7'") + Bank("category='3,7,'")
                            + Bank("category='3,7,,'") + Bank("category='70000,1'")
                            + Bank("category='-1,+2'"))),
     {},
     {"lib L [piano]", "bank X 3,7", "bank X 3,7", "bank X 3,7", "bank X 4464,1", "bank X -1,2"}},
    {"category with a single number", Between(Bank("category='3'")), {kCategoryMalformed},
     BetweenLines({})},
    {"category with two commas inside", Between(Bank("category='3,,7'")), {kCategoryMalformed},
     BetweenLines({})},
    {"empty category", Between(Bank("category=''")), {kCategoryMalformed}, BetweenLines({})},
    {"blank after the first number", Between(Bank("category='3 ,7'")), {kFirstArg},
     BetweenLines({})},
    {"letters in the first number", Between(Bank("category='x,7'")), {kFirstArg}, BetweenLines({})},
    {"blank after the second number", Between(Bank("category='3,7 '")), {kSecondArg},
     BetweenLines({})},
    {"first number past 32 bits", Between(Bank("category='4294967296,7'")), {kFirstArg},
     BetweenLines({})},
    {"bank child other than instrument", Between(Bank("", "<item version='1.0'/>")),
     {"Bad XML format expected 'instrument' tag"}, BetweenLines({})},
    {"instrument child other than item drops the whole bank",
     Between(Bank("", "<instrument name='ok'><item version='1.0'/></instrument>"
                      "<instrument><file url='x'/></instrument>")),
     {"Bad XML format. Expected 'item' tag"}, BetweenLines({})},
    {"item without version", Between(Bank("", "<instrument><item name='n'/></instrument>")),
     {kInvalidItem}, BetweenLines({})},
    {"item with an empty version", Between(Bank("", "<instrument><item version=''/></instrument>")),
     {kInvalidItem}, BetweenLines({})},
    {"item child other than file",
     Between(Bank("", "<instrument><item version='1.0'><item version='1.0'/></item></instrument>")),
     {kInvalidItem}, BetweenLines({})},
    {"file without url",
     Between(Bank("", "<instrument><item version='1.0'><file size_kb='1'/></item></instrument>")),
     {kInvalidItem}, BetweenLines({})},
    {"file with an empty url",
     Between(Bank("", "<instrument><item version='1.0'><file url=''/></item></instrument>")),
     {kInvalidItem}, BetweenLines({})},
    {"a bad bank leaves the library's other banks",
     Libraries(Library("L", Bank("category='1'") + kGoodBank)),
     {kCategoryMalformed}, GoodLibrary("L")},
    {"a library whose banks all fail stays, without banks",
     Libraries(Library("L", Bank("category='1'"))), {kCategoryMalformed}, {"lib L [piano]"}},
    {"lib child other than bank discards the library",
     Libraries(Library("A", kGoodBank) + Library("M", kGoodBank + "<instrument/>" + kGoodBank)
               + Library("Z", kGoodBank)),
     {"Bad XML format expected 'bank' tag"}, Join({GoodLibrary("A"), GoodLibrary("Z")})},
    {"sound_libraries child other than lib skips the rest of the element",
     Libraries(Library("A", kGoodBank) + "<bank/>" + Library("Z", kGoodBank))
         + Libraries(Library("N", kGoodBank)),
     {"Bad XML format expected 'lib' tag"}, Join({GoodLibrary("A"), GoodLibrary("N")})},
    {"a comment where elements are expected is an unexpected child",
     Libraries(Library("A", kGoodBank) + "<!-- note -->" + Library("Z", kGoodBank)),
     {"Bad XML format expected 'lib' tag"}, GoodLibrary("A")},
    {"text where elements are expected is an unexpected child",
     Libraries(Library("A", kGoodBank + "stray")), {"Bad XML format expected 'bank' tag"}, {}},
    {"white space between elements is ignored",
     Libraries("\n  " + Library("A", "\n\t" + kGoodBank + "\n") + "  \n"), {}, GoodLibrary("A")},
    {"root child other than the three stops the document",
     Libraries(Library("A", kGoodBank)) + "<other/>" + Libraries(Library("Z", kGoodBank)),
     {"Bad XML format expected 'sound_libraries' tag"}, GoodLibrary("A")},
    {"several faults come in document order, once each",
     Libraries(Library("A", Bank("category='1'") + Bank("category='x,1'"))
               + Library("B", Bank("category='1,y'"))),
     {kCategoryMalformed, kFirstArg, kSecondArg}, {"lib A [piano]", "lib B [piano]"}},
};

class ParseCatalogue : public testing::TestWithParam<SParseCase> {};

TEST_P(ParseCatalogue, GivesTheCatalogueAndMessages)
{
    const SParseCase& c = GetParam();
    CScratchFolder scratch;
    SListData data;
    wxArrayString messages;
    // Faults inside the document do not change the result: it stays LIST_PARSED, and the messages
    // alone tell of them.
    EXPECT_EQ(ReadListFile(scratch.Write("list.xml", ListDocument(c.document)), data, messages),
              LIST_PARSED);
    EXPECT_EQ(MessageTexts(messages), c.messages);
    EXPECT_EQ(CatalogueNames(data), c.catalogue);
    // "d" is ListDocument's default datetime; the date is read even when a fault ends the reading
    // early.
    EXPECT_EQ(data.m_listDate, "d");
}

// Test names from the cases' descriptions.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    // GoogleTest takes only letters, digits and underscores in these names, so "empty category"
    // becomes "empty_category".
    std::string name = info.param.name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SParseCase; without it a failure would print the struct's raw bytes.
void PrintTo(const SParseCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, ParseCatalogue, testing::ValuesIn(kCatalogueCases),
                         CaseName<SParseCase>);

// One row for the sections beside the catalogue. The updates are never empty, because Updates()
// starts with the application's line even when the document names no application.
struct SSectionCase {
    const char* name;
    std::string document;
    Lines messages;
    Lines devices;
    Lines updates;   // first the application's, then the instruments' by id
};

// Ends the supported_devices element it occurs in; entries before the fault stay, and a later
// supported_devices element is still read.
const std::string kDevicesFault = "Bad XML format. 'supported_devices' expected 'piano' or 'sample' tag";
// Reported without dropping the entry: version '5x' is kept as 5, and a missing or empty version
// as -1.
const std::string kVersionFault =
    "Bad XML format. supported_devices item expected valid 'version' attribute";

// Product ids follow the same rule for blanks as categories: '2, 5' gives 2 and 5, but '2 ,5,'
// gives only 5. An update's version is looser and reports nothing: '7x' gives 7, and 'abc' leaves
// the earlier 100 in place while the address of that same app entry is still taken. The program's
// name must match in case. A wrong child anywhere inside applications ends that whole element, so
// apps or instruments after it are not read, while entries before it are kept.
const SSectionCase kSectionCases[] = {
    {"device entries",
     "<supported_devices><piano version='5' supported_devices='12,13'/>"
     "<sample version='4' supported_devices=''/></supported_devices>",
     {}, {"piano 5: 12 13", "sample 4:"}, {"app 0  "}},
    {"product ids: pieces that are not whole are skipped silently",
     "<supported_devices><piano version='5' supported_devices='2,a,5'/>"
     "<piano version='5' supported_devices='2, 5'/><piano version='5' supported_devices='2 ,5,'/>"
     "<piano version='5' supported_devices=',,7'/></supported_devices>",
     {}, {"piano 5: 2 5", "piano 5: 2 5", "piano 5: 5", "piano 5: 7"}, {"app 0  "}},
    {"device version not whole still appends the entry",
     "<supported_devices><piano version='5x' supported_devices='1'/><sample supported_devices='2'/>"
     "<sample version='' supported_devices='3'/></supported_devices>",
     {kVersionFault, kVersionFault, kVersionFault}, {"piano 5: 1", "sample -1: 2", "sample -1: 3"},
     {"app 0  "}},
    {"two supported_devices elements both contribute",
     "<supported_devices><piano version='1'/></supported_devices>"
     "<supported_devices><sample version='2'/></supported_devices>",
     {}, {"piano 1:", "sample 2:"}, {"app 0  "}},
    {"supported_devices child other than piano or sample skips the rest",
     "<supported_devices><piano version='1'/><organ version='2'/><sample version='3'/>"
     "</supported_devices><supported_devices><sample version='4'/></supported_devices>",
     {kDevicesFault}, {"piano 1:", "sample 4:"}, {"app 0  "}},
    {"application and instrument updates",
     "<applications><apps><app name='Other' version='999'/>"
     "<app name='Sorvel' version='914' url_win='w' url_update_history='h'/></apps>"
     "<instruments><instrument id='12' version='150' url_win='a' url_update_history='b'/>"
     "<instrument id='30' version='7x'/></instruments></applications>",
     {}, {}, {"app 914 w h", "12(12) 150 a b", "30(30) 7  "}},
    {"an id named twice keeps the second entry",
     "<applications><instruments><instrument id='12' version='1' url_win='a'/>"
     "<instrument id='12' version='2' url_win='b'/></instruments></applications>",
     {}, {}, {"app 0  ", "12(12) 2 b "}},
    {"only the last instruments element counts",
     "<applications><instruments><instrument id='1' version='1'/></instruments>"
     "<instruments><instrument id='2' version='2'/></instruments></applications>",
     {}, {}, {"app 0  ", "2(2) 2  "}},
    {"the last app naming the program wins; a version without a number keeps the one before",
     "<applications><apps><app name='Sorvel' version='100' url_win='1'/>"
     "<app name='Sorvel' version='abc' url_win='2'/><app name='sorvel' version='300'/></apps>"
     "</applications>",
     {}, {}, {"app 100 2 "}},
    {"applications child other than apps or instruments stops the element",
     "<applications><apps><app name='Sorvel' version='1'/></apps><other/>"
     "<instruments><instrument id='3'/></instruments></applications>",
     {"Bad XML format. 'applications' expected 'apps' or 'instruments' tag"}, {}, {"app 1  "}},
    {"apps child other than app stops the applications element",
     "<applications><apps><app name='Sorvel' version='1'/><x/><app name='Sorvel' version='2'/>"
     "</apps><instruments><instrument id='3'/></instruments></applications>",
     {"Bad XML format. 'apps' expected 'app' tag"}, {}, {"app 1  "}},
    {"instruments child other than instrument keeps the entries before it",
     "<applications><instruments><instrument id='3' version='5'/><app/>"
     "<instrument id='4'/></instruments><apps><app name='Sorvel' version='9'/></apps>"
     "</applications>",
     {"Bad XML format. 'instruments' expected 'instrument' tag"}, {}, {"app 0  ", "3(3) 5  "}},
};

class ParseSections : public testing::TestWithParam<SSectionCase> {};

// The catalogue is not compared here; the rows hold no sound_libraries element.
TEST_P(ParseSections, GivesDevicesUpdatesAndMessages)
{
    const SSectionCase& c = GetParam();
    CScratchFolder scratch;
    SListData data;
    wxArrayString messages;
    EXPECT_EQ(ReadListFile(scratch.Write("list.xml", ListDocument(c.document)), data, messages),
              LIST_PARSED);
    EXPECT_EQ(MessageTexts(messages), c.messages);
    EXPECT_EQ(Devices(data), c.devices);
    EXPECT_EQ(Updates(data), c.updates);
}

void PrintTo(const SSectionCase& c, std::ostream* out) { *out << c.name; }

// The prefix may be the same as for the first table, since the suites' names differ.
INSTANTIATE_TEST_SUITE_P(Cases, ParseSections, testing::ValuesIn(kSectionCases),
                         CaseName<SSectionCase>);

// A reading that gets past the root replaces the catalogue but keeps the update records of
// the earlier reading where the new document has none.
TEST(ReadListFile, KeepsEarlierUpdatesWhereTheDocumentHasNone)
{
    CScratchFolder scratch;
    SListData data;
    wxArrayString messages;
    ReadListFile(scratch.Write("first.xml", ListDocument(
                     Libraries(Library("A", kGoodBank))
                     + "<supported_devices><piano version='1'/></supported_devices>"
                       "<applications><apps><app name='Sorvel' version='5'/></apps><instruments>"
                       "<instrument id='7' version='3'/></instruments></applications>")),
                 data, messages);
    // Makes sure that the first reading filled the data; otherwise the checks for emptiness below
    // would pass without showing anything.
    ASSERT_EQ(data.m_libraries.size(), 1u);
    EXPECT_EQ(ReadListFile(scratch.Write("second.xml", ListDocument("", "new")), data, messages),
              LIST_PARSED);
    EXPECT_TRUE(data.m_libraries.empty());
    EXPECT_TRUE(data.m_supportedDevices.empty());
    EXPECT_EQ(data.m_listDate, "new");
    // Both records come from first.xml, as second.xml has no applications element.
    EXPECT_EQ(Updates(data), (Lines{"app 5  ", "7(7) 3  "}));
    EXPECT_TRUE(messages.empty());
}

// A document that is not a list leaves everything as it was; one the XML loader refuses says
// why in one message.
TEST(ReadListFile, MissingMalformedOrForeignDocumentsChangeNothing)
{
    CScratchFolder scratch;
    SListData data;
    // Marks the data so that a change can be seen. All the rows share it and it is compared after
    // the loop, so a single row that replaced the date or the libraries would show there.
    data.m_listDate = "kept";
    data.m_libraries.resize(1);
    const std::string notRead = "The sound library list cannot be read. ";
    struct SCase {
        const char* what;
        std::string content;
        EListReadResult result;
        std::string message;  // the start of the one message expected; empty: none
    };
    // The elements are never closed, so the document is also malformed, yet the expected message
    // is the one about depth: the loader has to give up at the limit, long before it reaches the
    // end.
    std::string nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<file>";
    // The over-long name is one byte past the limit. The last two rows are well-formed XML and
    // fail only on the root's name, which must match in case; their message comes without the
    // opening that the loader's refusals share.
    const SCase cases[] = {
        {"cut short", "<morvane datetime='x'><sound_libraries>", LIST_NOT_XML,
         notRead + "The document is not well-formed XML: "},
        {"empty", "", LIST_NOT_XML, notRead + "The document is not well-formed XML: "},
        {"200,000 levels", ListDocument(nested), LIST_NOT_XML,
         notRead + "The document's elements are nested deeper than 32 levels (line "},
        {"an over-long attribute",
         ListDocument("<sound_libraries><lib name='" + std::string(Orsk::Util::kMaxXmlTokenBytes + 1, 'n')
                      + "'/></sound_libraries>"),
         LIST_NOT_XML, notRead + "The document holds a name, value, text or comment longer than"},
        {"a document type", "<!DOCTYPE morvane><morvane/>", LIST_NOT_XML,
         notRead + "The document declares a document type"},
        {"another root", "<html><body>Not found</body></html>", LIST_WRONG_ROOT, "Bad XML format"},
        {"a root of other case", "<Morvane datetime='x'/>", LIST_WRONG_ROOT, "Bad XML format"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new array for each row, so that the count below covers this row alone.
        wxArrayString messages;
        EXPECT_EQ(ReadListFile(scratch.Write("list.xml", c.content), data, messages), c.result);
        // An assertion that ends the test, because the next line needs a first message to exist.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].StartsWith(c.message)) << messages[0];
    }
    wxArrayString messages;
    // A missing file has a result of its own and, unlike the refused documents, gives no message.
    EXPECT_EQ(ReadListFile(scratch.Path("missing.xml"), data, messages), LIST_MISSING);
    EXPECT_EQ(data.m_listDate, "kept");
    EXPECT_EQ(data.m_libraries.size(), 1u);
    EXPECT_TRUE(messages.empty());
}

// Just under the XML loader's limits a list still reads: elements the parser never looks at
// nested to the limit, and a name as long as a token may be.
TEST(ReadListFile, AListJustUnderTheLimitsIsRead)
{
    // The 7 are the elements around the nested ones: morvane, sound_libraries, lib, bank,
    // instrument, item and file. With a limit of 32 levels, 25 are left to nest, and the innermost
    // lies exactly on the limit.
    const std::string nested = Sorvel::Test::NestedElements(Orsk::Util::kMaxXmlDepth - 7);
    // Exactly as long as a token may be; one byte more is refused in the test above.
    const std::string name(Orsk::Util::kMaxXmlTokenBytes, 'n');
    CScratchFolder scratch;
    SListData data;
    wxArrayString messages;
    // The nested elements go inside the file element, whose children do not count as faults, so no
    // message is expected.
    const std::string bank = "<bank name='B' category='1,2'><instrument name='I'><item version='1.0'>"
                             "<file url='u/b.upno' size_kb='1'>" + nested + "</file></item></instrument></bank>";
    EXPECT_EQ(ReadListFile(scratch.Write("list.xml", ListDocument(Libraries(Library(name, bank)))), data, messages),
              LIST_PARSED);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(data.m_libraries.size(), 1u);
    EXPECT_EQ(data.m_libraries[0].m_name, name);
    EXPECT_EQ(data.m_libraries[0].m_banks.size(), 1u);
}

TEST(ReadListFile, RefusesAListAboveTheSizeLimitUnread)
{
    CScratchFolder scratch;
    // A small valid list at first; truncate then lengthens it with zero bytes to one byte past the
    // limit.
    const wxString path = scratch.Write("list.xml", ListDocument("", "big"));
    // Sparse: the size is past the limit without the disk holding it.
    ASSERT_EQ(::truncate(path.fn_str(), kMaxListBytes + 1), 0);
    SListData data;
    wxArrayString messages;
    EXPECT_EQ(ReadListFile(path, data, messages), LIST_NOT_XML);
    wxXmlDocument document;
    // The other way of loading a list must keep to the limit too.
    EXPECT_FALSE(LoadListDocument(path, document));
    ASSERT_EQ(::truncate(path.fn_str(), kMaxListBytes), 0);
    EXPECT_EQ(ReadListFile(path, data, messages), LIST_NOT_XML);  // NULs are no XML
}

TEST(ReadListFile, ReadsTheEncodingTheDeclarationNames)
{
    CScratchFolder scratch;
    // In ISO-8859-1 the byte E9 is "é". A hex escape runs on for as long as hex digits follow, and
    // here the "t" and the quote end it.
    const std::string latin1 =
        "<?xml version='1.0' encoding='ISO-8859-1'?><morvane datetime='\xE9t\xE9'/>";
    SListData data;
    wxArrayString messages;
    EXPECT_EQ(ReadListFile(scratch.Write("list.xml", latin1), data, messages), LIST_PARSED);
    // The same text in UTF-8, where "é" is the two bytes C3 A9; it matches only if the declared
    // encoding was used to decode the file.
    EXPECT_EQ(data.m_listDate, wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
}

TEST(LoadListDocument, TakesOnlyWellFormedListsWithTheirRoot)
{
    CScratchFolder scratch;
    // The second row is accepted because only the root's name counts here, although ReadListFile
    // reports such a child. In d.xml the declaration and its line break take 39 of the 50
    // characters, so the text breaks off inside the root's start tag, after "<morvane da".
    const std::pair<wxString, bool> cases[] = {
        {scratch.Write("a.xml", ListDocument("")), true},
        {scratch.Write("b.xml", ListDocument("<other/>")), true},
        {scratch.Write("c.xml", "<html/>"), false},
        {scratch.Write("d.xml", ListDocument("").substr(0, 50)), false},
        {scratch.Write("e.xml", ""), false},
        {scratch.Write("f.xml", "<!DOCTYPE morvane><morvane/>"), false},
        {scratch.Path("missing.xml"), false},
    };
    for (const auto& [path, list] : cases) {
        wxXmlDocument document;
        EXPECT_EQ(LoadListDocument(path, document), list) << path;
        // A refused file must leave the document without a root, so that a caller cannot go on
        // with a tree that was read in part or has a foreign root.
        EXPECT_EQ(document.GetRoot() != nullptr, list) << path;
    }
}

} // namespace
