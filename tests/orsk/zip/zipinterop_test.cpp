/*
 * Checks the zip code against foreign tools in both directions. CreateOurs packs a small tree,
 * which unzip and Python's zipfile then have to accept; in the last test Python writes two
 * archives and CZipArchive has to extract them. A test whose tool is not installed is skipped and
 * does not fail.
 */
#include <gtest/gtest.h>
#include <string>
#include <wx/datetime.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/zip/ziparchive.h"
#include "tests/orsk/zip/zipprogress.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/shellcommand.h"

using namespace Orsk::Zip;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::CZipProgress;
using Sorvel::Test::HasTool;
using Sorvel::Test::Quoted;
using Sorvel::Test::ReadFile;
using Sorvel::Test::RunShell;

namespace {

const std::string kName = "Samp Lib/\xC3\xA9t\xC3\xA9.usmp";

// An archive of ours with a nested folder, a name beyond ASCII, an empty and a large file.
wxString CreateOurs(const CScratchFolder& scratch)
{
    // The order matters: the times below are set by index, files[0] being the odd second and
    // files[1] the even one.
    wxArrayString files;
    files.Add(scratch.Write("src/Piano/Grand.upno", "grand"));
    files.Add(scratch.Write("src/" + wxString::FromUTF8(kName), "ete"));
    files.Add(scratch.Write("src/empty.bin", ""));
    files.Add(scratch.Write("src/large.bin", std::string(150000, 'L')));
    const wxDateTime odd(1, wxDateTime::Jan, 2020, 12, 0, 5);
    const wxDateTime even(1, wxDateTime::Jan, 2020, 12, 0, 6);
    Orsk::FileSystem::SetFileTimes(files[0], odd, odd, odd);
    Orsk::FileSystem::SetFileTimes(files[1], even, even, even);
    // Beyond the zip format's years on both sides.
    const wxDateTime late(1, wxDateTime::Jun, 2040, 12, 0, 0);
    // The format's year is counted from 1980 in 7 bits, up to 2107. So 2040 comes back unchanged
    // in PythonReadsOurArchive, while 1970 is raised to the first moment that can be written,
    // 1980-01-01 00:00:00.
    const wxDateTime early(2, wxDateTime::Jan, 1970, 12, 0, 0);
    Orsk::FileSystem::SetFileTimes(files[2], late, late, late);
    Orsk::FileSystem::SetFileTimes(files[3], early, early, early);
    CZipProgress progress;
    CZipArchive archive(scratch.Path("ours.zip"), &progress);
    // The second argument is the folder that entry names are relative to: src/Piano/Grand.upno is
    // stored as Piano/Grand.upno. EXPECT is used because ASSERT cannot return from a function that
    // has a result.
    EXPECT_EQ(archive.Create(files, scratch.Path("src")), CZipArchive::Result_Done) << archive.GetErrorDetail();
    return scratch.Path("ours.zip");
}

} // namespace

TEST(ZipInterop, UnzipTestsOurArchiveWithoutComplaint)
{
    if (!HasTool("unzip"))
        GTEST_SKIP() << "unzip is not installed (scripts/install-deps adds it)";
    CScratchFolder scratch;
    const wxString archive = CreateOurs(scratch);
    // The UTF-8 locale lets unzip handle the accented name whatever the machine's own locale is.
    const auto run = RunShell("LC_ALL=C.UTF-8 unzip -t " + Quoted(archive));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("No errors detected"), std::string::npos) << run.output;
    // The exit status alone is not relied on: the output must also be free of warnings and of
    // complaints that a local header differs from the directory.
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("mismatch"), std::string::npos) << run.output;
}

TEST(ZipInterop, PythonReadsOurArchive)
{
    if (!HasTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    CScratchFolder scratch;
    const wxString archive = CreateOurs(scratch);
    // The script is passed to the shell between double quotes, so it may use only single quotes
    // itself, and no dollar signs or backticks. testzip returns None when the checksums of all
    // entries are right.
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist():\n"
        "    print(i.filename, i.compress_type, i.file_size, i.extra.decode(), '%04d-%02d-%02d %02d:%02d:%02d' % i.date_time)\n"
        "assert z.read('Piano/Grand.upno') == b'grand'\n";
    const auto run = RunShell("python3 -c \"" + script + "\" " + Quoted(archive));
    ASSERT_EQ(run.status, 0) << run.output;
    // The fields are name, method (0, stored), size, extra field and time. Second 5 is stored as
    // 4, and the extra field "1" carries the lost second; entries with an even second have "0".
    EXPECT_NE(run.output.find("Piano/Grand.upno 0 5 1 2020-01-01 12:00:04"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("empty.bin 0 0 0 2040-06-01 12:00:00"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("large.bin 0 150000 0 1980-01-01 00:00:00"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(kName + " 0 3 0"), std::string::npos) << run.output;
}

TEST(ZipInterop, WeReadPythonArchives)
{
    if (!HasTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    CScratchFolder scratch;
    // Deflated and stored entries, a folder entry, a name beyond ASCII, and a Zip64 archive.
    const std::string script =
        "import sys, zipfile\n"
        "for path, zip64 in ((sys.argv[1], False), (sys.argv[2], True)):\n"
        "    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "        z.writestr('folder/', b'')\n"
        "        z.writestr(zipfile.ZipInfo('folder/deflated.txt', (2021, 6, 7, 8, 9, 10)), b'abc' * 50000)\n"
        "        z.writestr('stored.bin', bytes(range(256)) * 300, zipfile.ZIP_STORED)\n"
        "        z.writestr('\\u00e9t\\u00e9.txt', b'ete')\n"
        "        z.writestr('empty', b'')\n"
        "        with z.open('big.bin', 'w', force_zip64=zip64) as f:\n"
        "            f.write(b'z' * 70000)\n";
    // The shell leaves a backslash before u alone within double quotes, so Python receives the
    // escape and decodes the accented letter itself.
    const auto run = RunShell("python3 -c \"" + script + "\" " + Quoted(scratch.Path("py.zip")) + " "
                         + Quoted(scratch.Path("py64.zip")));
    ASSERT_EQ(run.status, 0) << run.output;

    // The same 76,800 bytes as in the script: all 256 byte values, 300 times over, so that any
    // text conversion on the way would show.
    std::string stored;
    for (int i = 0; i < 300; ++i)
        for (int c = 0; c < 256; ++c)
            stored += char(c);
    // Both archives hold the same files; in the second, big.bin is written with Zip64 fields
    // although its 70,000 bytes do not need them.
    for (const char* name : {"py.zip", "py64.zip"}) {
        CZipProgress progress;
        CZipArchive archive(scratch.Path(name), &progress);
        const wxString out = scratch.Path(wxString(name) + ".out");
        ASSERT_EQ(archive.Extract(out), CZipArchive::Result_Done) << name << ": " << archive.GetErrorDetail();
        EXPECT_TRUE(progress.IsSteady());
        std::string abc;
        for (int i = 0; i < 50000; ++i)
            abc += "abc";
        EXPECT_EQ(ReadFile(out + "/folder/deflated.txt"), abc) << name;
        EXPECT_EQ(ReadFile(out + "/stored.bin"), stored) << name;
        EXPECT_EQ(ReadFile(out + "/" + wxString::FromUTF8("\xC3\xA9t\xC3\xA9.txt")), "ete") << name;
        EXPECT_TRUE(Orsk::FileSystem::FileExists(out + "/empty")) << name;
        EXPECT_EQ(ReadFile(out + "/big.bin"), std::string(70000, 'z')) << name;
        // Python adds no marker for odd seconds, so the script uses an even one, 10, which the
        // format keeps exactly.
        EXPECT_EQ(Orsk::FileSystem::GetModificationTime(out + "/folder/deflated.txt"),
                  wxDateTime(7, wxDateTime::Jun, 2021, 8, 9, 10)) << name;
    }
}
