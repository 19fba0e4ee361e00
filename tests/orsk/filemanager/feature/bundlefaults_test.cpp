// A fault at every step of a bundle upload and a bundle download, injected by the virtual
// instrument: the run ends once with a failure the user is shown, the bundle feature and the
// session take the next run, a download names every file the instrument lost on the way,
// and the next run of the same bundle completes.
#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/bundle/bundle.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/protocolmanager/manager.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/replyfault.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"

using namespace Sorvel::Test;
using namespace Tavik::Protocol::FileTransfer;
using Orsk::FileManager::Feature::CBundle;
using Orsk::FileManager::Feature::IBundleWizard;
using Orsk::Protocol::FileTransfer::SFileLocation;
using testing::HasSubstr;

namespace {

using EFault = EReplyFault;
using enum EReplyFault;

// One reply of a run, the nth of its kind from the run's start.
struct SStep {
    const char* name;
    int32_t reply;
    int nth;
    bool upload;
};

const SStep kSteps[] = {
    {"dependencies", CODE_RPY_FILE_GET_DEPENDENCY, 1, true},
    {"second dependencies", CODE_RPY_FILE_GET_DEPENDENCY, 2, true},
    {"upload open", CODE_ACK_FILE_OPEN, 1, true},
    {"upload read", CODE_ACK_FILE_READ, 1, true},
    {"upload close", CODE_ACK_FILE_CLOSE, 2, true},
    {"upload end", CODE_ACK_END, 1, true},
    {"begin", CODE_ACK_BEGIN, 1, false},
    {"sample create", CODE_ACK_FILE_CREATE, 1, false},
    {"sample write", CODE_ACK_FILE_WRITE, 1, false},
    {"sample close", CODE_ACK_FILE_CLOSE, 1, false},
    {"bank delete", CODE_ACK_FILE_DELETE, 1, false},
    {"later delete", CODE_ACK_FILE_DELETE, 2, false},
    {"program create", CODE_ACK_FILE_CREATE, 2, false},
    {"last close", CODE_ACK_FILE_CLOSE, 3, false},
    {"state", CODE_RPY_PART_STATE, 1, false},
    {"last end", CODE_ACK_END, 2, false},
};

using Param = std::tuple<SStep, EFault>;

class BundleFaults : public testing::TestWithParam<Param>, public CBackupSession {
protected:
    void SetUp() override
    {
        Start("brallo4", ProgramsNameTheirSounds);
        Orsk::FileSystem::MakeDir(m_scratch.Path("bundles"));
        m_bundle = m_scratch.Path("bundles/Two." +
                                  Orsk::Product::GetProduct()->GetPartition("Program").GetBundleExtension());
    }

    CBundle::EUploadResult StartUpload()
    {
        return m_manager->GetFeatureHandler().UploadBundle(
            {Where("Program", "Grand Hall"), Where("Program", "Strings Pad")},
            Orsk::FileManager::CLocalFile::Create(m_bundle), 0);
    }

    // B: the model's demo without the bundle's programs and sample; the wizard replaces
    // the chosen bank, whose programs are deleted first.
    void SwitchToB()
    {
        Switch(Profile("brallo4", [](Sim::SInstrumentProfile& profile) {
            ProgramsNameTheirSounds(profile);
            for (Sim::SPartitionProfile& partition : profile.partitions)
                std::erase_if(partition.content, [](const Sim::SPlacedFile& placed) {
                    return placed.file.name == "Grand Hall" || placed.file.name == "Strings Pad" ||
                           placed.file.name == "Warm Strings";
                });
        }));
        m_bundleWizard.m_script = [this](const IBundleWizard::SRequest&) {
            IBundleWizard::SAnswer answer;
            answer.result = IBundleWizard::WIZARD_DOWNLOAD;
            answer.bank = m_bank;
            answer.replace = true;
            return answer;
        };
    }

    // Dropped on the bank, which the wizard replaces after the question.
    int StartDownload(int bank)
    {
        m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
        Orsk::FileManager::CLocalFileCollection files;
        files.Add(Orsk::FileManager::CLocalFile::Create(m_bundle));
        return Commands().DownloadFiles(Orsk::FileManager::SDownloadTarget(SFileLocation{Partition("Program"), bank, -1}),
                                        files, Orsk::FileManager::ICommand::REPLACE_ASK);
    }

    // Whether the bundle's program that plays a sample plays it on the connected instrument.
    bool StringsPadPlaysItsSample()
    {
        const std::multimap<std::string, std::string> plays = WhatFilesPlay(*m_device, "Program");
        const auto [first, end] = plays.equal_range("Strings Pad");
        return std::any_of(first, end, [](const auto& entry) {
            return entry.second.find("\"Warm Strings\"") != std::string::npos;
        });
    }

    // Every file's name on the connected instrument.
    std::set<std::string> Names()
    {
        std::set<std::string> names;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (int index = 0; index < instrument.Content().PartitionCount(); ++index)
                for (const auto& [key, file] : instrument.Content().Files(index))
                    names.insert(file.name);
        });
        return names;
    }

    void Arm(const SStep& step, EFault fault) { ArmReplyFault(*m_device, step.reply, step.nth, fault, m_fired); }

    // The reply timer runs out once the fault has struck: at once for a reply that never
    // comes, after the broken frame for one that came broken.
    void RunOutTheReplyTimer(EFault fault)
    {
        Sorvel::Test::RunOutTheReplyTimer(*m_manager->GetFileManager(), *m_device, fault, m_fired);
    }

    bool AwaitEnd()
    {
        return PumpUntil([&] { return Bundle().GetState() == CBundle::STATE_IDLE && Commands().IsReady() &&
                                      m_manager->GetFileManager()->IsIdle(); },
                         60000);
    }

    std::string Status() { return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].ToStdString(); }

    wxString m_bundle;
    int m_bank = 0;
    std::atomic<bool> m_fired{false};
};

} // namespace

TEST_P(BundleFaults, TheRunEndsOnceAndTheNextRunCompletes)
{
    const auto& [step, fault] = GetParam();
    if (step.upload) {
        Arm(step, fault);
        ASSERT_EQ(StartUpload(), CBundle::UPLOAD_STARTED);
    } else {
        ASSERT_EQ(StartUpload(), CBundle::UPLOAD_STARTED);
        ASSERT_TRUE(AwaitEnd());
        ASSERT_EQ(Status(), "Bundle uploaded successfully.");
        SwitchToB();
        Arm(step, fault);
        m_window.m_errors.clear();
        m_window.m_statusHistory.clear();
    }
    const std::set<std::string> before = Names();
    if (!step.upload) {
        ASSERT_EQ(StartDownload(0), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    }
    RunOutTheReplyTimer(fault);
    ASSERT_TRUE(AwaitEnd()) << "the bundle stays " << Bundle().GetState() << "; " << Status();

    const char* success = step.upload ? "Bundle uploaded successfully." : "Bundle downloaded successfully.";
    const bool succeeded = std::find(m_window.m_statusHistory.begin(), m_window.m_statusHistory.end(),
                                     success) != m_window.m_statusHistory.end();
    const std::set<std::string> after = Names();
    if (succeeded) {
        // The fault came after the run had ended (the closing bracket of an upload): the
        // archive is whole.
        EXPECT_TRUE(step.upload) << "a download succeeds only after its last bracket";
        EXPECT_TRUE(wxFileName::FileExists(m_bundle));
    } else {
        // One failure, shown once, in words.
        std::string shown;
        for (const auto& [text, title] : m_window.m_errors)
            shown += "[" + title.ToStdString() + ": " + text.ToStdString() + "] ";
        ASSERT_EQ(m_window.m_errors.size(), 1u) << shown;
        const std::string error = m_window.m_errors.front().first.ToStdString();
        EXPECT_EQ(m_window.m_errors.front().second, step.upload ? "Bundle Upload Failed" : "Bundle Download Failed");
        EXPECT_THAT(error, testing::Not(HasSubstr("No detailed error")));
        if (step.upload) {
            EXPECT_FALSE(wxFileName::FileExists(m_bundle)) << "no archive from a failed upload";
        }
        // What the instrument lost on the way is named.
        for (const std::string& name : before)
            if (!after.contains(name)) {
                EXPECT_THAT(error, HasSubstr(name)) << "lost without a word";
            }
    }

    // The next run on the same connection completes: another bank is replaced; files that
    // arrived whole before the fault are kept as they are.
    m_window.m_errors.clear();
    m_window.m_statusHistory.clear();
    if (step.upload) {
        Orsk::FileSystem::RemoveFile(m_bundle);
        ASSERT_EQ(StartUpload(), CBundle::UPLOAD_STARTED);
    } else {
        m_bank = 1;
        // Programs the first run left in its bank move into the bank replaced now. A run that
        // stopped after its last file but before it pointed the program at its sample leaves
        // it playing nothing, which the next run mends.
        ASSERT_EQ(StartDownload(1), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    }
    ASSERT_TRUE(AwaitEnd());
    EXPECT_EQ(Status(), success);
    EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
    if (!step.upload) {
        const std::set<std::string> done = Names();
        EXPECT_TRUE(done.contains("Grand Hall") && done.contains("Strings Pad") && done.contains("Warm Strings"));
        EXPECT_TRUE(StringsPadPlaysItsSample());
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, BundleFaults,
                         testing::Combine(testing::ValuesIn(kSteps),
                                          testing::Values(FAULT_LOST, FAULT_LATE, FAULT_DAMAGED, FAULT_CUT)),
                         [](const testing::TestParamInfo<Param>& info) {
                             std::string name = std::string(std::get<0>(info.param).name) + "_" +
                                                FaultName(std::get<1>(info.param));
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });
