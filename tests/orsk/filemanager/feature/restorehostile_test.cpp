// Restore archives that no backup of the connected instrument makes: each is refused before
// the first request that changes the instrument, with a box that names the reason, and
// leaves the instrument and the user's folders as they were.
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/shellcommand.h"

namespace {

using Sorvel::Test::CBackupSession;
using Sorvel::Test::Quoted;
using Sorvel::Test::RunShell;
using Sorvel::Test::SShellRun;
using testing::HasSubstr;

// Every file below the folder, with its size: what a look at the user's disk shows.
std::set<std::string> FilesBelow(const wxString& folder)
{
    wxArrayString paths;
    wxDir::GetAllFiles(folder, &paths, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    std::set<std::string> files;
    for (const wxString& path : paths)
        files.insert(path.ToStdString() + " " + std::to_string(wxFileName::GetSize(path).GetValue()));
    return files;
}

// The Python statement that copies the archive with its meta document replaced by the bytes
// the expression gives.
std::string WithMeta(const std::string& expression)
{
    return "for i in src.infolist():\n"
           "    d = src.read(i)\n"
           "    if i.filename == \"meta.xml\": d = " +
           expression +
           "\n"
           "    out.writestr(i, d)\n";
}

struct SHostileCase {
    const char* name;
    // A Python statement over the zip "src" it reads and the zip "out" it writes.
    std::string rewrite;
    const char* reason;  // in the box's text
    bool namesArchive;   // the box names the archive's file
    // The status: an archive that unpacked and is refused says why.
    const char* status = "Restore failed: Archive extraction error";
};

class RestoreHostileArchive : public testing::Test, public CBackupSession {
protected:
    // Makes each archive from a backup of the instrument and restores it: refused, with the
    // reason in a box, the instrument and the user's folder as they were.
    void ExpectRefused(const std::vector<SHostileCase>& cases)
    {
        Start("brallo4");
        Orsk::FileSystem::MakeDir(m_scratch.Path("backups"));
        const wxString archive = m_scratch.Path("backups/A." + Extension());
        ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
        for (const SHostileCase& c : cases) {
            SCOPED_TRACE(c.name);
            const wxString hostile = m_scratch.Path(std::string("backups/") + c.name + "." + Extension().ToStdString());
            const SShellRun made = RunShell(std::string("python3 -c 'import sys, zipfile\n"
                                                        "src = zipfile.ZipFile(sys.argv[1]); out = zipfile.ZipFile(sys.argv[2], \"w\"); q = chr(34).encode()\n") +
                                            c.rewrite + "out.close()' " + Quoted(archive) + " " + Quoted(hostile));
            ASSERT_EQ(made.status, 0) << made.output;
            const std::set<std::string> instrument = Described(*m_device);
            const std::set<std::string> disk = FilesBelow(m_scratch.Path("backups"));
            const size_t boxes = m_prompt.GetMessages().size();
            EXPECT_EQ(RunRestore(hostile, "Archive Error"), c.status);
            ASSERT_FALSE(m_window.m_featurePercents.empty());
            EXPECT_EQ(m_window.m_featurePercents.back(), 0) << "the bar stays where the refused run left it";
            ASSERT_EQ(m_prompt.GetMessages().size(), boxes + 1);
            EXPECT_THAT(m_prompt.GetMessages().back().text.ToStdString(), HasSubstr(c.reason));
            if (c.namesArchive) {
                EXPECT_THAT(m_prompt.GetMessages().back().text.ToStdString(),
                            HasSubstr(std::string(c.name) + "." + Extension().ToStdString()));
            }
            EXPECT_EQ(Described(*m_device), instrument);
            EXPECT_EQ(FilesBelow(m_scratch.Path("backups")), disk);
        }
    }
};

TEST_F(RestoreHostileArchive, IsRefusedNamingTheReasonWithInstrumentAndDiskUntouched)
{
    const SHostileCase cases[] = {
        {"AnotherProduct",
         "for i in src.infolist():\n"
         "    d = src.read(i)\n"
         "    if i.filename == \"meta.xml\": d = d.replace(b\"product_id=\" + q + b\"46\", b\"product_id=\" + q + b\"33\")\n"
         "    out.writestr(i, d)\n",
         "made on a Ulvo Brallo 2, restoring it into a Ulvo Brallo 4 is not supported", false,
         "Restore failed: The backup archive was made on a Ulvo Brallo 2"},
        {"UnknownProduct",
         "for i in src.infolist():\n"
         "    d = src.read(i)\n"
         "    if i.filename == \"meta.xml\": d = d.replace(b\"product_id=\" + q + b\"46\", b\"product_id=\" + q + b\"999\")\n"
         "    out.writestr(i, d)\n",
         "made on a unknown Ulvo instrument", false,
         "Restore failed: The backup archive was made on a unknown Ulvo instrument"},
        {"MoreFilesThanPlaces",
         "for i in src.infolist(): out.writestr(i, src.read(i))\n"
         "for n in range(5000): out.writestr(\"Program/A/Copy %d.ub4p\" % n, b\"x\")\n",
         "files, more than the", false},
    };
    ExpectRefused({std::begin(cases), std::end(cases)});
}

// A meta document the program cannot read: the box names the archive and says why.
TEST_F(RestoreHostileArchive, WithMetaDataItCannotReadIsRefusedNamingTheArchiveAndTheReason)
{
    const SHostileCase cases[] = {
        {"MetaNotXml", WithMeta("b\"this is no XML\""),
         "cannot be used: its meta data (meta.xml) cannot be read.\n\nThe document is not well-formed", true},
        {"MetaDocumentType", WithMeta("d.replace(b\"<backup\", b\"<!DOCTYPE backup>\\n<backup\", 1)"),
         "cannot be used: its meta data (meta.xml) cannot be read.\n\nThe document declares a "
         "document type", true},
        {"MetaDeep", WithMeta("d.replace(b\"/>\", b\">\" + b\"<a>\" * 100000 + b\"</a>\" * 100000 + b\"</backup>\")"),
         "cannot be used: its meta data (meta.xml) cannot be read.\n\nThe document's elements are nested deeper than",
         true},
        {"MetaHugeNumber",
         WithMeta("d.replace(b\"product_id=\" + q + b\"46\", b\"product_id=\" + q + b\"100000000000000000000\")"),
         "cannot be used: its meta data (meta.xml) cannot be read.\n\nThe attribute "
         "\"product_id\" is missing or not a number.", true},
        {"MetaFormat2",
         WithMeta("d.replace(b\"backup_format_version=\" + q + b\"1\", b\"backup_format_version=\" + q + b\"2\")"),
         "cannot be used: its meta data (meta.xml) cannot be read.\n\nThe backup format version 2 "
         "is not supported.", true},
    };
    ExpectRefused({std::begin(cases), std::end(cases)});
}

// An archive whose program bears a name longer than the instrument takes, in place of the
// instrument's program at that place: the restore refuses it before the program it would
// replace is deleted, naming the file, and the instrument keeps what it held.
TEST_F(RestoreHostileArchive, WithANameTheInstrumentDoesNotTakeIsRefusedBeforeAnyDelete)
{
    Start("brallo4");
    Orsk::FileSystem::MakeDir(m_scratch.Path("backups"));
    const wxString archive = m_scratch.Path("backups/A." + Extension());
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    const std::string longName = "A Name Far Longer Than Any Program Takes";
    const wxString hostile = m_scratch.Path("backups/LongName." + Extension());
    const SShellRun made = RunShell(
        "python3 -c 'import sys, zipfile\n"
        "src = zipfile.ZipFile(sys.argv[1]); out = zipfile.ZipFile(sys.argv[2], \"w\"); done = False\n"
        "for i in src.infolist():\n"
        "    n = i.filename\n"
        "    if not done and n.startswith(\"Program/\") and not n.endswith(\"/\"):\n"
        "        n = n.rsplit(\"/\", 1)[0] + \"/" + longName + ".\" + n.rsplit(\".\", 1)[1]; done = True\n"
        "    out.writestr(zipfile.ZipInfo(n, i.date_time), src.read(i))\n"
        "out.close()' " + Quoted(archive) + " " + Quoted(hostile));
    ASSERT_EQ(made.status, 0) << made.output;
    const std::set<std::string> instrument = Described(*m_device);
    const size_t boxes = m_prompt.GetMessages().size();
    EXPECT_EQ(RunRestore(hostile, "Restore Failed"),
              "Restore failed: A file of the backup has a name the instrument does not take");
    ASSERT_EQ(m_prompt.GetMessages().size(), boxes + 1);
    const std::string box = m_prompt.GetMessages().back().text.ToStdString();
    EXPECT_THAT(box, HasSubstr("\"" + longName + "\" is longer than the 16 characters"));
    ASSERT_FALSE(m_window.m_featurePercents.empty());
    EXPECT_EQ(m_window.m_featurePercents.back(), 0) << "the bar stays where the refused run left it";
    EXPECT_THAT(box, HasSubstr("Nothing was changed on the instrument."));
    EXPECT_EQ(Described(*m_device), instrument);
}

} // namespace
