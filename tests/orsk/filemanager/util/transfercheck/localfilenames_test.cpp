/*
 * Builds real files in a scratch folder and checks what happens to them around a transfer: which
 * names count as taken, which names raise a warning, and how a changed bank and location reach the
 * container. The warning tests share a fixture whose prompt is scripted before the call and whose
 * recorded message is read afterwards. The rewrite tests go through a CLocalFile and then read the
 * container from disk again, so both the object and the stored bytes are compared. The last one
 * also depends on the connected model, which is global state and has to be put back.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/transfercheck/localfilenames.h"
#include "orsk/filemanager/util/transfercheck/namecheck.h"
#include "orsk/codec/scategory.h"
#include "orsk/filestream/metadata.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/factoryresult.h"
#include "tests/support/containerwriter.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scriptedprompt.h"

namespace {

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using Orsk::Prompt::ANSWER_CANCEL;
using Orsk::Prompt::ANSWER_OK;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::CScriptedPrompt;

// The "#1" ending is dropped before names are compared, so "Grand#1.upno" occupies "Grand" while
// "Grand#1" itself stays free. Case matters.
TEST(NameCheck, NamesAreTakenByBaseNamesOfTheCollection)
{
    CScratchFolder folder;
    CLocalFileCollection files;
    files.AddFile(folder.Path("Grand#1.upno"));
    files.AddFile(folder.Path("Bass.usmp"));
    const CNameCheck check(files);
    EXPECT_TRUE(check.Exists("Grand"));
    EXPECT_TRUE(check.Exists("Bass"));
    EXPECT_FALSE(check.Exists("grand"));
    EXPECT_FALSE(check.Exists("Grand#1"));

    // Numbering starts at 2 because the bare name counts as the first. Once "Grand 2" is taken as
    // well, the same request moves on to 3.
    wxString unique;
    ASSERT_TRUE(check.GetUniqueName("Grand", unique));
    EXPECT_EQ(unique, "Grand 2");
    // The check follows the collection it references.
    files.AddFile(folder.Path("Grand 2.upno"));
    ASSERT_TRUE(check.GetUniqueName("Grand", unique));
    EXPECT_EQ(unique, "Grand 3");
}

// GoogleTest constructs a new fixture for each test, so files and recorded messages do not carry
// over and at(0) is the test's own first message.
class WarnNonStandardNamesTest : public testing::Test {
protected:
    CScratchFolder m_folder;
    CLocalFileCollection m_files;
    CScriptedPrompt m_prompt;
};

// Names the instrument shows, the user's accented ones included, are sent without a word.
TEST_F(WarnNonStandardNamesTest, NamesTheInstrumentShowsAskNothing)
{
    m_files.AddFile(m_folder.Path("Grand Piano.upno"));
    m_files.AddFile(m_folder.Path("Pad_01 (soft).usmp"));
    m_files.AddFile(m_folder.Path(wxString::FromUTF8("Señor Flügel Groß.upno")));
    m_files.AddFile(m_folder.Path("Brass Stabs #1#1.upno"));
    EXPECT_TRUE(WarnNonStandardNames(m_files, m_prompt));
    // With no files there is nothing to warn about, and the result is true, the same as for going
    // ahead.
    EXPECT_TRUE(WarnNonStandardNames(CLocalFileCollection(), m_prompt));
}

TEST_F(WarnNonStandardNamesTest, OneFileIsNamedAndCancelStopsTheDownload)
{
    const wxString odd = m_folder.Path(wxString::FromUTF8("Flügel €.upno"));
    m_files.AddFile(m_folder.Path("Grand.upno"));
    m_files.AddFile(odd);
    m_prompt.ExpectMessage("File Name Warning", ANSWER_CANCEL);
    EXPECT_FALSE(WarnNonStandardNames(m_files, m_prompt));

    const Orsk::Prompt::SMessage& asked = m_prompt.GetMessages().at(0);
    EXPECT_TRUE(asked.text.StartsWith("The file you are trying to download has a file name"));
    // The entry holds the full path, and only the euro sign is reported although the name also has
    // an accented letter. Following the heading directly and ending the text leaves no room for
    // Grand.upno in the list.
    const wxString named = odd + wxString::FromUTF8(" (characters \"€\")\n");
    EXPECT_TRUE(asked.text.Contains("replace the file later.\n\nAffected file:\n\n" + named)) << asked.text;
    EXPECT_TRUE(asked.text.EndsWith(named));
    EXPECT_EQ(asked.buttons, Orsk::Prompt::BUTTONS_OK_CANCEL);
    EXPECT_EQ(asked.icon, Orsk::Prompt::ICON_WARNING);
}

TEST_F(WarnNonStandardNamesTest, SeveralFilesAreListedInOrderAndOkGoesOn)
{
    const wxString first = m_folder.Path(wxString::FromUTF8("Überström ΩΔ€.usmp"));
    const wxString second = m_folder.Path(wxString::FromUTF8("Çello ∞.usmp"));
    m_files.AddFile(first);
    m_files.AddFile(m_folder.Path("Plain.usmp"));
    m_files.AddFile(second);
    m_prompt.ExpectMessage("File Name Warning", ANSWER_OK);
    EXPECT_TRUE(WarnNonStandardNames(m_files, m_prompt));
    const wxString& text = m_prompt.GetMessages().at(0).text;
    EXPECT_TRUE(text.StartsWith("The files you are trying to download have file names"));
    // Each name says which characters are not standard, each once.
    EXPECT_TRUE(text.EndsWith("replace the files later.\n\nAffected files:\n\n" + first +
                              wxString::FromUTF8(" (characters \"Ω\" \"Δ\" \"€\")\n") + second +
                              wxString::FromUTF8(" (characters \"∞\")\n")))
        << text;
}

TEST(LocalFileRewrite, FileReadsTheRewrittenContainerAfresh)
{
    CScratchFolder folder;
    const wxString path = folder.Path("Grand.ub3f");
    Sorvel::Test::WriteContainer(path, {"ub3f", 1, 30, 6, std::string(70000, 'g')});
    const CLocalFilePtr file = CLocalFile::Create(path);
    // Starts at a value other than 0, so the 0 checked below must have been stored by GetMetaData.
    Orsk::FileStream::EResult status = static_cast<Orsk::FileStream::EResult>(-1);
    ASSERT_EQ(file->GetMetaData(&status)->GetBank(), 1);
    ASSERT_EQ(status, 0);
    // Metadata and stream are both requested before the rewrite, so bank 3 afterwards shows that
    // the object does not keep answering from its earlier read.
    file->GetStream(&status, true);

    ASSERT_EQ(RewriteMetaData(file, 3, 5, 0), 0);
    const Orsk::FileStream::CMetaData* meta = file->GetMetaData(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(meta->GetBank(), 3);
    EXPECT_EQ(meta->GetLocation(), 5);
    EXPECT_EQ(Sorvel::Test::ReadPayload(path), std::string(70000, 'g'));

    int type = -1;
    EXPECT_FALSE(ReadStreamVersion(file, &type));
}

// Connects a model for one test and leaves the generic placeholder behind.
class CConnectedModel {
public:
    // GoogleTest's fatal ASSERT macros return from the function and cannot be used in a
    // constructor, hence EXPECT.
    explicit CConnectedModel(const Orsk::Product::SCaps& caps)
    {
        EXPECT_EQ(Orsk::Product::SelectProduct(caps), Orsk::Product::FACTORY_CREATED);
    }
    // The first switch is on only while the placeholder is selected, then both are cleared for
    // later tests. As a destructor this also runs when a failed ASSERT leaves the test early.
    ~CConnectedModel()
    {
        Orsk::Product::ApplyCommandLineSwitches(true, false);
        Orsk::Product::SelectProduct({99, 100, 1, 10, 0});
        Orsk::Product::ApplyCommandLineSwitches(false, false);
    }
};

// The place is compared as the connected model sees it: a sample the model files into bank 3
// (its category's bank, no location) already lies there.
TEST(LocalFileRewrite, ThePlaceIsTheOneTheConnectedModelGives)
{
    // Declared first so that it is destroyed last, keeping the model connected until the file
    // object is gone.
    CConnectedModel brallo4({46, 100, 1, 10, 0});
    CScratchFolder folder;
    const wxString path = folder.Path("Pad.usmp");
    // The container is written with 4 and 7, so comparing those raw numbers with the requested 3
    // and -1 would find a difference. Only the model's view makes them equal.
    Sorvel::Test::SContainerFile sample{"usmp", 4, 7, 1, std::string(100, 's')};
    Sorvel::Test::WriteContainer(path, sample);
    const std::string before = Sorvel::Test::ReadFile(path);
    // The writer takes the category from the record; patch it into the header (offset 16).
    std::string bytes = before;
    const int32_t code = Orsk::Codec::MakeCategoryCode(12, 1);
    // Stores the code lowest byte first in bytes 16 to 19, with shifts of 0, 8, 16 and 24.
    for (int i = 0; i < 4; ++i)
        bytes[16 + i] = static_cast<char>(code >> (8 * i));
    folder.Write("Pad.usmp", bytes);

    const CLocalFilePtr file = CLocalFile::Create(path);
    // A result of 0 does not mean that something was written: here the file must stay identical to
    // the patched bytes. Asking for location 2 next is a real change, and the stored place becomes
    // 3 and 2.
    EXPECT_EQ(RewriteMetaData(file, 3, -1, 0), 0);
    EXPECT_EQ(Sorvel::Test::ReadFile(path), bytes) << "nothing to rewrite";
    EXPECT_EQ(RewriteMetaData(file, 3, 2, 1), 0);
    EXPECT_EQ(Sorvel::Test::ReadStoredPlace(path), (Sorvel::Test::SStoredPlace{3, 2}));
}

} // namespace
