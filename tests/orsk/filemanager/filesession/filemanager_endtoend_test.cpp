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
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "sim/fileserver.h"
#include "sim/virtualinstrument.h"
#include "tests/support/containerwriter.h"
#include "tests/orsk/filemanager/filesession/endtoend.h"

using namespace Sorvel::Test;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Strings = std::vector<std::string>;
using testing::IsEmpty;

namespace {

using Param = std::tuple<const char*, const char*>;  // link, model profile

// Each test runs once per pair of link and model. The partition numbers are looked up by name,
// because they may differ between models.
class FileManagerEndToEnd : public testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // partition number of -1 or with a live picture that already differs from the
        // instrument's.
        ASSERT_TRUE(e.Session().Start());
        program = e.Session().Find(wxS("Program"));
        sampLib = e.Session().Find(wxS("Samp Lib"));
        ASSERT_GE(program, 0);
        ASSERT_GE(sampLib, 0);
        ASSERT_THAT(e.Session().Differences(), IsEmpty());
    }

    CEndToEnd e{std::get<0>(GetParam()), std::get<1>(GetParam())};
    int program = -1;
    int sampLib = -1;
};

} // namespace

TEST_P(FileManagerEndToEnd, PlansRunToTheInstrumentsOwnPicture)
{
    auto& manager = e.Manager();
    // Sizes around the transfer blocks: empty, one byte, several blocks.
    const auto first = e.Local(program, wxS("Alpha"), 1);
    const auto second = e.Local(program, wxS("Bravo"), 3000);
    const auto third = e.Local(program, wxS("Charlie"), 70000);
    const auto fourth = e.Local(program, wxS("Delta"), 0);
    // With location -1 the files fill bank 0 in the order given: Alpha at 0, Bravo at 1, Charlie
    // at 2 and Delta at 3. The later steps count on these places.
    ASSERT_EQ(manager.Download(SDownloadTarget({program, 0, -1}), e.Collection({first, second, third, fourth}),
                               ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    // The plan has to reach its end before the comparison, since the live partition shows planned
    // effects ahead of the instrument.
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
    // The order of these commands matters. Alpha leaves for 1/4, then the swap puts Charlie at 0/1
    // and Bravo at 0/2. The rename therefore hits Charlie, whose content is called Echo from here
    // on, and the copy to 2/0 is of Bravo.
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
    ASSERT_EQ(manager.Erase(sampLib), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    EXPECT_THAT(e.Session().Differences(), IsEmpty());
    EXPECT_THAT(e.m_listener.Lines("OperationDone"),
                testing::Contains(testing::HasSubstr("Clean completed successfully.")));

    // A format empties the sample library; its file list is read again.
    ASSERT_EQ(manager.Format(sampLib), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    EXPECT_EQ(manager.GetPartition(sampLib)->GetFileCount(), 0u);
    EXPECT_THAT(e.Session().Differences(), IsEmpty());

    // The files come back under their own names.
    const wxString folder = e.m_folder.Path(wxS("out"));
    ASSERT_TRUE(wxDir::Make(folder));
    ASSERT_EQ(manager.UploadBank(program, 0, folder, ICommand::BANK_FOLDER_NONE), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    const wxString extension = wxFileName(first->GetFullPath()).GetExt();
    wxArrayString written;
    // Hidden files are included, so that a temporary file left behind by an upload would raise the
    // count.
    wxDir::GetAllFiles(folder, &written, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    // Bank 0 now holds only Echo and Bravo: Delta was deleted, Alpha moved to bank 1, and the copy
    // of Bravo is in bank 2.
    EXPECT_EQ(written.size(), 2u);
    // Pairs the name of an uploaded file with the local file its content came from. Echo must
    // carry the bytes of Charlie, which shows that swap and rename moved name and content
    // together.
    const std::pair<const wxChar*, const wxChar*> uploaded[] = {{wxS("Echo"), wxS("Charlie")},
                                                                {wxS("Bravo"), wxS("Bravo")}};
    for (const auto& [name, source] : uploaded)
        EXPECT_TRUE(ReadPayload(folder + wxS("/") + name + wxS(".") + extension) ==
                    ReadPayload(e.m_folder.Path(wxString(wxS("in/")) + source + wxS(".") + extension)))
            << name << " in " << testing::PrintToString(std::vector<std::string>(written.begin(), written.end()));
    EXPECT_THAT(e.Session().Differences(), IsEmpty());
}

// Whatever name the instrument gives a file, the upload writes it into the folder asked for
// under one safe name, and nowhere else.
TEST_P(FileManagerEndToEnd, AHostileNameFromTheInstrumentStaysInTheUploadFolder)
{
    // Serves only to supply a type code that fits the model under test. It is not downloaded.
    const auto local = e.Local(program, wxS("Template"), 10);
    // Adds the file on the instrument itself, past the file manager, which learns of it only
    // through the refresh below.
    e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::SStoredFile file;
        file.name = "../../evil";
        file.typeCode = static_cast<uint32_t>(local->GetMetaData()->GetType().ToInt());
        file.size = 5;
        file.data = {1, 2, 3, 4, 5};
        instrument.FrontPanelAdd(program, {3, 3}, file);
    });
    ASSERT_EQ(e.Manager().RefreshPartition(program), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle());
    ASSERT_EQ(e.NameAt(program, 3, 3), "../../evil");
    // Two levels deep on purpose: from here "../../evil" would lead to the top of the test folder,
    // which is searched below.
    const wxString inner = e.m_folder.Path(wxS("out/inner"));
    ASSERT_TRUE(wxFileName::Mkdir(inner, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_EQ(e.Manager().Upload({{program, 3, 3}}, ICommand::BANK_FOLDER_NONE, inner), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    wxArrayString written;
    wxDir::GetAllFiles(e.m_folder.GetPath(), &written, wxEmptyString, wxDIR_DEFAULT);
    // Drops the local source files, which are kept under "in". The slashes on both sides keep
    // "out/inner" from matching.
    written.erase(std::remove_if(written.begin(), written.end(),
                                 [](const wxString& path) { return path.Contains(wxS("/in/")); }),
                  written.end());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(wxFileName(written[0]).GetPath(), inner);
    // The first dot becomes %2E and each slash %2F, while the other dots stay. Without a separator
    // the name is one path component and cannot climb out of the folder.
    EXPECT_EQ(wxFileName(written[0]).GetName(), "%2E.%2F..%2Fevil");
    EXPECT_EQ(ReadPayload(written[0]), std::string("\x01\x02\x03\x04\x05"));
    EXPECT_FALSE(wxFileName::FileExists(e.m_folder.Path(wxS("evil.")) + wxFileName(written[0]).GetExt()));
}

// An instrument that claims more partitions than it has room to list does not overrun the
// 32 kept; the next session is as usual.
TEST_P(FileManagerEndToEnd, AnOverstatedPartitionListIsCutToThirtyTwo)
{
    // Applies to the next count only, so the session has to be reset afterwards for the claim of
    // 40 partitions to be read.
    e.Link().Access([](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->OverstateNextCount(40); });
    e.Manager().GetSessionSteps().ResetSession();
    ASSERT_TRUE(e.Session().AwaitIdle());
    EXPECT_LE(e.Manager().GetPartitionCount(), 32);
    // A second start reads the list afresh, now with the true count, and must end in the usual
    // agreement.
    ASSERT_TRUE(e.Session().Start());
    EXPECT_THAT(e.Session().Differences(), IsEmpty());
}

// Two links and three models give six runs of each test, named in the manner of
// "loopback_lunder6".
INSTANTIATE_TEST_SUITE_P(Links, FileManagerEndToEnd,
                         testing::Combine(testing::Values("loopback", "usb"),
                                          testing::Values("lunder6", "brallo3", "fennik6")),
                         [](const testing::TestParamInfo<Param>& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

namespace {

// A Brallo 3 whose sample library has room for ten blocks of 64 KiB, the deleted ones to be
// erased before they are free again.
class EraseSurplus : public testing::TestWithParam<const char*> {
protected:
    // A fixed number, because the profile is changed before there is a session in which to look up
    // the name. The test checks it against the name before using it.
    static constexpr int kSampLib = 5;

    void SetUp() override { ASSERT_TRUE(e.Session().Start()); }

    // Of the 12 blocks 2 are reserved, which leaves 10 for files.
    CEndToEnd e{GetParam(), "brallo3", [](Sim::SInstrumentProfile& profile) {
                    Sim::SPartitionProfile& samples = profile.partitions.at(kSampLib);
                    samples.blockCount = 12;
                    samples.reservedBlocks = 2;
                }};
};

} // namespace

// An instrument that erases more than asked spares the clean waiting behind: the second
// clean of a joined plan is never sent, and the live partition ends as the instrument's.
TEST_P(EraseSurplus, SparesTheCleansWaitingBehind)
{
    auto& manager = e.Manager();
    ASSERT_EQ(e.Session().Find(wxS("Samp Lib")), kSampLib);
    std::vector<Orsk::FileManager::CLocalFilePtr> fill;
    // A block holds 65536 bytes, so 100000 bytes take 2 blocks and the four files 8 of the 10.
    // Once they are deleted, 2 blocks are free and 8 wait to be erased.
    for (int i = 0; i < 4; ++i)
        fill.push_back(e.Local(kSampLib, wxString::Format(wxS("Fill%d"), i), 100000));
    ASSERT_EQ(manager.Download(SDownloadTarget({kSampLib, 0, -1}), e.Collection(fill), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    ASSERT_EQ(manager.Delete({{kSampLib, 0, 0}, {kSampLib, 0, 1}, {kSampLib, 0, 2}, {kSampLib, 0, 3}}),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());

    // Has to be set before the downloads, whose first clean will use it. That clean then frees 4
    // blocks beyond those it was asked for.
    e.Link().Access([](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->EraseMoreNextTime(4); });
    // Counts the operations started so far, so that those of the filling and deleting can be cut
    // off the list below.
    const size_t cleansBefore = e.m_listener.Lines("OperationStarted").size();
    // 150000 bytes take 3 blocks and only 2 are free, so this download needs a clean in front of
    // it.
    ASSERT_EQ(manager.Download(SDownloadTarget({kSampLib, 1, -1}), e.Collection({e.Local(kSampLib, wxS("A"), 150000)}),
                               ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    // Given before the first plan has settled, so it joins that plan. It needs 3 more blocks, and
    // thus a clean of its own unless the first one erases a surplus.
    ASSERT_EQ(manager.Download(SDownloadTarget({kSampLib, 2, -1}), e.Collection({e.Local(kSampLib, wxS("B"), 150000)}),
                               ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    std::vector<std::string> started = e.m_listener.Lines("OperationStarted");
    started.erase(started.begin(), started.begin() + static_cast<std::ptrdiff_t>(cleansBefore));
    // Exactly one clean may start. Both files still arrive, which shows that the surplus covered
    // the second one.
    EXPECT_EQ(std::count(started.begin(), started.end(), "OperationStarted 5 9 Cleaning..."), 1)
        << testing::PrintToString(started);
    EXPECT_EQ(e.NameAt(kSampLib, 1, 0), "A");
    EXPECT_EQ(e.NameAt(kSampLib, 2, 0), "B");
    EXPECT_THAT(e.Session().Differences(), IsEmpty());
}

// The model is fixed in the fixture, so only the link varies and gives the run its name.
INSTANTIATE_TEST_SUITE_P(Links, EraseSurplus, testing::Values("loopback", "usb"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
