/*
 * Extracts archives made by CZipBuilder, or cut from its bytes, and checks the result, the error
 * detail and what is on disk afterwards. Most tests go through ExtractBuilt; those that need raw
 * bytes, a free-space probe or an existing destination set up CZipArchive themselves. Each case
 * gets its own scratch folder, so that nothing left by one can hide a fault in the next.
 */
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/datetime.h>
#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/zip/extractbudget.h"
#include "orsk/zip/ziparchive.h"
#include "tests/orsk/zip/zipbuilder.h"
#include "tests/orsk/zip/zipprogress.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Zip;
using Orsk::FileSystem::GetModificationTime;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::CZipBuilder;
using Sorvel::Test::CZipProgress;
using Sorvel::Test::ReadFile;

namespace {

// The detail is kept beside the result because the archive that gave it is gone when ExtractBuilt
// returns.
struct SOutcome {
    CZipArchive::EResult result;
    wxString detail;
};

SOutcome ExtractBuilt(const CScratchFolder& scratch, const CZipBuilder& builder)
{
    builder.WriteTo(scratch.Path("in.zip").utf8_string());
    CZipProgress progress;
    CZipArchive archive(scratch.Path("in.zip"), &progress);
    // The destination lies two levels down, so that a name which climbs out still lands in the
    // scratch folder, where List shows it: "../evil.txt" would appear in dest, "../../evil.txt"
    // beside in.zip.
    const CZipArchive::EResult result = archive.Extract(scratch.Path("dest/inner"));
    return {result, archive.GetErrorDetail()};
}

} // namespace

TEST(ZipExtract, HostileNamesAreRefusedAndNothingIsWritten)
{
    // Climbing names, also with backslashes, absolute paths and drive letters. "a/../../evil.txt"
    // goes down one level and up two; "ok/.." comes out at the destination itself, which is
    // refused as well.
    const char* hostile[] = {
        "../evil.txt", "../../evil.txt", "a/../../evil.txt", "..\\evil.txt", "ok/..",
        "/tmp/evil.txt", "\\evil.txt", "C:/evil.txt", "c:evil.txt",
    };
    for (const char* name : hostile) {
        CScratchFolder scratch;
        CZipBuilder builder;
        // The good entry comes first: an extractor that checked each name just before writing it
        // would already have written this one.
        builder.Add("good.txt", "good");
        builder.Add(name, "evil");
        const SOutcome outcome = ExtractBuilt(scratch, builder);
        EXPECT_EQ(outcome.result, CZipArchive::Result_Failed) << name;
        EXPECT_TRUE(outcome.detail.Contains("outside the destination")) << outcome.detail;
        // Only the archive itself: not even the good entry or the destination was written.
        EXPECT_EQ(scratch.List(), std::vector<std::string>{"in.zip"}) << name;
    }
}

// A link or a repeated entry would leave a file of the archive out (or one in place of the
// other) without a word: the whole archive is refused and nothing is written.
TEST(ZipExtract, LinkAndRepeatedEntriesAreRefused)
{
    struct SCase {
        const char* what;
        bool link;
        const char* second;
        const char* expected;
    };
    // "./file.txt" differs from "file.txt" as a string but means the same file, so repeats have to
    // be looked for among the cleaned names.
    const SCase cases[] = {
        {"link", true, "link", "is a link"},
        {"repeat", false, "file.txt", "twice"},
        {"repeat after cleaning", false, "./file.txt", "twice"},
    };
    for (const SCase& c : cases) {
        CScratchFolder scratch;
        CZipBuilder builder;
        CZipBuilder::SEntry folder{"folder/", ""};
        // The Unix mode sits in the upper 16 bits of the external attributes: 04 in front marks a
        // folder, 012 a symbolic link.
        folder.externalAttributes = 040755u << 16;
        builder.Add(folder);
        builder.Add("file.txt", "content");
        // The data of a link entry is its target, here a path outside the destination; for the
        // repeated entries it is plain content.
        CZipBuilder::SEntry second{c.second, "../../outside"};
        if (c.link)
            second.externalAttributes = 0120777u << 16;
        builder.Add(second);
        const SOutcome outcome = ExtractBuilt(scratch, builder);
        EXPECT_EQ(outcome.result, CZipArchive::Result_Failed) << c.what;
        EXPECT_TRUE(outcome.detail.Contains(c.expected)) << outcome.detail;
        EXPECT_EQ(scratch.List(), std::vector<std::string>{"in.zip"}) << c.what;
    }
}

// The expected tree has no dest/inner/folder/. List does show empty folders, as
// EmptyArchiveMakesOnlyTheDestination relies on, so a folder entry with no file below it succeeds
// but makes nothing on disk.
TEST(ZipExtract, FolderEntriesAreMadeWithTheFiles)
{
    CScratchFolder scratch;
    CZipBuilder builder;
    builder.Add("file.txt", "content");
    CZipBuilder::SEntry folder{"folder/", ""};
    folder.externalAttributes = 040755u << 16;
    builder.Add(folder);
    ASSERT_EQ(ExtractBuilt(scratch, builder).result, CZipArchive::Result_Done);
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"dest/", "dest/inner/", "dest/inner/file.txt", "in.zip"}));
}

// A link already in the destination must not carry an entry elsewhere: into a folder it
// points to, or onto a file it points to.
TEST(ZipExtract, NeverWritesThroughALinkInTheDestination)
{
    const struct {
        const char* link;     // below dest/inner
        const char* target;   // below the scratch folder
        const char* entry;
    } cases[] = {
        {"link", "elsewhere", "link/x.txt"},
        {"sub/link", "elsewhere", "sub/link/deeper/x.txt"},
        {"file.txt", "elsewhere/victim.txt", "file.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        CScratchFolder scratch;
        // Also makes the folder "elsewhere" that the first two links point to; the third points to
        // the file itself.
        scratch.Write("elsewhere/victim.txt", "untouched");
        // symlink does not create missing folders, so the link's parent, dest/inner or
        // dest/inner/sub, has to exist first.
        ASSERT_TRUE(Orsk::FileSystem::MakeDir(wxFileName(scratch.Path(wxString("dest/inner/") + c.link)).GetPath()));
        ASSERT_EQ(::symlink(scratch.Path(c.target).fn_str(), scratch.Path(wxString("dest/inner/") + c.link).fn_str()), 0);
        CZipBuilder builder;
        builder.Add("good.txt", "good");
        builder.Add(c.entry, "evil");
        const SOutcome outcome = ExtractBuilt(scratch, builder);
        EXPECT_EQ(outcome.result, CZipArchive::Result_Failed);
        EXPECT_TRUE(outcome.detail.Contains("through the link")) << outcome.detail;
        EXPECT_EQ(ReadFile(scratch.Path("elsewhere/victim.txt")), "untouched");
        // Where "link/x.txt" would end up if the link were followed.
        EXPECT_FALSE(Orsk::FileSystem::FileExists(scratch.Path("elsewhere/x.txt")));
        // This entry precedes the bad one, so its absence shows that the links are looked for
        // before the first file is put in place.
        EXPECT_FALSE(Orsk::FileSystem::FileExists(scratch.Path("dest/inner/good.txt"))) << "nothing extracted";
    }
}

TEST(ZipExtract, NamesAreDecodedByTheirFlag)
{
    CScratchFolder scratch;
    CZipBuilder builder;
    CZipBuilder::SEntry flagged{"\xC3\xA9t\xC3\xA9-utf8.txt", "1"};
    // Bit 11 of the flags says the name is UTF-8. Without it the name is read as code page 437, in
    // which byte 0x82 is the same accented e, so both files end up with equal letters on disk.
    flagged.flags = 0x0800;
    builder.Add(flagged);
    builder.Add("\x82t\x82-cp437.txt", "2");
    ASSERT_EQ(ExtractBuilt(scratch, builder).result, CZipArchive::Result_Done);
    EXPECT_EQ(ReadFile(scratch.Path(wxString::FromUTF8("dest/inner/\xC3\xA9t\xC3\xA9-utf8.txt"))), "1");
    EXPECT_EQ(ReadFile(scratch.Path(wxString::FromUTF8("dest/inner/\xC3\xA9t\xC3\xA9-cp437.txt"))), "2");
}

// The bytes FF and FE occur nowhere in valid UTF-8, although the flag promises it. The archive is
// refused as a whole, before the destination is made, rather than unpacked under a guessed name.
TEST(ZipExtract, BrokenUtf8NameIsRefused)
{
    CScratchFolder scratch;
    CZipBuilder builder;
    CZipBuilder::SEntry entry{"\xFF\xFE.txt", "x"};
    entry.flags = 0x0800;
    builder.Add(entry);
    EXPECT_EQ(ExtractBuilt(scratch, builder).result, CZipArchive::Result_Failed);
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"in.zip"});
}

