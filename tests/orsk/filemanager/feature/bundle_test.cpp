// Bundles written from virtual instruments on the virtual USB bus through the real session:
// what the archive holds and says of its dependencies, files whose sounds are missing,
// updating an archive, and archives whose meta document cannot be trusted.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/feature/bundle/bundle.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/zip/ziparchive.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/orsk/filemanager/feature/noprogress.h"
#include "tests/support/eventpump.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/shellcommand.h"

using namespace Sorvel::Test;
using Orsk::FileManager::Feature::CBundle;
using Orsk::Protocol::FileTransfer::SFileLocation;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

// Joins the gtest fixture to CBackupSession, whose device, manager, window and prompt the tests
// use directly. A test starts a session, runs Upload and then reads the finished archive back.
// CheckWithOtherReaders and MetaFiles parse it outside the program, so a mistake shared by the
// program's own writer and reader still shows.
class BundleTest : public testing::Test, public CBackupSession {
protected:
    // The first piano is gone; the program that plays it names it by its place.
    static void WithoutConcertGrand(Sim::SInstrumentProfile& profile)
    {
        // Only the placed file is taken out. The dependency entry in Grand Hall stays, so it now
        // points at an empty place.
        for (Sim::SPartitionProfile& partition : profile.partitions)
            std::erase_if(partition.content,
                          [](const Sim::SPlacedFile& placed) { return placed.file.name == "Concert Grand"; });
    }

    // Makes the folder but not the file, so a test can still check that a refused upload left
    // nothing at this path.
    wxString BundlePath(const char* name) const
    {
        Orsk::FileSystem::MakeDir(m_scratch.Path("bundles"));
        return m_scratch.Path(wxString("bundles/") + name + ".bundle");
    }

    // Uploads the locations into the bundle file until the feature is idle; the last status.
    std::string Upload(const std::vector<SFileLocation>& locations, const wxString& path, int bank = 0)
    {
        // The return value only tells how the start went. The outcome of a started upload comes
        // later through events, so the two are kept apart: this one in m_lastStart, the final
        // status text as the result of Upload.
        const CBundle::EUploadResult started = m_manager->GetFeatureHandler().UploadBundle(
            locations, Orsk::FileManager::CLocalFile::Create(path), bank);
        // Waits for both the feature and the command queue, so that no command of this upload is
        // still running when the test reads the archive or begins another one. On a timeout the
        // expectation fails, but the status is still returned.
        EXPECT_TRUE(PumpUntil([&] { return Bundle().GetState() == CBundle::STATE_IDLE && Commands().IsReady(); },
                              60000));
        m_lastStart = started;
        return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].ToStdString();
    }

    // The archive as Python's zipfile and xmllint read it: "ok" when every entry tests fine,
    // meta.xml is well formed, every dependency it names is an entry and every depCnt
    // matches; otherwise what is wrong.
    std::string CheckWithOtherReaders(const wxString& archive) const
    {
        // unzip and xmllint are optional and their checks are left out where the tool is not
        // installed. python3 further down has no such guard, so the tests need it.
        if (HasTool("unzip")) {
            const SShellRun tested = RunShell("unzip -t " + Quoted(archive));
            if (tested.status != 0)
                return "unzip -t: " + tested.output;
        }
        // The counter gives each check a folder and a script of its own, so a second check in one
        // test cannot meet files that the first one unpacked.
        const wxString unpacked = m_scratch.Path(wxString::Format("check%d", ++m_checks));
        SNoProgress progress;
        // The program's own extractor has to read the archive as well; its output also supplies
        // the meta.xml for xmllint.
        if (Orsk::Zip::CZipArchive(archive, &progress).Extract(unpacked) != Orsk::Zip::CZipArchive::Result_Done)
            return "not extracted";
        if (HasTool("xmllint")) {
            const SShellRun lint = RunShell("xmllint --noout " + Quoted(unpacked + "/meta.xml"));
            if (lint.status != 0)
                return "xmllint: " + lint.output;
        }
        // Two checks on the dependencies work together: the number of dep attributes has to equal
        // depCnt, and dep0 up to depCnt - 1 each have to name an entry. With depCnt 2 but dep0 and
        // dep2 present, the count agrees, yet the lookup of dep1 fails. The final print has no
        // newline, so that the result compares equal to plain "ok".
        const char* script = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
if z.testzip() is not None: sys.exit("bad entry")
names = set(z.namelist())
root = ET.fromstring(z.read("meta.xml"))
if root.tag != "bundle" or root.get("version") != "1": sys.exit("bad root")
for f in root.findall("file"):
    if f.get("name") not in names: sys.exit("missing " + f.get("name"))
    n = int(f.get("depCnt"))
    deps = [k for k in f.keys() if k.startswith("dep") and k != "depCnt"]
    if len(deps) != n: sys.exit("count " + f.get("name"))
    for i in range(n):
        if f.get("dep%d" % i) not in names: sys.exit("dep missing " + f.get("dep%d" % i))
print("ok", end="")
)PY";
        const wxString scriptPath = m_scratch.Write(wxString::Format("check%d.py", m_checks), script);
        // sys.exit with a text writes it to the error stream, so that stream is merged in;
        // otherwise a failed check would come back as an empty string instead of its reason.
        const SShellRun run = RunShell("python3 " + Quoted(scriptPath) + " " + Quoted(archive) + " 2>&1");
        return run.output;
    }

    // The "file" entries of the archive's meta.xml: "name: dep0 dep1".
    std::vector<std::string> MetaFiles(const wxString& archive) const
    {
        // The script stands in single quotes for the shell, so the Python code inside may use
        // double quotes only. The entries come out in document order, which lets tests compare
        // files[0] and files[1] with the order of the selection.
        const SShellRun run = RunShell(
            "python3 -c 'import sys, zipfile, xml.etree.ElementTree as ET\n"
            "r = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read(\"meta.xml\"))\n"
            "for f in r.findall(\"file\"):\n"
            "    print(f.get(\"name\") + \":\" + \"\".join(\" \" + f.get(\"dep%d\" % i) for i in range(int(f.get(\"depCnt\")))))' " +
            Quoted(archive));
        std::vector<std::string> lines;
        size_t start = 0;
        // The newline that ends the last entry adds no empty line: for "a:\nb:\n" the start moves
        // from 0 to 3 to 6, which is the size, and the loop stops with two lines. A last line
        // without a newline is taken to the end of the text.
        while (start < run.output.size()) {
            const size_t end = run.output.find('\n', start);
            lines.push_back(run.output.substr(start, end - start));
            start = end == std::string::npos ? run.output.size() : end + 1;
        }
        return lines;
    }

    // Writes a bundle archive whose meta.xml is the text, with the files it names.
    wxString MakeArchive(const char* name, const std::string& meta, const std::vector<std::string>& files)
    {
        // All the files are written below this folder, which is handed to Create as the base, so
        // that meta.xml is an entry at the top of the archive. The meta text and the list of files
        // are independent, which lets a test name files that the archive does not hold.
        const wxString folder = m_scratch.Path(wxString("made-") + name);
        wxArrayString paths;
        paths.push_back(m_scratch.Write(wxString("made-") + name + "/meta.xml", meta));
        for (const std::string& file : files)
            paths.push_back(m_scratch.Write(wxString("made-") + name + "/" + file, "data of " + file));
        SNoProgress progress;
        const wxString archive = BundlePath(name);
        EXPECT_EQ(Orsk::Zip::CZipArchive(archive, &progress).Create(paths, folder), Orsk::Zip::CZipArchive::Result_Done);
        return archive;
    }

    // The defaults are the product and version a test uses to get past those two checks, so that
    // it can change one thing at a time. The file elements are pasted in as they are, without
    // escaping, so the caller has to pass well formed XML.
    std::string Meta(const std::string& files, int product = 46, int version = 1)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<bundle version=\"" + std::to_string(version) +
               "\" product=\"" + std::to_string(product) + "\" source=\"0\">" + files + "</bundle>\n";
    }

    // Returns nothing because the ASSERT macros in its body can only be used in a void function.
    // The final status is therefore handed over in m_status.
    void UploadWithASoundMissingByName(Orsk::Prompt::EAnswer answer, const wxString& bundle);

    // The result of the latest UploadBundle call made through Upload. It is -1 before the first
    // one.
    int m_lastStart = -1;
    std::string m_status;
    // Mutable because CheckWithOtherReaders is const but has to count its calls.
    mutable int m_checks = 0;
};

} // namespace

// --- What a bundle holds ----------------------------------------------------------------------

TEST_F(BundleTest, ABundleHoldsTheProgramsWithEverySoundTheyUse)
{
    Start("brallo4");
    const wxString bundle = BundlePath("Two");
    const SFileLocation grand = Where("Program", "Grand Hall");
    const SFileLocation strings = Where("Program", "Strings Pad");
    EXPECT_EQ(Upload({grand, strings}, bundle), "Bundle uploaded successfully.");
    EXPECT_EQ(m_lastStart, CBundle::UPLOAD_STARTED);
    EXPECT_THAT(m_window.m_errors, IsEmpty());

    EXPECT_EQ(CheckWithOtherReaders(bundle), "ok");
    const std::vector<std::string> files = MetaFiles(bundle);
    ASSERT_EQ(files.size(), 2u);
    // The folder between partition and name and the file extension are left open, while the names
    // and the single dependency are fixed. A second dependency on the line would make the match
    // fail, since the whole string has to match.
    EXPECT_THAT(files[0], testing::MatchesRegex("Program/[^/]+/Grand Hall\\.[a-z0-9]+: Piano/[^/]+/Concert Grand\\.[a-z0-9]+"));
    EXPECT_THAT(files[1], testing::MatchesRegex("Program/[^/]+/Strings Pad\\.[a-z0-9]+: Samp Lib/[^/]+/Warm Strings\\.[a-z0-9]+"));
    // The sounds as the instrument holds them.
    const ArchivedFiles archived = Archived(bundle);
    const ArchivedFiles expected = Expected(*m_device);
    // This direction alone would also accept an archive with too few files. The count of 4 after
    // the loop closes that gap: two programs and one sound for each. meta.xml is not among the
    // archived files.
    for (const auto& [where, file] : archived) {
        ASSERT_TRUE(expected.contains(where)) << where;
        EXPECT_EQ(file, expected.at(where)) << where;
    }
    EXPECT_EQ(archived.size(), 4u);
    wxArrayString left;
    wxArrayString folders;
    Orsk::FileSystem::ListDir(Bundle().GetTempPath(), left, folders);
    EXPECT_TRUE(left.empty()) << "the temporary folder is cleared";
}

// Sound partitions of 4 GiB and more: the bundle's check of what it can hold counts their
// bytes past 32 bits.
TEST_F(BundleTest, SoundPartitionsOfFourGibibytesAndMoreTakeTheBundle)
{
    // With blocks of 65536 bytes, 65536 of them are exactly 4294967296 bytes, which is 0 in 32
    // bits. One block more would be cut to 65536 bytes, and 200000 blocks, 13107200000 bytes, to
    // 222298112. A check that counted in 32 bits would see far less room than there is.
    for (const uint32_t blocks : {65536u, 65537u, 200000u}) {
        SCOPED_TRACE(blocks);
        const Adjust large = [&](Sim::SInstrumentProfile& profile) {
            for (Sim::SPartitionProfile& partition : profile.partitions)
                if (partition.name == "Piano" || partition.name == "Samp Lib") {
                    partition.eraseBlockSize = 65536;
                    partition.blockCount = blocks;
                }
        };
        // Only the first round starts the session; the later ones exchange the instrument within
        // the running session.
        if (m_device)
            Switch(Profile("brallo4", large));
        else
            Start("brallo4", large);
        // A name for each round keeps the upload from finding an older bundle, which would raise
        // the update question that no prompt is set up for here.
        const wxString bundle = BundlePath(std::to_string(blocks).c_str());
        EXPECT_EQ(Upload({Where("Program", "Grand Hall"), Where("Program", "Strings Pad")}, bundle),
                  "Bundle uploaded successfully.");
        EXPECT_THAT(m_window.m_errors, IsEmpty());
        EXPECT_EQ(MetaFiles(bundle).size(), 2u);
        // A failed EXPECT does not end the test, so errors are cleared here to keep one round from
        // failing the next.
        m_window.m_errors.clear();
    }
}

TEST_F(BundleTest, TheProgressShownGoesForwardOnlyAndEndsAt100)
{
    Start("brallo4");
    EXPECT_EQ(Upload({Where("Program", "Grand Hall"), Where("Program", "Strings Pad")}, BundlePath("Progress")),
              "Bundle uploaded successfully.");
    const std::vector<double>& shown = m_window.m_featurePercents;
    // Ends the test before back() could be called on an empty list, and asks for at least three
    // values, since a single 100 would pass both checks below without showing any progress.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_NEAR(shown.back(), 100, 1e-9);
    // Equal neighbours are allowed: 0, 50, 50, 100 passes, while 0, 60, 40, 100 fails.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << testing::PrintToString(shown);
}

TEST_F(BundleTest, ALocationGivenTwiceAndASoundSharedAreUploadedOnce)
{
    Start("brallo4");
    const wxString bundle = BundlePath("Twice");
    const SFileLocation grand = Where("Program", "Grand Hall");
    // If the repeated location were kept, meta.xml would list Grand Hall twice and the count of
    // file entries below would be 2.
    EXPECT_EQ(Upload({grand, grand}, bundle), "Bundle uploaded successfully.");
    EXPECT_EQ(CheckWithOtherReaders(bundle), "ok");
    EXPECT_EQ(MetaFiles(bundle).size(), 1u);
    EXPECT_EQ(Entries(bundle).size(), 3u);  // the program, its piano, meta.xml
}

// --- Missing sounds ---------------------------------------------------------------------------

TEST_F(BundleTest, AProgramWhosePianoIsGoneAloneEndsTheUploadWithoutAQuestion)
{
    // No message is expected on the prompt. With its only program dropped there is nothing left to
    // upload, so the user gets an error and not a choice.
    Start("brallo4", WithoutConcertGrand);
    const wxString bundle = BundlePath("Gone");
    // This status is spelled differently from "Bundle upload cancelled.", which follows when the
    // user declines a question, so the comparison also tells the two endings apart.
    EXPECT_EQ(Upload({Where("Program", "Grand Hall")}, bundle), "Bundle Upload Cancelled");
    ASSERT_EQ(m_window.m_errors.size(), 1u);
    EXPECT_THAT(m_window.m_errors[0].first.ToStdString(),
                testing::MatchesRegex("The .* \"Grand Hall\" cannot find 1 of its .*, and will not be uploaded\\."));
    EXPECT_EQ(m_window.m_errors[0].second, "Bundle Upload Failed");
    EXPECT_FALSE(Orsk::FileSystem::FileExists(bundle));
}

TEST_F(BundleTest, WithTwoProgramsTheOneMissingItsPianoIsDroppedWhenTheUserAgrees)
{
    Start("brallo4", WithoutConcertGrand);
    const wxString bundle = BundlePath("Dropped");
    // The answer has to be set up before Upload, because the question comes while Upload is
    // running.
    m_prompt.ExpectMessage("Program Bundle Upload", Orsk::Prompt::ANSWER_YES);
    EXPECT_EQ(Upload({Where("Program", "Grand Hall"), Where("Program", "Strings Pad")}, bundle),
              "Bundle uploaded successfully.");
    ASSERT_EQ(m_prompt.GetMessages().size(), 1u);
    // The first sentence is the one shown as an error when the program is alone. Since another
    // program is left here, the question follows it.
    EXPECT_THAT(m_prompt.GetMessages()[0].text.ToStdString(),
                testing::MatchesRegex("The .* \"Grand Hall\" cannot find 1 of its .*, and will not be uploaded\\.\n\nDo you wish to continue with the upload\\?"));
    EXPECT_EQ(CheckWithOtherReaders(bundle), "ok");
    const std::vector<std::string> files = MetaFiles(bundle);
    // The dropped program must leave the meta data too, not just the archive; one entry for
    // Strings Pad is all that may remain.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(files[0], HasSubstr("Strings Pad"));
}

// Strings Pad also names a sample by a name the instrument does not have. The question
// comes before the instrument is asked for any file; the answer decides.
void BundleTest::UploadWithASoundMissingByName(Orsk::Prompt::EAnswer answer, const wxString& bundle)
{
    Start("brallo4", [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            for (Sim::SPlacedFile& placed : partition.content)
                if (placed.file.name == "Strings Pad") {
                    // Adds a second dependency beside the one Strings Pad has. It points into the
                    // same partition as the first, so at(0) needs that one to exist. The status
                    // says present although no file bears the name, so the gap shows only when the
                    // name is looked up.
                    Tavik::Protocol::FileTransfer::SDepSpec byName;
                    byName.depType = Tavik::Protocol::FileTransfer::SDepSpec::DEP_BY_NAME;
                    byName.status = Tavik::Protocol::FileTransfer::SDepSpec::STATUS_PRESENT;
                    byName.partition = placed.file.dependencies.at(0).partition;
                    byName.SetName("Nowhere Strings");
                    placed.file.dependencies.push_back(byName);
                }
    });
    m_prompt.ExpectMessage("Program Bundle Upload", answer);
    // Cleared after Start so that the history holds nothing but this upload.
    // DecliningSoundsMissingByNameFetchesNothing searches it afterwards.
    m_window.m_statusHistory.clear();
    m_status = Upload({Where("Program", "Grand Hall"), Where("Program", "Strings Pad")}, bundle);
    // A failed ASSERT leaves only this helper; the test that called it goes on with its own
    // checks.
    ASSERT_EQ(m_prompt.GetMessages().size(), 1u);
    // The expected text is built from the nouns of the current product, so that the test does not
    // tie itself to the wording of one model.
    const Orsk::Product::SPartition& programs = Orsk::Product::GetProduct()->GetPartition("Program");
    EXPECT_EQ(m_prompt.GetMessages().back().text,
              "The " + programs.GetItemNoun() + " \"Strings Pad\" cannot find 1 " + programs.GetNouns().GetSingular() +
                  " it uses.\n\nDo you still wish to continue with the upload?");
    // A sound missing by name is settled by the question alone, unlike a sound missing by place,
    // which reports an error when no other program is left.
    EXPECT_THAT(m_window.m_errors, IsEmpty());
}

TEST_F(BundleTest, SoundsMissingByNameAreAcceptedInOneQuestion)
{
    const wxString bundle = BundlePath("ByNameYes");
    UploadWithASoundMissingByName(Orsk::Prompt::ANSWER_YES, bundle);
    EXPECT_EQ(m_status, "Bundle uploaded successfully.");
    // This also shows that the missing sound is left out of the meta data: each dependency named
    // there has to be an entry of the archive, and "Nowhere Strings" cannot be one.
    EXPECT_EQ(CheckWithOtherReaders(bundle), "ok");
    // Both programs stay. Agreeing here accepts Strings Pad without one of its sounds, whereas a
    // sound missing by place costs the program its place in the bundle.
    EXPECT_EQ(MetaFiles(bundle).size(), 2u);
}

TEST_F(BundleTest, DecliningSoundsMissingByNameFetchesNothing)
{
    const wxString bundle = BundlePath("ByNameNo");
    UploadWithASoundMissingByName(Orsk::Prompt::ANSWER_NO, bundle);
    EXPECT_EQ(m_status, "Bundle upload cancelled.");
    EXPECT_FALSE(Orsk::FileSystem::FileExists(bundle));
    // Fetching would have left a status that starts with "Upload". The closing "Bundle upload
    // cancelled." starts with another word and so does not disturb the search.
    EXPECT_TRUE(std::none_of(m_window.m_statusHistory.begin(), m_window.m_statusHistory.end(),
                             [](const wxString& text) { return text.StartsWith("Upload"); }));
}

// A program that names its sample by name, the sample's name holding letters beyond ASCII:
// the sample is found as the instrument spells it (one byte a letter) and goes into the
// bundle, named in UTF-8.
TEST_F(BundleTest, ASoundNamedWithAccentsIsBundledWithTheProgramThatNamesIt)
{
    // Latin-1 bytes: C9 and E9 are the accented capital and small e. The letter t after \xC9 is no
    // hex digit and so ends the escape.
    const std::string accented = "Cordes \xC9t\xE9";
    Start("brallo4", [&](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            for (Sim::SPlacedFile& placed : partition.content) {
                // The sample and the entry that names it are changed together. With only one of
                // them renamed, the name would match nothing and the upload would stop for a
                // question.
                if (placed.file.name == "Warm Strings")
                    placed.file.name = accented;
                if (placed.file.name == "Strings Pad")
                    for (Tavik::Protocol::FileTransfer::SDepSpec& entry : placed.file.dependencies) {
                        entry.depType = Tavik::Protocol::FileTransfer::SDepSpec::DEP_BY_NAME;
                        // Without a bank and a location the sample can be found by its name only.
                        entry.bank = entry.location = -1;
                        entry.SetName(accented.c_str());
                    }
            }
    });
    const wxString bundle = BundlePath("Accents");
    EXPECT_EQ(Upload({Where("Program", "Strings Pad")}, bundle), "Bundle uploaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    EXPECT_EQ(CheckWithOtherReaders(bundle), "ok");
    const std::vector<std::string> files = MetaFiles(bundle);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(files[0], HasSubstr("Samp Lib/")) << "the sample is listed";
    // The same two letters in UTF-8, where each takes two bytes: C9 becomes C3 89 and E9 becomes
    // C3 A9.
    EXPECT_THAT(files[0], HasSubstr("Cordes \xC3\x89t\xC3\xA9"));
}

TEST_F(BundleTest, ProgramsThatUseEachOtherInACircleEndTheUploadWithAMessage)
{
    Start("brallo4", [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name != "Program")
                continue;
            // A dependency names its partition by index, which is worked out here from the
            // element's address. That needs the loop variable to be a reference into the vector; a
            // copy would give a meaningless distance.
            const int index = static_cast<int>(&partition - profile.partitions.data());
            // Grand Hall (bank 0, 0) and Upright Ballad (bank 0, 1) use each other.
            for (Sim::SPlacedFile& placed : partition.content) {
                if (placed.file.name == "Grand Hall")
                    placed.file.dependencies.emplace_back(index, 0, 1);
                if (placed.file.name == "Upright Ballad")
                    placed.file.dependencies.emplace_back(index, 0, 0);
            }
        }
    });
    // The dependencies above are written with fixed places, so the test stops here if the profile
    // ever holds Upright Ballad somewhere else and there is no circle to find.
    ASSERT_EQ(Where("Program", "Upright Ballad").location, 1);
    const wxString bundle = BundlePath("Circle");
    // Following dependencies without noticing the circle would go from Grand Hall to Upright
    // Ballad and back without end. The upload has to stop with one error and write no file.
    EXPECT_EQ(Upload({Where("Program", "Grand Hall")}, bundle), "Bundle upload failed.");
    ASSERT_EQ(m_window.m_errors.size(), 1u);
    EXPECT_THAT(m_window.m_errors[0].first.ToStdString(), HasSubstr("circle"));
    EXPECT_FALSE(Orsk::FileSystem::FileExists(bundle));
}

// --- Updating ---------------------------------------------------------------------------------

TEST_F(BundleTest, UpdatingABundleKeepsWhatIsUnchangedAndAddsTheNewSelection)
{
    Start("brallo4");
    const wxString bundle = BundlePath("Update");
    // The first upload is a precondition and not the subject, hence ASSERT: without an old bundle
    // the second one would not be an update.
    ASSERT_EQ(Upload({Where("Program", "Grand Hall")}, bundle), "Bundle uploaded successfully.");
    m_window.m_statusHistory.clear();
    m_prompt.ExpectMessage("Program Bundle Upload", Orsk::Prompt::ANSWER_YES);
    EXPECT_EQ(Upload({Where("Program", "Grand Hall"), Where("Program", "Strings Pad")}, bundle),
              "Bundle uploaded successfully.");
    // Makes sure the question was really asked; an upload that replaced the old bundle silently
    // would pass the other checks.
    EXPECT_TRUE(m_prompt.IsDone());
    EXPECT_EQ(CheckWithOtherReaders(bundle), "ok");
    EXPECT_EQ(MetaFiles(bundle).size(), 2u);
    // Two programs, their two sounds and meta.xml. Grand Hall and its piano are in both selections
    // and must not be there twice.
    EXPECT_EQ(Entries(bundle).size(), 5u);
}

TEST_F(BundleTest, DecliningTheUpdateLeavesTheOldBundleAsItWas)
{
    Start("brallo4");
    const wxString bundle = BundlePath("Keep");
    ASSERT_EQ(Upload({Where("Program", "Grand Hall")}, bundle), "Bundle uploaded successfully.");
    const std::string before = ReadFile(bundle);
    m_prompt.ExpectMessage("Program Bundle Upload", Orsk::Prompt::ANSWER_NO);
    Upload({Where("Program", "Strings Pad")}, bundle);
    // The answer is known before UploadBundle returns, so the refusal is seen in the start result
    // and not in the status. The file is compared byte by byte, as even a rewrite with equal
    // content could change it.
    EXPECT_EQ(m_lastStart, CBundle::UPLOAD_CANCELLED);
    EXPECT_EQ(ReadFile(bundle), before);
}

TEST_F(BundleTest, ABundleMadeOnOneInstrumentIsUpdatedFromAnotherOfTheModel)
{
    Start("brallo4");
    const wxString bundle = BundlePath("Moved");
    ASSERT_EQ(Upload({Where("Program", "Grand Hall")}, bundle), "Bundle uploaded successfully.");
    // One byte of the sample is flipped, so the second instrument's Warm Strings is sure to differ
    // from the first one's. XOR with a value other than zero changes any byte.
    Switch(Profile("brallo4", [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            for (Sim::SPlacedFile& placed : partition.content)
                if (placed.file.name == "Warm Strings")
                    placed.file.data[200] ^= 0x55;
    }));
    m_prompt.ExpectMessage("Program Bundle Upload", Orsk::Prompt::ANSWER_YES);
    // An update takes over the new selection; it does not add to the old one. Grand Hall is not
    // selected this time, so the meta data below may list Strings Pad only.
    EXPECT_EQ(Upload({Where("Program", "Strings Pad")}, bundle), "Bundle uploaded successfully.");
    EXPECT_EQ(CheckWithOtherReaders(bundle), "ok");
    const std::vector<std::string> files = MetaFiles(bundle);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(files[0], HasSubstr("Strings Pad"));
    // The sound comes from the second instrument.
    const ArchivedFiles archived = Archived(bundle);
    // After Switch, m_device is the second instrument, so the altered byte has to be found in the
    // archive. A file left over that the instrument does not hold makes at() throw.
    const ArchivedFiles expected = Expected(*m_device);
    for (const auto& [where, file] : archived)
        EXPECT_EQ(file, expected.at(where)) << where;
}

// --- Archives that cannot be trusted ----------------------------------------------------------

TEST_F(BundleTest, AnArchiveWhoseMetaDataCannotBeUsedIsRefusedAndKept)
{
    // The field files is the XML put into the meta document, present the entries really packed,
    // and message a part of the error text that has to appear.
    struct SCase {
        const char* name;
        std::string files;
        std::vector<std::string> present;
        int version;
        const char* status;
        const char* message;
    };
    // The paths fail in different ways: "x/../../b.bin" goes down one folder and up two, ending
    // above the start, and "Program/./a.bin" is refused although the file it leads to exists. In
    // the cycle a.bin needs b.bin and b.bin needs a.bin. Versions 2 and -1 are both refused, so
    // looking only for a version above 1 would not be enough.
    const std::vector<SCase> cases = {
        {"outside", "<file name=\"../evil.bin\" depCnt=\"0\"/>", {"a.bin"}, 1, "Bundle Read Error", "meta data"},
        {"absolute", "<file name=\"/etc/passwd\" depCnt=\"0\"/>", {"a.bin"}, 1, "Bundle Read Error", "meta data"},
        {"dot", "<file name=\"Program/./a.bin\" depCnt=\"0\"/>", {"Program/a.bin"}, 1, "Bundle Read Error", "meta data"},
        {"depOutside", "<file name=\"a.bin\" depCnt=\"1\" dep0=\"x/../../b.bin\"/>", {"a.bin"}, 1,
         "Bundle Read Error", "meta data"},
        {"cycle",
         "<file name=\"a.bin\" depCnt=\"1\" dep0=\"b.bin\"/><file name=\"b.bin\" depCnt=\"1\" dep0=\"a.bin\"/>",
         {"a.bin", "b.bin"}, 1, "Bundle Read Error", "circle"},
        {"newer", "<file name=\"a.bin\" depCnt=\"0\"/>", {"a.bin"}, 2, "Bundle Not Supported", "(v2)"},
        {"negative", "<file name=\"a.bin\" depCnt=\"0\"/>", {"a.bin"}, -1, "Bundle Not Supported", "(v-1)"},
    };
    Start("brallo4");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString archive = MakeArchive(c.name, Meta(c.files, 46, c.version), c.present);
        const std::string before = ReadFile(archive);
        m_window.m_errors.clear();
        // The user has to agree to the update, or the upload would end as cancelled before the
        // meta data is read.
        m_prompt.ExpectMessage("Program Bundle Upload", Orsk::Prompt::ANSWER_YES);
        EXPECT_EQ(Upload({Where("Program", "Grand Hall")}, archive), c.status);
        // The refusal is the direct result of UploadBundle, so it happens before any file is
        // fetched from the instrument.
        EXPECT_EQ(m_lastStart, CBundle::UPLOAD_META_REFUSED);
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_THAT(m_window.m_errors[0].first.ToStdString(), HasSubstr(c.message));
        EXPECT_EQ(ReadFile(archive), before);
    }
    EXPECT_FALSE(Orsk::FileSystem::FileExists(m_scratch.Path("evil.bin")));
}

TEST_F(BundleTest, AnArchiveOfAnotherModelNamesBothModels)
{
    Start("brallo4");
    struct SCase {
        int product;
        const char* named;
    };
    // A known product number is turned into the name of its model, an unknown one into a general
    // phrase. Both texts also have to name the connected model, which is checked below.
    for (const SCase& c : {SCase{38, "uploaded from an Ulvo Brallo 3,"}, SCase{9999, "uploaded from an unknown Ulvo instrument,"}}) {
        SCOPED_TRACE(c.product);
        const wxString archive = MakeArchive("other", Meta("<file name=\"a.bin\" depCnt=\"0\"/>", c.product), {"a.bin"});
        m_window.m_errors.clear();
        m_prompt.ExpectMessage("Program Bundle Upload", Orsk::Prompt::ANSWER_YES);
        EXPECT_EQ(Upload({Where("Program", "Grand Hall")}, archive), "Bundle Not Supported");
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_THAT(m_window.m_errors[0].first.ToStdString(), HasSubstr(c.named));
        EXPECT_THAT(m_window.m_errors[0].first.ToStdString(), HasSubstr("into an Ulvo Brallo 4 "));
    }
}

TEST_F(BundleTest, AnArchiveThatIsNoZipIsRefusedAndKept)
{
    Start("brallo4");
    // The text begins with the signature of a zip entry, so looking at the first bytes alone would
    // take it for an archive; only the attempt to unpack it fails.
    const wxString archive = m_scratch.Write("bundles/Broken.bundle", "PK\x03\x04 this is not a zip archive");
    m_prompt.ExpectMessage("Program Bundle Upload", Orsk::Prompt::ANSWER_YES);
    EXPECT_THAT(Upload({Where("Program", "Grand Hall")}, archive), HasSubstr("Unable to extract program bundle"));
    // Differs from UPLOAD_META_REFUSED because unpacking fails first and there is no meta document
    // to judge.
    EXPECT_EQ(m_lastStart, CBundle::UPLOAD_FAILED);
    EXPECT_EQ(ReadFile(archive), "PK\x03\x04 this is not a zip archive");
}

TEST_F(BundleTest, CallsOutsideARunChangeNothing)
{
    Start("brallo4");
    CBundle& bundle = Bundle();
    // The report looks like that of a real upload, so it can only be ignored because no run is
    // going on, not because its content makes no sense.
    Orsk::FileManager::SProgressInfo info;
    info.operation = Orsk::FileManager::OPERATION_UPLOAD;
    info.location = Where("Program", "Grand Hall");
    bundle.OnOperationDone(info);
    bundle.OnReady();
    EXPECT_EQ(bundle.GetState(), CBundle::STATE_IDLE);
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    // Called directly and not through Upload: an empty selection is answered at once, with no
    // question and no events to wait for.
    EXPECT_EQ(m_manager->GetFeatureHandler().UploadBundle({}, Orsk::FileManager::CLocalFile::Create(BundlePath("x")), 0),
              CBundle::UPLOAD_EMPTY);
}

TEST_F(BundleTest, CancellingTheUnpackingOfTheOldBundleEndsQuietlyAndKeepsIt)
{
    Start("brallo4");
    const wxString bundle = BundlePath("Cancelled");
    ASSERT_EQ(Upload({Where("Program", "Grand Hall")}, bundle), "Bundle uploaded successfully.");
    const std::string before = ReadFile(bundle);
    m_prompt.ExpectMessage("Program Bundle Upload", Orsk::Prompt::ANSWER_YES);
    // Set only after the first upload, which would otherwise be cancelled as well. From here on
    // each progress report is answered with cancel, and unpacking the old bundle is the first work
    // to make one.
    m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
    EXPECT_EQ(Upload({Where("Program", "Strings Pad")}, bundle), "Bundle operation cancelled.");
    m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
    EXPECT_EQ(m_lastStart, CBundle::UPLOAD_CANCELLED);
    // Cancelling is the user's own wish, so it shows in the status and the start result but must
    // not raise an error window.
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    EXPECT_EQ(ReadFile(bundle), before);
}
