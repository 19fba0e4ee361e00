// The conversion of bundles: the archive it writes, the meta data of a converted bundle, the
// sounds it keeps or hands to the sound library, and the bundles it refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/filename.h>

#include "orsk/filemanager/feature/backupmeta/bundlemetadata.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/soundlibrary/cachedfiles.h"
#include "orsk/soundlibrary/soundnames.h"
#include "orsk/zip/ziparchive.h"
#include "programconverter/service/librarydependency.h"
#include "programconverter/service/programconverter.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/orsk/zip/zipprogress.h"
#include "tests/programconverter/service/servicefixture.h"
#include "tests/support/shellcommand.h"

using namespace programConverter;
using namespace Sorvel::Test;
using Orsk::FileManager::Feature::CBundleMetaData;

namespace {

using Names = std::vector<std::string>;
using Files = std::vector<std::pair<std::string, std::vector<std::string>>>;

constexpr int kBrallo4 = CProgramConverter::kBrallo4;
constexpr int kLunder6 = CProgramConverter::kLunder6;

// A library that has a piano for the Brallo 4, served by a local server.
const std::string kList = ListDocument(R"(
<supported_devices>
  <piano version="5" supported_devices="46"/>
</supported_devices>
<sound_libraries>
  <lib name="Pianos" type="piano">
    <bank name="Grand" category="1,0">
      <instrument name="Concert">
        <item version="5.3"><file url="{base}/Concert_5.3.upno" size_kb="1"/></item>
      </instrument>
    </bank>
  </lib>
</sound_libraries>)");

// Two scratch folders are in play: m_scratch of the service fixture holds the input bundles and
// the unpacked result, while m_library.m_scratch holds the file cache. The converter works on the
// real sound library class, fed by the list above, so tests can follow a sound from a bundle's
// meta data to the cache.
class ConvertBundleTest : public testing::Test, public CServiceFixture {
protected:
    ConvertBundleTest()
    {
        m_library.ServeFile("Concert_5.3.upno", "concert");
        m_library.Library().SetManager(&m_cache);
        m_converter.SetSoundLibrary(&m_library.Library());
        // The sound names are shared by the whole process, so names registered by other tests are
        // cleared first.
        Orsk::SoundLibrary::CSoundNames::Get().Reset();
        // The registered name is version 5.1 while the library offers 5.3. That gap lets a test
        // tell whether a dependency was renamed after the library's file.
        Orsk::SoundLibrary::CSoundNames::Get().Register(Orsk::SoundLibrary::CSoundNames::KIND_PIANO, "Concert 5.1");
    }
    ~ConvertBundleTest() override
    {
        // m_cache is declared after m_library and so is destroyed before it. Detaching it here
        // keeps the library from holding a pointer to a destroyed manager.
        m_library.Library().SetManager(nullptr);
        // Takes "Concert 5.1" out again, so that later tests in the same process do not see it.
        Orsk::SoundLibrary::CSoundNames::Get().Reset();
    }

    // Calls the bundle conversion directly, so a failure shows up as the returned result and no
    // message box has to be expected. Tests that check boxes go through Convert instead.
    int ConvertBundle(int product, const wxString& bundle)
    {
        return m_converter.ConvertBundle(product, Orsk::FileManager::CLocalFile::Create(bundle), m_out);
    }

