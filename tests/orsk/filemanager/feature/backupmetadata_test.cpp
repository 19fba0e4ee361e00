/*
 * Checks how a backup's meta.xml is written, loaded and refused, and how paths inside the backup
 * folder are built. Valid and damaged documents mostly derive from one complete text, are written
 * into a scratch folder and then read through CBackupMetaData, BackedUpPartitions or
 * ReadBackupMetaData. The expected numbers and error texts are spelled out here, so a change of
 * format or wording has to be made on both sides. Each test makes its own scratch folder where it
 * needs files, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/feature/backup/backuparchive.h"
#include "orsk/filemanager/feature/backupmeta/backupmetadata.h"
#include "orsk/util/xml/xmlloader.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/xmltext.h"

namespace {

using namespace Orsk::FileManager::Feature;
using Sorvel::Test::CScratchFolder;

// Other cases cut and replace parts of this text by position: the declaration with its line break
// is 39 characters long, which the document type case skips with substr(39). The quoted values 38
// and the first "/>" must stay findable too.
const char* const kComplete =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<backup file_version=\"1\" backup_format_version=\"1\" product_id=\"38\" "
    "product_version=\"254\" product_build=\"1020\" product_content_version=\"5\" "
    "manager_version=\"914\" manager_build=\"77\"/>\n";

// Only product_id carries the quoted 38, so replacing those four characters spoils that attribute
// alone and the expected error can name it.
std::string NotANumber()
{
    std::string text = kComplete;
    return text.replace(text.find("\"38\""), 4, "\"3x8\"");
}

TEST(BackupMetaData, WritesAllEightAttributesInOrder)
{
    CScratchFolder folder;
    // Six numbers go in and eight attributes come out: the writer adds the file version and the
    // backup format version itself, both 1, which is why the expected values begin with 1, 1.
    const SBackupOrigin origin{38, 254, 1020, 5, 914, 77};
    ASSERT_TRUE(WriteBackupMetaData(folder.GetPath(), origin));
    const std::string text = Sorvel::Test::ReadFile(folder.Path("meta.xml"));
    EXPECT_NE(text.find("<backup file_version=\"1\" backup_format_version=\"1\" product_id=\"38\" "
                        "product_version=\"254\" product_build=\"1020\" "
                        "product_content_version=\"5\" manager_version=\"914\" "
                        "manager_build=\"77\"/>"),
              std::string::npos)
        << text;

    CBackupMetaData loaded(folder.Path("meta.xml"));
    ASSERT_TRUE(loaded.Load());
    const int expected[] = {1, 1, 38, 254, 1020, 5, 914, 77};
    for (int i = 0; i < CBackupMetaData::VALUE_COUNT; ++i)
        EXPECT_EQ(loaded.Get(i), expected[i]) << CBackupMetaData::GetAttributeName(i);
}

// The partitions of the instrument, by their numbers, go with the backup: its programs name
// their sounds' partitions by those numbers. An archive of an earlier version names none, and
// one with an unnamed partition none either.
TEST(BackupMetaData, ThePartitionsKeepTheirNumbers)
{
    CScratchFolder folder;
    SBackupOrigin origin{38, 254, 1020, 5, 914, 77};
    // The place in the list is the partition's number. The empty fourth entry has to survive the
    // round trip, or "Program" would move from number 4 to 3.
    origin.partitions = {"Piano (Native)", "Piano", "Samp Lib", "", "Program"};
    ASSERT_TRUE(WriteBackupMetaData(folder.GetPath(), origin));
    EXPECT_EQ(BackedUpPartitions(folder.GetPath()), origin.partitions);
    CBackupMetaData loaded(folder.Path("meta.xml"));
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.Get(CBackupMetaData::MANAGER_BUILD), 77);

    struct SCase {
        const char* name;
        std::string text;
    };
    // Neither document is an error: both load, but give an empty list. A single partition element
    // without a name attribute discards the named "Piano" beside it as well, since a list with a
    // gap could not be trusted for its numbers.
    const SCase cases[] = {
        {"an earlier archive", kComplete},
        {"a partition without a name",
         std::string(kComplete).replace(std::string(kComplete).find("/>"), 2,
                                        "><partition name=\"Piano\"/><partition/></backup>")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("meta.xml", c.text);
        CBackupMetaData document(folder.Path("meta.xml"));
        EXPECT_TRUE(document.Load()) << document.GetError();
        EXPECT_TRUE(document.GetPartitions().empty());
        EXPECT_TRUE(BackedUpPartitions(folder.GetPath()).empty());
    }
    EXPECT_TRUE(BackedUpPartitions(folder.Path("nowhere")).empty());
}

TEST(BackupMetaData, NothingIsSetBeforeLoading)
{
    CBackupMetaData document("/nowhere/meta.xml");
    // The range goes one past each end on purpose: -1 and VALUE_COUNT are no valid indexes and
    // must give -1 just like a value not yet loaded.
    for (int i = -1; i <= CBackupMetaData::VALUE_COUNT; ++i)
        EXPECT_EQ(document.Get(i), -1);
    EXPECT_FALSE(document.Load());
}

// Every refusal says why; hostile nesting and sizes are refused before any tree is built,
// while a document just under those limits still loads.
TEST(BackupMetaData, LoadsOnlyCompleteBackupDocuments)
{
    struct SCase {
        const char* name;
        std::string content;
        std::string error;  // its start; empty: the document loads
    };
    const std::string attributes[] = {
        "file_version=\"1\"",       "backup_format_version=\"1\"",
        "product_id=\"38\"",        "product_version=\"254\"",
        "product_build=\"1020\"",   "product_content_version=\"5\"",
        "manager_version=\"914\"",  "manager_build=\"77\"",
    };
    // Builds a document without the attribute at index skip; -1 leaves none out. Extra text lands
    // inside the root's start tag, and children turn the self-closing root into one with an end
    // tag.
    auto document = [&](const std::string& root, const std::string& extra, int skip,
                        const std::string& children = "") {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root;
        for (int i = 7; i >= 0; --i)  // reversed: the order does not matter
            if (i != skip)
                text += " " + attributes[i];
        return text + extra + (children.empty() ? "/>" : ">" + children + "</" + root + ">");
    };
    // Exactly as long as a token may be: the case with this value loads, and the one with a single
    // "v" more is refused. The nesting case leaves one level for the root element itself.
    const std::string value(Orsk::Util::kMaxXmlTokenBytes, 'v');
    // Errors are compared by their start only, so the texts that go on with a limit or a parser's
    // detail need no exact ending here. The binary case passes its length, 9, because the text
    // begins with a null byte and would otherwise end up empty.
    const SCase cases[] = {
        {"written order", kComplete, ""},
        {"other order", document("backup", "", -1), ""},
        {"just under the limits", document("backup", " note=\"" + value + "\"", -1,
                                           Sorvel::Test::NestedElements(Orsk::Util::kMaxXmlDepth - 1)), ""},
        {"missing manager_build", document("backup", "", 7),
         "The attribute \"manager_build\" is missing or not a number."},
        {"missing file_version", document("backup", "", 0),
         "The attribute \"file_version\" is missing or not a number."},
        {"file version 2",
         "<backup file_version=\"2\" backup_format_version=\"1\" product_id=\"38\" "
         "product_version=\"254\" product_build=\"1020\" product_content_version=\"5\" "
         "manager_version=\"914\" manager_build=\"77\"/>",
         "The file version 2 is not supported."},
        {"other root", document("bundle", "", -1), "The root element is not \"backup\"."},
        {"not a number", NotANumber(), "The attribute \"product_id\" is missing or not a number."},
        {"malformed", "<backup file_version=\"1\"", "The document is not well-formed XML"},
        {"empty", "", "The document is not well-formed XML"},
        {"binary", std::string("\x00\xff\xfe<backup", 9), "The document is not well-formed XML"},
        {"200,000 levels", document("backup", "", -1, Sorvel::Test::NestedElements(200000)),
         "The document's elements are nested deeper than"},
        {"an over-long value", document("backup", " note=\"" + value + "v\"", -1),
         "The document holds a name, value, text or comment longer than"},
        {"a document type", "<!DOCTYPE backup>" + std::string(kComplete).substr(39),
         "The document declares a document type"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CScratchFolder folder;
        const wxString path = folder.Write("meta.xml", c.content);
        CBackupMetaData loaded(path);
        EXPECT_EQ(loaded.Load(), c.error.empty());
        EXPECT_TRUE(c.error.empty() ? loaded.GetError().empty() : loaded.GetError().StartsWith(c.error))
            << loaded.GetError();
    }
}

TEST(BackupMetaData, FileVersionTwoStillReadsEveryValue)
{
    CScratchFolder folder;
    std::string content = kComplete;
    // The search cannot hit backup_format_version, which does not contain "file_version". Load has
    // to refuse the document for its version yet keep the values it read, so that a caller can
    // still look at them.
    content.replace(content.find("file_version=\"1\""), 16, "file_version=\"2\"");
    CBackupMetaData loaded(folder.Write("meta.xml", content));
    EXPECT_FALSE(loaded.Load());
    EXPECT_EQ(loaded.Get(CBackupMetaData::FILE_VERSION), 2);
    EXPECT_EQ(loaded.Get(CBackupMetaData::MANAGER_BUILD), 77);
}

TEST(BackupMetaData, RestoreReadsTheContentVersion)
{
    struct SCase {
        const char* name;
        const char* content;  // null: no meta.xml
        EBackupMetaResult result;
        int contentVersion;
    };
    const SCase cases[] = {
        {"no meta document", nullptr, BACKUP_META_OK, 0},
        {"complete", kComplete, BACKUP_META_OK, 5},
        {"damaged", "<backup", BACKUP_META_UNREADABLE, 0},
        {"format 2",
         "<backup file_version=\"1\" backup_format_version=\"2\" product_id=\"38\" "
         "product_version=\"254\" product_build=\"1020\" product_content_version=\"5\" "
         "manager_version=\"914\" manager_build=\"77\"/>",
         BACKUP_META_FORMAT_NOT_SUPPORTED, 0},
    };
    for (const SCase& c : cases) {
        CScratchFolder folder;
        if (c.content != nullptr)
            folder.Write("meta.xml", c.content);
        // Starts at a value no case expects, so a result of 0 proves that ReadBackupMetaData set
        // it, on the failing paths too.
        int contentVersion = -5;
        EXPECT_EQ(ReadBackupMetaData(folder.GetPath(), &contentVersion), c.result) << c.name;
        EXPECT_EQ(contentVersion, c.contentVersion) << c.name;
    }
}

TEST(BackupArchive, FilePathsStayInsideTheBackupFolder)
{
    CScratchFolder folder;
    const wxString root = folder.GetPath();
    EXPECT_EQ(GetBackupFilePath(root, "Piano", "EPiano1", "Wurli", "upno", false),
              root + "/Piano/EPiano1/Wurli.upno");
    EXPECT_EQ(GetBackupFilePath(root, "Program", "Bank A", "", "ub3f", false),
              root + "/Program/Bank A/Unnamed.ub3f");
    // Separators inside a part become underscores, so "../.." turns into the harmless single name
    // ".._..", and a part that is just ".." becomes "__". No part can then climb out of the root.
    EXPECT_EQ(GetBackupFilePath(root, "..", "../..", "../x", "ub3f", false),
              root + "/__/.._../.._x.ub3f");
}

TEST(BackupArchive, DuplicateNamesGetACopySuffix)
{
    CScratchFolder folder;
    const wxString first = GetBackupFilePath(folder.GetPath(), "Samp Lib", "Bank 1", "Pad", "usmp", true);
    EXPECT_EQ(first, folder.Path("Samp Lib/Bank 1/Pad.usmp"));
    // The suffix depends on the file being there: the first call found the name free. With the
    // last argument false the plain path comes back although the file exists.
    folder.Write("Samp Lib/Bank 1/Pad.usmp", "one");
    EXPECT_EQ(GetBackupFilePath(folder.GetPath(), "Samp Lib", "Bank 1", "Pad", "usmp", true),
              folder.Path("Samp Lib/Bank 1/Pad#1.usmp"));
    EXPECT_EQ(GetBackupFilePath(folder.GetPath(), "Samp Lib", "Bank 1", "Pad", "usmp", false),
              first);
}

} // namespace