// A zip time counts in steps of two seconds, so the builder's 12:00:04 may stand for second 4 or
// 5. An extra field that is just "1", or has a lone "1" after its regular records, adds the
// missing second; "0", "2", "11" and an empty field add nothing.
TEST(ZipExtract, TimeMarkerCorrectsOnlyASingleOne)
{
    struct SCase {
        const char* extra;
        int second;
    };
    const SCase cases[] = {
        {"1", 5},
        {"0", 4},
        {"", 4},
        {"11", 4},
        {"2", 4},
        {"\x01\x00\x00\x00" "1", 5},   // an empty extra record, then the marker
    };
    for (const SCase& c : cases) {
        CScratchFolder scratch;
        CZipBuilder builder;
        CZipBuilder::SEntry entry{"f.txt", "x"};
        // The last case contains zero bytes, at which strlen would stop after one character, so
        // its length of 5 is given by hand. For the empty string c.extra[0] is the terminating
        // zero, which takes the strlen branch.
        entry.extra = std::string(c.extra, c.extra[0] == '\x01' ? 5 : std::strlen(c.extra));
        builder.Add(entry);
        ASSERT_EQ(ExtractBuilt(scratch, builder).result, CZipArchive::Result_Done);
        EXPECT_EQ(GetModificationTime(scratch.Path("dest/inner/f.txt")),
                  wxDateTime(1, wxDateTime::Jan, 2020, 12, 0, c.second)) << '"' << c.extra << '"';
    }
}

TEST(ZipExtract, DamagedArchivesFailWithAReason)
{
    CZipBuilder good;
    good.Add("a.txt", "first");
    good.Add("b.txt", "second");
    const std::string bytes = good.Build();

    struct SCase {
        const char* what;
        std::string archive;
    };
    // Cutting 30 bytes removes the 22-byte end record and the last 8 bytes of the directory.
    // Dropping the first 40 removes exactly the first entry (30 of header, 5 of name, 5 of data),
    // so the directory recorded at offset 81 now begins at 41.
    std::vector<SCase> cases = {
        {"empty file", ""},
        {"not a zip", "this is plain text, not an archive at all"},
        {"cut in the directory", bytes.substr(0, bytes.size() - 30)},
        {"data cut off", bytes.substr(40)},
    };
    CZipBuilder badCrc;
    CZipBuilder::SEntry entry{"a.txt", "first"};
    entry.badCrc = true;
    badCrc.Add(entry);
    cases.push_back({"wrong checksum", badCrc.Build()});
    CZipBuilder encrypted;
    CZipBuilder::SEntry secret{"a.txt", "first"};
    // Bit 0 marks the entry as encrypted. The data stays plain and its checksum right, so only the
    // flag can cause the refusal.
    secret.flags = 1;
    encrypted.Add(secret);
    cases.push_back({"encrypted", encrypted.Build()});

    for (const SCase& c : cases) {
        CScratchFolder scratch;
        // Written directly, since a damaged archive is a string of bytes here and not a builder.
        std::FILE* file = std::fopen(scratch.Path("in.zip").fn_str(), "wb");
        std::fwrite(c.archive.data(), 1, c.archive.size(), file);
        std::fclose(file);
        CZipProgress progress;
        CZipArchive archive(scratch.Path("in.zip"), &progress);
        EXPECT_EQ(archive.Extract(scratch.Path("dest")), CZipArchive::Result_Failed) << c.what;
        EXPECT_FALSE(archive.GetErrorDetail().empty()) << c.what;
        // A file whose data fails its check never appears.
        EXPECT_FALSE(Orsk::FileSystem::FileExists(scratch.Path("dest/a.txt"))) << c.what;
    }

    CZipProgress progress;
    CZipArchive missing("/nonexistent/archive.zip", &progress);
    EXPECT_EQ(missing.Extract("/nonexistent/out"), CZipArchive::Result_Failed);
    EXPECT_TRUE(missing.GetErrorDetail().Contains("cannot be opened"));
}

// An archive without entries is just the 22-byte end record and extracts successfully, unlike the
// file of zero bytes in DamagedArchivesFailWithAReason.
TEST(ZipExtract, EmptyArchiveMakesOnlyTheDestination)
{
    CScratchFolder scratch;
    const SOutcome outcome = ExtractBuilt(scratch, CZipBuilder());
    EXPECT_EQ(outcome.result, CZipArchive::Result_Done) << outcome.detail;
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"dest/", "dest/inner/", "in.zip"}));
}

TEST(ZipExtract, Zip64RecordsAreRead)
{
    CScratchFolder scratch;
    CZipBuilder builder;
    // The 32-bit sizes and offsets in the directory and the end record now all read 0xFFFFFFFF, so
    // a reader that ignored the Zip64 records could not even find the directory.
    builder.SetZip64(true);
    builder.Add("a.txt", "first");
    builder.Add("sub/b.txt", "second");
    ASSERT_EQ(ExtractBuilt(scratch, builder).result, CZipArchive::Result_Done);
    EXPECT_EQ(ReadFile(scratch.Path("dest/inner/a.txt")), "first");
    EXPECT_EQ(ReadFile(scratch.Path("dest/inner/sub/b.txt")), "second");
}

// Archives made to fill the disk, to count the same bytes many times or to break off half
// way: each is refused with its reason, and the destination is left exactly as it was (the
// files and folders it held, the old content of a file the archive would replace).
TEST(ZipExtract, HostileArchivesLeaveTheDestinationAsItWas)
{
    // As free space, more than any of these archives asks for, so that such a case can fail only
    // for another reason.
    constexpr std::uint64_t kUnlimited = ~std::uint64_t(0);
    const std::string zeros(4 << 20, '\0');   // deflates about 1:1000
    // The numbers jump about from line to line, which keeps the text from deflating nearly as well
    // as zeros. Declared as 1000 bytes, it gets past the ratio check and is caught only while it
    // inflates.
    const std::string text = [] {
        std::string t;
        for (int i = 0; t.size() < 300000; ++i)
            t += "line " + std::to_string(i * 7919 % 10007) + " of some text\n";
        return t;
    }();
    using SEntry = CZipBuilder::SEntry;
    const auto deflated = [](const std::string& name, const std::string& data, std::int64_t declared) {
        SEntry entry{name, data};
        entry.deflate = true;
        entry.declaredSize = declared;
        return entry;
    };
    struct SCase {
        const char* what;
        std::vector<SEntry> entries;   // after "a.txt" and "sub/deep/c.txt", which are fine
        std::uint64_t free;
        const char* reason;            // null: the archive is extracted
    };
    // Index 0 is "a.txt", the first entry the loop below adds.
    SEntry sharing{"b.txt", ""};
    sharing.sameDataAs = 0;
    // The data has 5 bytes and the entry is the last one, so the 40 declared beyond them are the
    // start of the directory. Both sizes are raised because a stored entry has them equal.
    SEntry intoDirectory{"b.txt", "short"};
    intoDirectory.declaredSize = intoDirectory.declaredCompressedSize = 5 + 40;
    SEntry badCrc{"b.txt", "broken"};
    badCrc.badCrc = true;
    // The two good entries take 5 + 1 bytes, so with b.bin the archive needs 3006: 3005 free is
    // one too few, 3006 just enough. The 1 MiB of zeros also deflates far beyond 200 times and
    // still passes, so the ratio counts against larger entries only.
    const std::vector<SCase> cases = {
        {"a 64 KiB entry declaring 4 GiB", {deflated("b.bin", std::string(65536, '\0'), 4LL << 30)}, kUnlimited,
         "declares 4294967296 bytes from"},
        {"an honest entry beyond the ratio", {deflated("b.bin", zeros, -1)}, kUnlimited, "more than 200 times"},
        {"files beyond the free space", {SEntry{"b.bin", std::string(3000, 'b')}}, 3000 + 5, "free at"},
        {"two records sharing one entry's data", {sharing}, kUnlimited, "share the same data"},
        {"data running into the directory", {intoDirectory}, kUnlimited, "run into the archive's directory"},
        {"an entry inflating past its declared size", {deflated("b.txt", text, 1000)}, kUnlimited,
         "inflates to more than the 1000 bytes it declares"},
        {"a damaged entry after good ones", {badCrc}, kUnlimited, "checksum"},
        {"files that just fit", {SEntry{"b.bin", std::string(3000, 'b')}}, 3000 + 6, nullptr},
        {"a well-compressed small entry", {deflated("b.bin", std::string(1 << 20, '\0'), -1)}, kUnlimited, nullptr},
    };
    for (const SCase& c : cases) {
        CScratchFolder scratch;
        // old.txt is not in the archive and must survive; a.txt is, and must keep its old content
        // when the extraction fails.
        scratch.Write("dest/old.txt", "before");
        scratch.Write("dest/a.txt", "old a");
        // Listed before in.zip is written, which is why in.zip is taken out of the later list
        // before the two are compared.
        const std::vector<std::string> before = scratch.List();
        CZipBuilder builder;
        builder.Add("a.txt", "new a");
        builder.Add("sub/deep/c.txt", "c");
        for (const SEntry& entry : c.entries)
            builder.Add(entry);
        builder.WriteTo(scratch.Path("in.zip").utf8_string());

        CZipProgress progress;
        CZipArchive archive(scratch.Path("in.zip"), &progress);
        wxString asked;
        // Stands in for the real disk, so that the limit is exact to the byte, and notes which
        // folder was asked about.
        archive.SetFreeSpaceProbe([&](const wxString& folder) {
            asked = folder;
            return c.free;
        });
        const CZipArchive::EResult result = archive.Extract(scratch.Path("dest"));
        if (!c.reason) {
            EXPECT_EQ(asked, scratch.Path("dest")) << c.what;
            EXPECT_EQ(result, CZipArchive::Result_Done) << c.what << ": " << archive.GetErrorDetail();
            EXPECT_EQ(ReadFile(scratch.Path("dest/a.txt")), "new a") << c.what;
            EXPECT_EQ(ReadFile(scratch.Path("dest/sub/deep/c.txt")), "c") << c.what;
            continue;
        }
        EXPECT_EQ(result, CZipArchive::Result_Failed) << c.what;
        EXPECT_TRUE(archive.GetErrorDetail().Contains(c.reason)) << c.what << ": " << archive.GetErrorDetail();
        std::vector<std::string> after = scratch.List();
        std::erase(after, "in.zip");
        // Equal lists also mean that the new folders sub and sub/deep are gone, even when the
        // fault shows only in the data of the last entry.
        EXPECT_EQ(after, before) << c.what;
        EXPECT_EQ(ReadFile(scratch.Path("dest/a.txt")), "old a") << c.what;
    }
}

TEST(ZipExtract, TheFreeSpaceIsThatOfTheNearestExistingFolder)
{
    CScratchFolder scratch;
    const std::uint64_t free = FreeSpaceAt(scratch.GetPath());
    EXPECT_GT(free, 0u);
    EXPECT_LT(free, ~std::uint64_t(0));
    // None of the three folders exists, yet an answer is due. It is not compared with the first
    // one, since free space may change between two calls.
    EXPECT_NE(FreeSpaceAt(scratch.Path("not/yet/made")), ~std::uint64_t(0));
}