    // Checks the converted bundle as other tools see it, unpacks it and reads its meta data.
    CBundleMetaData Unpack(const wxString& archive)
    {
        // The fixed locale keeps unzip's output in English for the search below and lets it handle
        // UTF-8 names.
        const auto unzip = RunShell("LC_ALL=C.UTF-8 unzip -t " + Quoted(archive));
        EXPECT_EQ(unzip.status, 0) << unzip.output;
        EXPECT_NE(unzip.output.find("No errors detected"), std::string::npos) << unzip.output;
        // The entries are kept in the order the listing gives them, and the tests compare that
        // order as well as the names.
        m_entries = ZipEntryNames(archive);
        CZipProgress progress;
        EXPECT_EQ(Orsk::Zip::CZipArchive(archive, &progress).Extract(m_unpacked), Orsk::Zip::CZipArchive::Result_Done);
        const wxString metaPath = m_unpacked + "/meta.xml";
        const auto xmllint = RunShell("xmllint --noout " + Quoted(metaPath));
        EXPECT_EQ(xmllint.status, 0) << xmllint.output;
        CBundleMetaData document(metaPath);
        EXPECT_TRUE(document.Load());
        // Only the listed programs must exist as files. Their dependencies are not checked here,
        // since a bundle without sounds names files it does not carry.
        for (const CBundleMetaData::SFile& file : document.GetFiles())
            EXPECT_TRUE(Orsk::FileSystem::FileExists(m_unpacked + "/" + file.name)) << file.name;
        return document;
    }
    bool Unpacked(const wxString& name) const { return Orsk::FileSystem::FileExists(m_unpacked + "/" + name); }
    // The files of the cache's data folder, by their paths inside it.
    std::vector<std::string> Cached() const
    {
        // The prefix "cache/Data/" is 11 characters long. Paths no longer than that are the data
        // folder itself, and paths ending in a slash are folders; both are skipped, so
        // "cache/Data/Strings.usmp" comes out as "Strings.usmp".
        std::vector<std::string> names;
        for (const std::string& path : m_library.m_scratch.List())
            if (path.rfind("cache/Data/", 0) == 0 && path.size() > 11 && path.back() != '/')
                names.push_back(path.substr(11));
        return names;
    }
    // Where the cache keeps the library's piano: in the folder of its address.
    std::string CachedPiano() const
    {
        // The address has an underscore, "Concert_5.3.upno", but the cached file has a space,
        // "Concert 5.3.upno". The folder is worked out from the full address, which differs with
        // the local server, so it cannot be written as a constant.
        const wxString url = m_library.Url("/Concert_5.3.upno");
        return (Orsk::SoundLibrary::CCachedFiles::FolderOf(url) + "/Concert 5.3.upno").utf8_string();
    }

    // Must stay declared before m_cache, whose folder is taken from this fixture's scratch folder.
    CLibraryFixture m_library {std::nullopt, kList};
    CCacheFolderManager m_cache {m_library.m_scratch.Path("cache")};
    const wxString m_unpacked = m_scratch.Path("unpacked");
    // Filled by Unpack and empty until then, so a test unpacks before it compares entries.
    std::vector<std::string> m_entries;
};

// Compares programs and their dependencies in the order of the meta data; a mere change of order
// fails. The names are turned into standard strings so that a mismatch prints readably.
void ExpectFiles(const CBundleMetaData& document, const Files& expected)
{
    Files files;
    for (const CBundleMetaData::SFile& file : document.GetFiles()) {
        std::vector<std::string> dependencies;
        for (const wxString& dependency : file.dependencies)
            dependencies.push_back(dependency.utf8_string());
        files.emplace_back(file.name.utf8_string(), dependencies);
    }
    EXPECT_EQ(files, expected);
}

} // namespace

TEST_F(ConvertBundleTest, ABundleThatKeepsItsSoundsCarriesThemIntoTheConvertedOne)
{
    const wxString bundle = Bundle("Songs.uo2pbundle",
                                   {MetaData(56, {{"Program/Bank 1/Lead.uo2p", {"Samp Lib/Bank 1/Strings.usmp",
                                                                                "Piano/Bank 2/Grand.upno"}},
                                                  {"Program/Bank 1/Pad.uo2p", {"Samp Lib/Bank 1/Strings.usmp"}}}),
                                    {{"Program/Bank 1/Lead.uo2p", ProgramBytes(EProgram::OSTRA2)},
                                     {"Program/Bank 1/Pad.uo2p", ProgramBytes(EProgram::OSTRA2)},
                                     {"Samp Lib/Bank 1/Strings.usmp", "strings"},
                                     {"Piano/Bank 2/Grand.upno", "grand"}}});
    // A bundle alone shows no box: its result box comes when it goes into the instrument.
    EXPECT_EQ(Convert(kLunder6, {bundle}), CProgramConverter::RESULT_DONE);
    ASSERT_EQ(OutPaths().size(), 1u);
    // The name is kept and only the extension follows the target product.
    EXPECT_EQ(wxFileName(OutPaths()[0]).GetFullName(), "Songs.ul6pbundle");
    EXPECT_EQ(m_progress.texts, std::vector<wxString>{"Converting bundle..."});

    const CBundleMetaData document = Unpack(OutPaths()[0]);
    // A sound that two programs name is packed once.
    EXPECT_EQ(m_entries, (Names {"Samp Lib/Bank 1/Strings.usmp", "Piano/Bank 2/Grand.upno", "Program/Bank 1/Lead.ul6p",
                                 "Program/Bank 1/Pad.ul6p", "conversion-report.html", "meta.xml"}));
    // Program names take the new extension while the sounds keep their full names. Pad still lists
    // the shared sample although the archive holds it once.
    ExpectFiles(document, {{"Program/Bank 1/Lead.ul6p", {"Samp Lib/Bank 1/Strings.usmp", "Piano/Bank 2/Grand.upno"}},
                           {"Program/Bank 1/Pad.ul6p", {"Samp Lib/Bank 1/Strings.usmp"}}});
    // Reads the sound back to show that its contents were carried over and not just its name.
    EXPECT_EQ(ReadFile(m_unpacked + "/Samp Lib/Bank 1/Strings.usmp"), "strings");
    EXPECT_TRUE(document.IsConverted());
    EXPECT_EQ(document.GetVersion(), 1);
    EXPECT_EQ(document.GetProduct(), kLunder6);
    EXPECT_EQ(document.GetProductVersion(), 145);
    EXPECT_EQ(document.GetContentVersion(), 0);
    EXPECT_EQ(document.GetSource(), 0);
    // Counts programs, not packed files: two programs were converted, though the archive has six
    // entries.
    EXPECT_EQ(document.GetConversionCount(), 2);
    EXPECT_EQ(document.GetIssueCount(), 0);
    EXPECT_NE(ReadFile(m_unpacked + "/conversion-report.html").find("Program Conversion Report"), std::string::npos);
    // Sounds that stay in the bundle are not also handed to the file cache.
    EXPECT_TRUE(Cached().empty());

    // Unpacking is the first half of the progress, packing the second.
    const std::vector<double>& percents = m_progress.percents;
    // The two halves must join without a step back, and the exact value 50 must appear where
    // unpacking ends.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_NE(std::find(percents.begin(), percents.end(), 50.0), percents.end());
    // Stops the test here if nothing was reported, since taking the last element of an empty
    // vector is undefined.
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100.0);
}

TEST_F(ConvertBundleTest, ProgramsWithMinorIssuesAreCountedInTheMetaData)
{
    const wxString bundle = Bundle("Mixed.ul5pbundle",
                                   {MetaData(45, {{"Program/A/Clean.ul5p", {}}, {"Program/A/Rough.ul5p", {}}}),
                                    {{"Program/A/Clean.ul5p", ProgramBytes(EProgram::LUNDER5)},
                                     {"Program/A/Rough.ul5p", ProgramBytes(EProgram::LUNDER5_MINOR)}}});
    // A minor issue does not turn the result into a failure; it only shows in the counts and the
    // report.
    EXPECT_EQ(ConvertBundle(kLunder6, bundle), CProgramConverter::RESULT_DONE);
    ASSERT_EQ(OutPaths().size(), 1u);
    const CBundleMetaData document = Unpack(OutPaths()[0]);
    // Both programs count as converted and only Rough counts as having an issue, so the two
    // numbers differ here.
    EXPECT_EQ(document.GetConversionCount(), 2);
    EXPECT_EQ(document.GetIssueCount(), 1);
    const std::string report = ReadFile(m_unpacked + "/conversion-report.html");
    EXPECT_NE(report.find("Rough"), std::string::npos);
    // The program without issues is in the report too.
    EXPECT_NE(report.find("Clean"), std::string::npos);
}

TEST_F(ConvertBundleTest, ABundleWithoutSoundsNamesTheLibrarysFilesAndFetchesThem)
{
    // The piano is listed but is not in the archive. For this product that is no reason to refuse
    // the bundle, unlike for the Lunder 6, where a kept sound that is missing is refused further
    // below. The sample is in the archive and has to reach the file cache.
    const wxString bundle = Bundle("Grand.ub3fb",
                                   {MetaData(38, {{"Program/Bank 1/Grand.ub3f", {"Samp Lib/Bank 1/Strings.usmp",
                                                                                 "Piano/Bank 1/Concert 5.1.upno"}},
                                                  {"Program/Bank 1/Soft.ub3f", {"Samp Lib/Bank 1/Strings.usmp"}}}),
                                    {{"Program/Bank 1/Grand.ub3f", ProgramBytes(EProgram::BRALLO3)},
                                     {"Program/Bank 1/Soft.ub3f", ProgramBytes(EProgram::BRALLO3)},
                                     {"Samp Lib/Bank 1/Strings.usmp", "strings"}}});
    EXPECT_EQ(Convert(kBrallo4, {bundle}), CProgramConverter::RESULT_DONE);
    ASSERT_EQ(OutPaths().size(), 1u);
    EXPECT_EQ(wxFileName(OutPaths()[0]).GetFullName(), "Grand.ub4pbundle");

    const CBundleMetaData document = Unpack(OutPaths()[0]);
    // Neither sound is packed, not even the sample that the source bundle carried.
    EXPECT_EQ(m_entries, (Names {"Program/Bank 1/Grand.ub4p", "Program/Bank 1/Soft.ub4p", "conversion-report.html",
                                 "meta.xml"}));
    // The piano is named after the library's file; the sample the library does not know
    // keeps its name.
    ExpectFiles(document, {{"Program/Bank 1/Grand.ub4p", {"Samp Lib/Bank 1/Strings.usmp", "Piano/Bank 1/Concert 5.3.upno"}},
                           {"Program/Bank 1/Soft.ub4p", {"Samp Lib/Bank 1/Strings.usmp"}}});
    // The target's number is written to the meta data, not the 38 of the source.
    EXPECT_EQ(document.GetProduct(), kBrallo4);
    EXPECT_EQ(document.GetConversionCount(), 2);

    // One phase: the packing reports the whole.
    std::vector<double>& percents = m_progress.percents;
    // Finds the first report of 100; from there on no lower value may follow. A separate unpacking
    // phase that reached 100 before packing started again lower would fail this.
    const auto full = std::find(percents.begin(), percents.end(), 100.0);
    ASSERT_NE(full, percents.end());
    EXPECT_TRUE(std::all_of(full, percents.end(), [](double percent) { return percent == 100.0; }));
    percents.clear();

    // The sample went into the file cache; the piano that was not cached is fetched.
    ASSERT_TRUE(WaitIdle(m_library.Library()));
    // The fetch runs in the background, so the cache is read only after the library is idle. The
    // sample lies directly in the data folder, the piano in a folder made from its address.
    EXPECT_EQ(Cached(), (Names {"Strings.usmp", CachedPiano()}));
    EXPECT_EQ(ReadFile(m_library.m_scratch.Path("cache/Data/" + CachedPiano())), "concert");
    EXPECT_EQ(ReadFile(m_library.m_scratch.Path("cache/Data/Strings.usmp")), "strings");

    // Once cached, converting again fetches nothing more.
    const size_t requests = m_library.Server().GetRequestLog().size();
    // Drops the first result, so that the second conversion starts with an empty output list.
    m_out.Clear();
    EXPECT_EQ(ConvertBundle(kBrallo4, bundle), CProgramConverter::RESULT_DONE);
    // Waiting again matters: a fetch started late would otherwise be missed by the count below.
    ASSERT_TRUE(WaitIdle(m_library.Library()));
    EXPECT_EQ(m_library.Server().GetRequestLog().size(), requests);

}

TEST_F(ConvertBundleTest, CancellingWhileUnpackingOrPackingLeavesNoBundle)
{
    const wxString bundle = Bundle("Songs.uo2pbundle",
                                   {MetaData(56, {{"Program/Lead.uo2p", {}}}),
                                    {{"Program/Lead.uo2p", ProgramBytes(EProgram::OSTRA2)}}});
    // Unpacking reports up to 50 of the whole, packing the rest.
    for (double cancelAbove : {-1.0, 50.0}) {
        SCOPED_TRACE(cancelAbove);
        // With -1 even a report of 0 is above the limit, so the conversion stops while unpacking.
        // With 50 unpacking can finish, and the first report of the packing half stops it.
        m_progress.cancelAbove = cancelAbove;
        EXPECT_EQ(Convert(kLunder6, {bundle}), CProgramConverter::RESULT_CANCELLED);
        EXPECT_TRUE(OutPaths().empty());
        // Cancelling is not treated as an error, so no box appears.
        EXPECT_TRUE(m_prompt.GetMessages().empty());
    }
    // Shows that the second round really got into packing and was not stopped in the first half
    // again.
    EXPECT_GT(m_progress.percents.back(), 50.0);
}

// Each case is a bundle that must be refused as a whole: wrong program names, sounds that point
// outside, sounds that clash with files the conversion writes itself, and missing or unreadable
// contents. After each one there must be no output, and the file outside must be unchanged.
TEST_F(ConvertBundleTest, BundlesWhoseContentsCannotBeTrustedAreRefused)
{
    // A program that converts without trouble elsewhere, so the refusal has to come from the rest
    // of the case.
    const std::string lead = ProgramBytes(EProgram::OSTRA2);
    const std::string sentinel = "outside";
    // A real file, so a path that leads to it cannot be refused merely because nothing is there.
    const wxString outside = m_scratch.Write("sentinel.usmp", sentinel);
    // How far up the unpack folder's root lies from the sentinel: the system's temporary
    // folder holds both.
    const std::string up = "../" + wxFileName(m_scratch.GetPath()).GetFullName().utf8_string() + "/sentinel.usmp";
    // The product decides which way a sound takes: for kLunder6 it is packed into the new bundle,
    // for kBrallo4 it goes to the library's cache. A path from outside is tried on both ways.
    struct SCase {
        const char* what;
        int product;
        SBundleSpec spec;
    } cases[] = {
        {"a name that climbs out", kLunder6,
         {MetaData(56, {{"../Lead.uo2p", {}}}), {{"Program/Lead.uo2p", lead}}}},
        {"an absolute name", kLunder6,
         {MetaData(56, {{"/tmp/Lead.uo2p", {}}}), {{"Program/Lead.uo2p", lead}}}},
        {"a name with backslashes", kLunder6,
         {MetaData(56, {{"Program\\..\\..\\Lead.uo2p", {}}}), {{"Program/Lead.uo2p", lead}}}},
        {"an empty folder in a name", kLunder6,
         {MetaData(56, {{"Program//Lead.uo2p", {}}}), {{"Program/Lead.uo2p", lead}}}},
        {"a dot folder in a name", kLunder6,
         {MetaData(56, {{"./Program/Lead.uo2p", {}}}), {{"Program/Lead.uo2p", lead}}}},
        {"a kept sound from outside", kLunder6,
         {MetaData(56, {{"Program/Lead.uo2p", {up}}}), {{"Program/Lead.uo2p", lead}}}},
        {"a kept sound by absolute path", kLunder6,
         {MetaData(56, {{"Program/Lead.uo2p", {outside.utf8_string()}}}), {{"Program/Lead.uo2p", lead}}}},
        {"a kept sound climbing through a folder", kLunder6,
         {MetaData(56, {{"Program/Lead.uo2p", {"Samp Lib/../" + up}}}), {{"Program/Lead.uo2p", lead}}}},
        {"a sound for the library from outside", kBrallo4,
         {MetaData(38, {{"Program/Grand.ub3f", {up}}}), {{"Program/Grand.ub3f", ProgramBytes(EProgram::BRALLO3)}}}},
        {"a sound named like the meta data", kLunder6,
         {MetaData(56, {{"Program/Lead.uo2p", {"meta.xml"}}}), {{"Program/Lead.uo2p", lead}}}},
        {"a sound named like the report", kLunder6,
         {MetaData(56, {{"Program/Lead.uo2p", {"conversion-report.html"}}}),
          {{"Program/Lead.uo2p", lead}, {"conversion-report.html", "x"}}}},
        {"a sound named like a converted program", kLunder6,
         {MetaData(56, {{"Program/Lead.uo2p", {"Program/Pad.ul6p"}}, {"Program/Pad.uo2p", {}}}),
          {{"Program/Lead.uo2p", lead}, {"Program/Pad.uo2p", lead}, {"Program/Pad.ul6p", "x"}}}},
        {"a program listed twice", kLunder6,
         {MetaData(56, {{"Program/Lead.uo2p", {}}, {"Program/Lead.uo2p", {}}}), {{"Program/Lead.uo2p", lead}}}},
        {"a listed program that is not there", kLunder6,
         {MetaData(56, {{"Program/Lead.uo2p", {}}, {"Program/Pad.uo2p", {}}}), {{"Program/Lead.uo2p", lead}}}},
        {"a kept sound that is not there", kLunder6,
         {MetaData(56, {{"Program/Lead.uo2p", {"Samp Lib/Strings.usmp"}}}), {{"Program/Lead.uo2p", lead}}}},
        {"a listed file that no conversion takes", kLunder6,
         {MetaData(56, {{"Program/Notes.txt", {}}}), {{"Program/Notes.txt", "notes"}}}},
        {"a bundle listed inside", kLunder6,
         {MetaData(56, {{"Program/Inner.uo2pbundle", {}}}), {{"Program/Inner.uo2pbundle", "x"}}}},
        {"no meta data", kLunder6, {"", {{"Program/Lead.uo2p", lead}}}},
        {"meta data that is no XML", kLunder6, {"<bundle version=\"1\"", {{"Program/Lead.uo2p", lead}}}},
        {"an entry that climbs out of the archive", kLunder6,
         {MetaData(56, {{"Program/Lead.uo2p", {}}}), {{"Program/Lead.uo2p", lead}, {"../escape.usmp", "x"}}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The extension has to match the source product in the meta data: 38 goes with "ub3fb" and
        // 56 with "uo2pbundle".
        const wxString bundle = Bundle(c.product == kBrallo4 ? "Hostile.ub3fb" : "Hostile.uo2pbundle", c.spec);
        EXPECT_EQ(ConvertBundle(c.product, bundle), CProgramConverter::RESULT_FAILED);
        // The output list is not cleared between cases, so a bundle that slipped through would
        // also fail the cases after it.
        EXPECT_TRUE(OutPaths().empty());
        EXPECT_EQ(ReadFile(outside), sentinel);
    }
    // Covers the library way above all: the sentinel must not have been copied into the cache
    // before the bundle was refused.
    EXPECT_TRUE(Cached().empty());

    // Plain text under a bundle's extension, so it is the opening of the archive that fails and
    // not a check of its contents.
    const wxString notAnArchive = m_scratch.Write("Plain.uo2pbundle", "not a zip");
    EXPECT_EQ(ConvertBundle(kLunder6, notAnArchive), CProgramConverter::RESULT_FAILED);
}

TEST_F(ConvertBundleTest, AFailedBundleShowsItsErrorBox)
{
    // The archive and its meta data are both readable here; what fails is that no conversion takes
    // a text file.
    const wxString bundle = Bundle("Notes.uo2pbundle",
                                   {MetaData(56, {{"Program/Notes.txt", {}}}), {{"Program/Notes.txt", "notes"}}});
    // The expected box is announced before the conversion, because Convert shows it before it
    // returns.
    m_prompt.ExpectMessage("Conversion Error", Orsk::Prompt::ANSWER_OK);
    EXPECT_EQ(Convert(kLunder6, {bundle}), CProgramConverter::RESULT_FAILED);
    // This refusal has no more exact wording, so the box falls back to a general text. The next
    // test covers refusals that do have one.
    EXPECT_EQ(m_prompt.GetMessages().back().text, "Unknown error");
    EXPECT_TRUE(OutPaths().empty());
}

// A bundle refused by the archive layer or by its meta data shows what exactly was wrong,
// in the words of the layer that found it.
TEST_F(ConvertBundleTest, AHostileBundleShowsWhatWasWrongWithIt)
{
    const std::string lead = ProgramBytes(EProgram::OSTRA2);
    // Opens 200,000 elements and closes none, about 1.2 million characters. The message expected
    // below is about the depth, so reading has to stop at the nesting limit and not at the missing
    // end tags.
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<file>";
    const struct {
        const char* what;
        wxString bundle;
        const char* meta;  // the start of the meta data's message; null: the archive's
    } cases[] = {
        {"an entry that climbs out of the archive",
         Bundle("Climbing.uo2pbundle", {MetaData(56, {{"Program/Lead.uo2p", {}}}),
                                        {{"Program/Lead.uo2p", lead}, {"../escape.usmp", "x"}}}),
         nullptr},
        {"not an archive", m_scratch.Write("Plain.uo2pbundle", "not a zip"), nullptr},
        {"meta data nested 200,000 deep",
         Bundle("Deep.uo2pbundle", {"<bundle version='1' product='56' source='0'>" + deep, {{"Program/Lead.uo2p", lead}}}),
         "The bundle's meta data cannot be read. The document's elements are nested deeper than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For the archive cases the expected text is not written down here. The same file is
        // extracted directly and its error detail taken, so the test follows the archive layer's
        // wording when that changes.
        wxString expected = c.meta ? wxString(c.meta) : wxString();
        if (!c.meta) {
            CZipProgress progress;
            Orsk::Zip::CZipArchive archive(c.bundle, &progress);
            // Each case extracts into a folder of its own, so nothing left by one can affect the
            // next.
            ASSERT_EQ(archive.Extract(m_scratch.Path(wxString("direct/") + c.what)), Orsk::Zip::CZipArchive::Result_Failed);
            expected = archive.GetErrorDetail();
            // An empty text would make the StartsWith check below pass for any message, so it must
            // not be empty.
            ASSERT_FALSE(expected.empty());
        }
        m_prompt.ExpectMessage("Conversion Error", Orsk::Prompt::ANSWER_OK);
        EXPECT_EQ(Convert(kLunder6, {c.bundle}), CProgramConverter::RESULT_FAILED);
        // The converter's detail and the text in the box must be the same string, not just
        // similar.
        EXPECT_EQ(m_converter.GetErrorDetail(), m_prompt.GetMessages().back().text);
        // Only the start is compared, since the message can go on, as the one about nesting does
        // after "deeper than".
        EXPECT_TRUE(m_prompt.GetMessages().back().text.StartsWith(expected)) << m_prompt.GetMessages().back().text;
        EXPECT_TRUE(OutPaths().empty());
    }
}

// The folder comes from the dependency, the name from the identified sound and the extension from
// the address: "Piano/Bank 1/", "Concert 5.3" and ".upno" give "Piano/Bank 1/Concert 5.3.upno". A
// slash at the end of the address is ignored. If the address has no extension, or only a dot, or
// if the identified name is empty or has a backslash, the dependency comes back unchanged.
TEST(LibraryDependencyName, TheLibrarysNameInTheDependencysFolder)
{
    struct SCase {
        const char* dependency;
        const char* identified;
        const char* url;
        const char* expected;
    } cases[] = {
        {"Piano/Bank 1/Concert 5.1.upno", "Concert 5.3", "https://h/p/Concert_5.3.upno", "Piano/Bank 1/Concert 5.3.upno"},
        {"Piano/Bank 1/Concert 5.1.upno", "Concert 5.3", "https://h/p/Concert_5.3.upno/", "Piano/Bank 1/Concert 5.3.upno"},
        {"Concert 5.1.upno", "Concert 5.3", "https://h/p/Concert_5.3.upno", "Concert 5.3.upno"},
        {"Piano/Concert 5.1.upno", "Concert 5.3", "file://Concert 5.3.upno", "Piano/Concert 5.3.upno"},
        // Without an address the dependency keeps its name rather than being dropped.
        {"Piano/Concert 5.1.upno", "Concert 5.3", "", "Piano/Concert 5.1.upno"},
        {"Piano/Concert 5.1.upno", "Concert 5.3", "https://h/p/Concert", "Piano/Concert 5.1.upno"},
        {"Piano/Concert 5.1.upno", "Concert 5.3", "https://h/p/Concert.", "Piano/Concert 5.1.upno"},
        // A name that would not stay inside the bundle.
        {"Piano/Concert 5.1.upno", "a\\b", "https://h/p/x.upno", "Piano/Concert 5.1.upno"},
        {"Piano/Concert 5.1.upno", "", "https://h/p/x.upno", "Piano/Concert 5.1.upno"},
    };
    // The cases have no description, so a failure prints the dependency and the address to tell
    // them apart.
    for (const SCase& c : cases)
        EXPECT_EQ(LibraryDependencyName(c.dependency, c.identified, c.url), c.expected) << c.dependency << " " << c.url;
}
