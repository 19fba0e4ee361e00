// The file manager through the real file-transfer client against the virtual instrument,
// over the in-process link and over the virtual USB bus, for several models: plans run to
// their end and the live partitions then equal what the instrument holds.
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dir.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/protocol/filetransfer/file.h"
#include "tests/support/containerwriter.h"
#include "tests/orsk/filemanager/endtoend/endtoend.h"

using namespace Sorvel::Test;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Strings = std::vector<std::string>;
using testing::IsEmpty;

namespace {

using Param = std::tuple<const char*, const char*>;  // link, model profile

// Each test instance builds its own fixture and so its own CEndToEnd, which means nothing stored
// by one link and model pairing reaches the next.
class FileManagerEndToEnd : public testing::TestWithParam<Param> {
protected:
    // A fatal assertion here keeps the test body from running, so the body can use both partition
    // indices unchecked. The last assertion sets the baseline: both sides agree before the first
    // command, so a later difference comes from the test's own commands.
    void SetUp() override
    {
        ASSERT_TRUE(e.Session().Start());
        program = e.Session().Find(wxS("Program"));
        sampLib = e.Session().Find(wxS("Samp Lib"));
        ASSERT_GE(program, 0);
        ASSERT_GE(sampLib, 0);
        ASSERT_THAT(e.Session().Differences(), IsEmpty());
    }

    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() is already
    // valid in this initializer.
    CEndToEnd e{std::get<0>(GetParam()), std::get<1>(GetParam())};
    int program = -1;
    int sampLib = -1;
};

} // namespace

// One long scenario whose steps build on each other: the slots named in later commands hold what
// the earlier ones left there, so reordering or dropping a step changes the names and the file
// count expected further down.
TEST_P(FileManagerEndToEnd, PlansRunToTheInstrumentsOwnPicture)
{
    auto& manager = e.Manager();
    // Sizes around the transfer blocks: empty, one byte, several blocks.
    const auto first = e.Local(program, wxS("Alpha"), 1);
    const auto second = e.Local(program, wxS("Bravo"), 3000);
    const auto third = e.Local(program, wxS("Charlie"), 70000);
    const auto fourth = e.Local(program, wxS("Delta"), 0);
    // The target gives no slot (-1), and the files fill bank 0 in collection order, so Charlie,
    // the third, is expected in slot 2. RESULT_SUCCESS comes back before the transfers are over;
    // Settle() waits for them.
    ASSERT_EQ(manager.Download(SDownloadTarget({program, 0, -1}), e.Collection({first, second, third, fourth}),
                               ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    EXPECT_THAT(e.Session().Differences(), IsEmpty());
    EXPECT_EQ(e.NameAt(program, 0, 2), "Charlie");

    const auto sample = e.Local(sampLib, wxS("Strings"), 200000);
    const auto other = e.Local(sampLib, wxS("Brass"), 5000);
    ASSERT_EQ(manager.Download(SDownloadTarget({sampLib, 0, -1}), e.Collection({sample, other}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    EXPECT_THAT(e.Session().Differences(), IsEmpty());

    // Commands given while a plan runs join its bracket.
    ASSERT_EQ(manager.Delete({{program, 0, 3}}), ICommand::RESULT_SUCCESS);
    // With no Settle() between them, each command has to act on the outcome of those before it.
    // Bank 0 starts as Alpha, Bravo, Charlie, Delta; the delete and the move leave Bravo in slot 1
    // and Charlie in slot 2, the swap exchanges them, and the rename of slot 1 therefore turns
    // Charlie into Echo.
    ASSERT_EQ(manager.Move({{program, 0, 0}}, {{program, 1, 4}}), ICommand::RESULT_SUCCESS);
    ASSERT_EQ(manager.Swap({{program, 0, 1}}, {{program, 0, 2}}), ICommand::RESULT_SUCCESS);
    wxArrayString names;
    names.Add(wxS("Echo"));
    ASSERT_EQ(manager.SetFileProps(ICommand::PROPS_RENAME, {{program, 0, 1}}, names, {}), ICommand::RESULT_SUCCESS);
    ASSERT_EQ(manager.Copy({{program, 0, 2}}, {{program, 2, 0}}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    EXPECT_THAT(e.Session().Differences(), IsEmpty());
    EXPECT_EQ(e.NameAt(program, 1, 4), "Alpha");
    EXPECT_EQ(e.NameAt(program, 0, 1), "Echo");
    EXPECT_EQ(e.NameAt(program, 0, 2), "Bravo");

    // Deleted sample space is erased in a clean, with its status polls.
    ASSERT_EQ(manager.Delete({{sampLib, 0, 1}}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    // The deletion has settled by now, so its space is there for the erase to reclaim.
    ASSERT_EQ(manager.Erase(sampLib), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    EXPECT_THAT(e.Session().Differences(), IsEmpty());
    EXPECT_THAT(e.m_listener.Lines("OperationDone"),
                testing::Contains(testing::HasSubstr("Clean completed successfully.")));

    // The files come back under their own names.
    const wxString folder = e.m_folder.Path(wxS("out"));
    ASSERT_TRUE(wxDir::Make(folder));
    ASSERT_EQ(manager.UploadBank(program, 0, folder, 0), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    const wxString extension = wxFileName(first->GetFullPath()).GetExt();
    wxArrayString written;
    // Hidden files are counted too, so a stray dot file would break the count of two.
    wxDir::GetAllFiles(folder, &written, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(written.size(), 2u);
    // Uploaded name first, then the local file its content came from: Echo carries Charlie's 70000
    // bytes.
    const std::pair<const wxChar*, const wxChar*> uploaded[] = {{wxS("Echo"), wxS("Charlie")},
                                                                {wxS("Bravo"), wxS("Bravo")}};
    for (const auto& [name, source] : uploaded)
        EXPECT_TRUE(ReadPayload(folder + wxS("/") + name + wxS(".") + extension) ==
                    ReadPayload(e.m_folder.Path(wxString(wxS("in/")) + source + wxS(".") + extension)))
            << name << " in " << testing::PrintToString(std::vector<std::string>(written.begin(), written.end()));
    EXPECT_THAT(e.Session().Differences(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Links, FileManagerEndToEnd,
                         testing::Combine(testing::Values("loopback", "usb"),
                                          testing::Values("lunder6", "brallo3", "fennik6")),
                         [](const testing::TestParamInfo<Param>& info) {
                             // Test names may hold only letters, digits and underscores, as in
                             // loopback_lunder6, so a new link or profile value must keep to
                             // these.
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });
