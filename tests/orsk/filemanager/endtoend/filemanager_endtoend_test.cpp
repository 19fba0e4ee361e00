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
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "sim/modelprofiles.h"
#include "tests/support/containerwriter.h"
#include "tests/support/managersession.h"
#include "tests/support/recordingcallback.h"
#include "tests/support/scratchfolder.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Strings = std::vector<std::string>;
using testing::IsEmpty;

namespace {

using Param = std::tuple<const char*, const char*>;  // link, model profile

class FileManagerEndToEnd : public testing::TestWithParam<Param> {
protected:
    FileManagerEndToEnd()
        : m_profile(Sim::GetModelProfile(std::get<1>(GetParam()))),
          m_link(std::string(std::get<0>(GetParam())) == "usb" ? MakeUSBLink(m_profile) : MakeLoopbackLink(m_profile)),
          m_session(*m_link, m_profile, m_listener)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_session.Start());
        program = m_session.Find(wxS("Program"));
        sampLib = m_session.Find(wxS("Samp Lib"));
        ASSERT_GE(program, 0);
        ASSERT_GE(sampLib, 0);
        ASSERT_THAT(m_session.Differences(), IsEmpty());
    }

    // A local file of the partition's main kind.
    Orsk::FileManager::CLocalFilePtr Local(int partition, const wxString& name, size_t size)
    {
        const Orsk::Product::SPartition& model =
            Orsk::Product::GetProduct()->GetPartition(m_session.Manager().GetPartitionName(partition));
        const Orsk::Product::CFileSpec& spec = model.GetPrimarySpecs().At(0);
        SContainerFile file;
        file.type = spec.GetType().ToString().ToStdString();
        file.version = std::max(spec.GetMinVersion(), 0);
        file.bank = -1;
        file.location = -1;
        file.payload.resize(size);
        for (size_t i = 0; i < size; ++i)
            file.payload[i] = static_cast<char>((i * 7 + size) & 0xFF);
        const wxString path = m_folder.Path(wxS("in/") + name + wxS(".") + model.GetExtensionForFile(CFile()));
        WriteContainer(path, file);
        return CLocalFile::Create(path);
    }

    CLocalFileCollection Collection(const std::vector<Orsk::FileManager::CLocalFilePtr>& files)
    {
        CLocalFileCollection collection;
        for (const auto& file : files)
            collection.Add(file);
        return collection;
    }

    // Runs until the manager is idle; true when no step failed on the way.
    bool Settle()
    {
        const size_t failures = Failures().size();
        return m_session.AwaitIdle() && m_session.Manager().IsIdle() && Failures().size() == failures;
    }

    Strings Failures()
    {
        Strings failures;
        for (const auto& state : m_listener.m_states)
            if (state.state == 5 || state.state == 6)
                failures.push_back(state.text.ToStdString());
        return failures;
    }

    wxString NameAt(int partition, int bank, int location)
    {
        CFile* file = nullptr;
        return m_session.Manager().GetPartition(partition)->FindFileByLocation({partition, bank, location}, file) == 0
                   ? file->GetName()
                   : wxString(wxS("-"));
    }

    Sim::SInstrumentProfile m_profile;
    CScratchFolder m_folder;
    CRecordingCallback m_listener;
    std::unique_ptr<IInstrumentLink> m_link;
    CManagerSession m_session;
    int program = -1;
    int sampLib = -1;
};

} // namespace

TEST_P(FileManagerEndToEnd, PlansRunToTheInstrumentsOwnPicture)
{
    auto& manager = m_session.Manager();
    // Sizes around the transfer blocks: empty, one byte, several blocks.
    const auto first = Local(program, wxS("Alpha"), 1);
    const auto second = Local(program, wxS("Bravo"), 3000);
    const auto third = Local(program, wxS("Charlie"), 70000);
    const auto fourth = Local(program, wxS("Delta"), 0);
    ASSERT_EQ(manager.Download(SDownloadTarget({program, 0, -1}), Collection({first, second, third, fourth}),
                               ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Settle()) << testing::PrintToString(Failures());
    EXPECT_THAT(m_session.Differences(), IsEmpty());
    EXPECT_EQ(NameAt(program, 0, 2), "Charlie");

    const auto sample = Local(sampLib, wxS("Strings"), 200000);
    const auto other = Local(sampLib, wxS("Brass"), 5000);
    ASSERT_EQ(manager.Download(SDownloadTarget({sampLib, 0, -1}), Collection({sample, other}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Settle()) << testing::PrintToString(Failures());
    EXPECT_THAT(m_session.Differences(), IsEmpty());

    // Commands given while a plan runs join its bracket.
    ASSERT_EQ(manager.Delete({{program, 0, 3}}), ICommand::RESULT_SUCCESS);
    ASSERT_EQ(manager.Move({{program, 0, 0}}, {{program, 1, 4}}), ICommand::RESULT_SUCCESS);
    ASSERT_EQ(manager.Swap({{program, 0, 1}}, {{program, 0, 2}}), ICommand::RESULT_SUCCESS);
    wxArrayString names;
    names.Add(wxS("Echo"));
    ASSERT_EQ(manager.SetFileProps(ICommand::PROPS_RENAME, {{program, 0, 1}}, names, {}), ICommand::RESULT_SUCCESS);
    ASSERT_EQ(manager.Copy({{program, 0, 2}}, {{program, 2, 0}}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Settle()) << testing::PrintToString(Failures());
    EXPECT_THAT(m_session.Differences(), IsEmpty());
    EXPECT_EQ(NameAt(program, 1, 4), "Alpha");
    EXPECT_EQ(NameAt(program, 0, 1), "Echo");
    EXPECT_EQ(NameAt(program, 0, 2), "Bravo");

    // Deleted sample space is erased in a clean, with its status polls.
    ASSERT_EQ(manager.Delete({{sampLib, 0, 1}}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Settle()) << testing::PrintToString(Failures());
    ASSERT_EQ(manager.Erase(sampLib), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Settle()) << testing::PrintToString(Failures());
    EXPECT_THAT(m_session.Differences(), IsEmpty());
    EXPECT_THAT(m_listener.Lines("OperationDone"),
                testing::Contains(testing::HasSubstr("Clean completed successfully.")));

    // The files come back under their own names.
    const wxString folder = m_folder.Path(wxS("out"));
    ASSERT_TRUE(wxDir::Make(folder));
    ASSERT_EQ(manager.UploadBank(program, 0, folder, 0), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Settle()) << testing::PrintToString(Failures());
    const wxString extension = wxFileName(first->GetFullPath()).GetExt();
    wxArrayString written;
    wxDir::GetAllFiles(folder, &written, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(written.size(), 2u);
    const std::pair<const wxChar*, const wxChar*> uploaded[] = {{wxS("Echo"), wxS("Charlie")},
                                                                {wxS("Bravo"), wxS("Bravo")}};
    for (const auto& [name, source] : uploaded)
        EXPECT_TRUE(ReadPayload(folder + wxS("/") + name + wxS(".") + extension) ==
                    ReadPayload(m_folder.Path(wxString(wxS("in/")) + source + wxS(".") + extension)))
            << name << " in " << testing::PrintToString(std::vector<std::string>(written.begin(), written.end()));
    EXPECT_THAT(m_session.Differences(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Links, FileManagerEndToEnd,
                         testing::Combine(testing::Values("loopback", "usb"),
                                          testing::Values("lunder6", "brallo3", "fennik6")),
                         [](const testing::TestParamInfo<Param>& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });
