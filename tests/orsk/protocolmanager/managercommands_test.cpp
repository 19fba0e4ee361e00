// The session's file commands and what comes back of them, against virtual instruments on
// the virtual USB bus: where dropped files go, the comparison with the instrument, the
// folder and bundle questions, bank uploads into folders, and the re-reads of what the
// instrument's front panel changed.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/atomic/tempowner.h"
#include "orsk/port/portusb.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/notify/invalidate.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/protocolmanager/notificationrouter.h"
#include "sim/testcontent.h"
#include "sim/displayserver.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/protocolmanager/sessionwindow.h"
#include "tests/orsk/protocolmanager/testfeatures.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"
#include "tests/support/testprofile.h"

using namespace Orsk::ProtocolManager;
using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::CLocalFilePtr;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Prompt::ANSWER_CANCEL;
using Orsk::Prompt::ANSWER_OK;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

using SFileLocation = Orsk::Protocol::FileTransfer::SFileLocation;

Sim::SInstrumentProfile ModelProfile(std::string_view key)
{
    Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent(key);
    return profile;
}

class CommandTest : public testing::Test, public Sorvel::Test::CSessionFixture {
protected:
    // The features the session made write into the log as they go.
    ~CommandTest() override { m_manager.reset(); }

    std::shared_ptr<Sim::CVirtualUSBDevice> Start(std::string_view model, bool withFeatures = false,
                                                  const std::function<void(Sim::SInstrumentProfile&)>& adjust = {})
    {
        if (withFeatures)
            m_featureMaker = &m_maker;
        Make();
        Sim::SInstrumentProfile profile = ModelProfile(model);
        if (adjust)
            adjust(profile);
        auto device = Connect(profile);
        m_window.Take();
        return device;
    }

    int Find(const wxString& name) const
    {
        for (int index = 0; index < Commands().GetPartitionCount(); ++index)
            if (Commands().GetPartition(index)->GetName() == name)
                return index;
        return -1;
    }

    // Bytes of at least size that the instrument reads as a file of the partition's first kind
    // and version: it refuses sound data it cannot read.
    std::string Readable(int partition, size_t size)
    {
        const Orsk::Product::CFileSpec& spec = Orsk::Product::GetProduct()
                                                   ->GetPartition(Commands().GetPartition(partition)->GetName())
                                                   .GetKinds().GetPrimarySpecs()
                                                   .At(0);
        return Sorvel::Test::KindPayload(spec.GetType().ToString().ToStdString(), std::max(spec.GetMinVersion(), 0),
                                         size);
    }

    // A file of the partition's first kind in the scratch folder's "in", recording the bank
    // (-1: none).
    CLocalFilePtr Local(int partition, const wxString& name, const std::string& payload = "program data",
                        int bank = -1)
    {
        const Orsk::Product::SPartition& model =
            Orsk::Product::GetProduct()->GetPartition(Commands().GetPartition(partition)->GetName());
        const Orsk::Product::CFileSpec& spec = model.GetKinds().GetPrimarySpecs().At(0);
        Sorvel::Test::SContainerFile file;
        file.type = spec.GetType().ToString().ToStdString();
        file.version = std::max(spec.GetMinVersion(), 0);
        file.bank = bank;
        file.location = -1;
        file.payload = payload;
        const wxString path =
            m_scratch.Path("in/" + name + "." + model.GetKinds().GetExtensionForFile(Orsk::Protocol::FileTransfer::CFile()));
        Sorvel::Test::WriteContainer(path, file);
        return CLocalFile::Create(path);
    }

    static CLocalFileCollection Collection(const std::vector<CLocalFilePtr>& files)
    {
        CLocalFileCollection collection;
        for (const CLocalFilePtr& file : files)
            collection.Add(file);
        return collection;
    }

    // The names the live partition holds.
    std::vector<std::string> Names(int partition) const
    {
        std::vector<std::string> names;
        const Orsk::FileManager::CPartition& live = *Commands().GetPartition(partition);
        for (auto it = live.FilesBegin(); it != live.FilesEnd(); ++it)
            names.push_back(it->second->GetName().ToStdString());
        return names;
    }

    Sorvel::Test::Log m_log;
    Sorvel::Test::CTestMaker m_maker{m_log};
};

// --- Posting ----------------------------------------------------------------------------------

// Without an instrument every command that would post ends with "not connected", and the
// texts say so.
TEST_F(CommandTest, EveryPostingCommandNeedsAnInstrument)
{
    Make();
    const SFileLocation at(0, 0, 0);
    const CLocalFileCollection none;
    const std::vector<std::pair<const char*, std::function<ICommand::EResult()>>> commands = {
        {"Download", [&] { return Commands().Download(SDownloadTarget{at}, none, ICommand::REPLACE_NONE); }},
        {"DownloadFiles", [&] { return Commands().DownloadFiles(SDownloadTarget{at}, none, ICommand::REPLACE_NONE); }},
        {"DownloadBank", [&] { return Commands().DownloadBank(none, 0, 0); }},
        {"Upload", [&] { return Commands().Upload({at}, ICommand::BANK_FOLDER_NONE, m_scratch.GetPath()); }},
        {"UploadBank", [&] { return Commands().UploadBank(0, 0, m_scratch.GetPath(), ICommand::BANK_FOLDER_NONE); }},
        {"UploadStream", [&] { return Commands().UploadStream(at, nullptr); }},
        {"Delete", [&] { return Commands().Delete({at}); }},
        {"Swap", [&] { return Commands().Swap({at}, {at}); }},
        {"Move", [&] { return Commands().Move({at}, {at}); }},
        {"Copy", [&] { return Commands().Copy({at}, {at}); }},
        {"SetFileProps", [&] { return Commands().SetFileProps(0, {at}, {}, {}); }},
        {"Convert", [&] { return Commands().Convert({at}); }},
        {"Erase", [&] { return Commands().Erase(0); }},
        {"Format", [&] { return Commands().Format(0); }},
        {"GetDependency", [&] { return Commands().GetDependency({at}); }},
        {"SetDependency", [&] { return Commands().SetDependency(at, {}); }},
        {"RefreshPartition", [&] { return Commands().RefreshPartition(0); }},
        {"RefreshAllPartitions", [&] { return Commands().RefreshAllPartitions(); }},
        {"SetFocus", [&] { return Commands().SetFocus(at); }},
        {"GetFocus", [&] { return Commands().GetFocus(0); }},
    };
    for (const auto& [name, command] : commands)
        EXPECT_EQ(command(), ICommand::RESULT_NOT_CONNECTED) << name;
    EXPECT_FALSE(Commands().CommitSnapshot());
    EXPECT_EQ(Commands().GetResultText(ICommand::RESULT_SUCCESS), "Not connected");
    EXPECT_TRUE(m_window.m_lines.empty());
}

// A content version arriving outside the synchronisation changes nothing.
TEST_F(CommandTest, AContentVersionOutsideTheSynchronisationIsIgnored)
{
    Start("brallo3");
    m_manager->GetNotificationRouter().OnContentVersion(9, 0, 0);
    PumpPending();
    EXPECT_NE(m_manager->GetFileManager(), nullptr);
    EXPECT_TRUE(m_portManager->GetPort()->IsOpen());
    EXPECT_TRUE(m_prompt.GetMessages().empty());
    EXPECT_TRUE(m_window.m_lines.empty());
}

// --- Where dropped files go --------------------------------------------------------------

// Files the page's partition does not take go to the first partition that takes them all,
// unless the user dropped them on a location. (A model without native partitions, which
// take any file.)
TEST_F(CommandTest, FilesGoToThePartitionThatTakesThem)
{
    auto device = Start("dremo");
    const int program = Find("Program");
    const int samples = Find("Samp Lib");
    ASSERT_GE(program, 0);
    ASSERT_GE(samples, 0);
    const CLocalFileCollection files = Collection({Local(samples, "Dropped", Readable(samples, 3000))});

    EXPECT_EQ(Commands().DownloadFiles(SDownloadTarget{SFileLocation(program, 0, 1)}, files, ICommand::REPLACE_NONE),
              ICommand::RESULT_WRONG_TYPE);
    EXPECT_FALSE(Commands().GetErrorDetail().empty());
    EXPECT_TRUE(m_window.m_lines.empty()) << "nothing queued";

    ASSERT_EQ(Commands().DownloadFiles(SDownloadTarget{SFileLocation(program, -1, -1)}, files, ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS) << Commands().GetErrorDetail();
    ASSERT_TRUE(m_window.Await("BusyEnd 0")) << testing::PrintToString(m_window.m_lines);
    EXPECT_THAT(m_window.Take(), ElementsAre("ShowPartition " + std::to_string(samples) + " -1", "BusyStart",
                                             "BusyEnd 0"));
    EXPECT_THAT(Names(samples), Contains("Dropped"));
    EXPECT_THAT(Differences(*device), IsEmpty());
    EXPECT_TRUE(m_window.m_errors.empty());
}

// A single bundle goes to the bundle feature on the partition whose bundles it is; a
// single backup archive to the restore. While a queue runs both are refused with a box.
TEST_F(CommandTest, ABundleOrABackupArchiveStartsItsFeature)
{
    Start("brallo4", true);
    const int program = Find("Program");
    const int samples = Find("Samp Lib");
    ASSERT_GE(program, 0);
    const wxString bundle = m_scratch.Write("Set.ub4pbundle", "a bundle");
    const wxString archive = m_scratch.Write("Backup." + Orsk::Product::GetProduct()->GetBackupExtension(), "zip");
    const SDownloadTarget onSamples{SFileLocation(samples, -1, -1)};

    EXPECT_EQ(Commands().DownloadFiles(onSamples, Collection({CLocalFile::Create(bundle)}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    EXPECT_EQ(Commands().DownloadFiles(onSamples, Collection({CLocalFile::Create(archive)}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    EXPECT_THAT(m_log, ElementsAre("bundle: download " + std::to_string(program) + " " + bundle.ToStdString(),
                                   "bundle: returns from download " + std::to_string(program) + " " +
                                       bundle.ToStdString(),
                                   "backup: restore " + archive.ToStdString(),
                                   "backup: returns from restore " + archive.ToStdString()));
    EXPECT_THAT(m_window.Take(), ElementsAre("ShowPartition " + std::to_string(program) + " -1"));
    CLocalFileCollection pending;
    m_manager->GetLibraryLink().TakePendingFiles(pending);
    EXPECT_EQ(pending.Size(), 1u) << "what the bundle asked for waits for the sound library";

    m_log.clear();
    m_prompt.ExpectMessage("Bundle Download", ANSWER_OK).ExpectMessage("Bundle Download", ANSWER_OK);
    m_window.m_onLine = [&](const std::string& line) {
        if (line != "BusyStart")
            return;
        Commands().DownloadFiles(onSamples, Collection({CLocalFile::Create(bundle)}), ICommand::REPLACE_NONE);
        Commands().DownloadFiles(onSamples, Collection({CLocalFile::Create(archive)}), ICommand::REPLACE_NONE);
    };
    ASSERT_EQ(Commands().RefreshAllPartitions(), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    EXPECT_TRUE(m_log.empty());
    ASSERT_EQ(m_prompt.GetMessages().size(), 2u);
    EXPECT_THAT(m_prompt.GetMessages()[0].text.ToStdString(), HasSubstr("The Bundle cannot be downloaded right now."));
    EXPECT_THAT(m_prompt.GetMessages()[1].text.ToStdString(),
                HasSubstr("The Restore operation cannot be started right now."));
}

// A model that makes no bundles takes none: a bundle of another model dropped on it is
// refused with the model named, and nothing starts or is written.
TEST_F(CommandTest, ABundleDroppedOnAModelWithoutBundlesIsRefusedNamingTheModel)
{
    Start("dremo", true);
    const int program = Find("Program");
    ASSERT_GE(program, 0);
    ASSERT_FALSE(Orsk::Product::GetProduct()->MakesBundles());
    const wxString bundle = m_scratch.Write("Set.ub4pbundle", "a bundle");
    const std::vector<std::string> before = Names(program);
    m_prompt.ExpectMessage("Bundle Download", ANSWER_OK);
    EXPECT_EQ(Commands().DownloadFiles(SDownloadTarget{SFileLocation(program, -1, -1)},
                                       Collection({CLocalFile::Create(bundle)}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_EQ(m_prompt.GetMessages().size(), 1u);
    EXPECT_EQ(m_prompt.GetMessages()[0].text,
              "The Ulvo Dremo makes no bundles, so the bundle \"Set.ub4pbundle\" cannot be downloaded into it.");
    EXPECT_TRUE(m_log.empty()) << "no feature ran";
    EXPECT_EQ(Names(program), before);
}

// The session hands the running feature its reports; a feature that shows a box there lets
// events through, and the instrument may go meanwhile: the feature is deleted only once the
// report has returned, whichever report it was.
TEST_F(CommandTest, AFeatureDeletedWhileItHearsAReportGoesWhenTheReportReturns)
{
    Start("brallo4", true);
    auto* bundle = m_maker.Made<Sorvel::Test::CTestBundle>(CFeatureHandler::FEATURE_BUNDLE);
    ASSERT_NE(bundle, nullptr);
    bundle->BeginRun();
    bundle->m_duringReport = [&] {
        m_manager->GetFeatureHandler().EndFeatures();
        EXPECT_EQ(m_manager->GetFeatureHandler().GetFeature(CFeatureHandler::FEATURE_BUNDLE), nullptr);
    };
    m_log.clear();
    Orsk::FileManager::SProgressInfo done;
    done.result = Orsk::FileManager::RESULT_KIND_SUCCESS;
    m_manager->GetNotificationRouter().OnOperationDone(done);
    EXPECT_THAT(std::vector<std::string>(m_log.begin(), m_log.begin() + std::min<size_t>(m_log.size(), 3)),
                ElementsAre("bundle: report", "bundle: disconnected", "bundle: returns from report"));
    const auto at = [&](const std::string& entry) {
        return std::find(m_log.begin(), m_log.end(), entry) - m_log.begin();
    };
    EXPECT_LT(at("bundle: deleted"), static_cast<std::ptrdiff_t>(m_log.size())) << "the features went once it returned";
}

// A folder of an older model's programs goes to the bank download, whose dialog converts
// them into the kind the partition takes; the same files anywhere else are refused, as are
// programs that would not become a kind of the partition they were dropped on.
TEST_F(CommandTest, AFolderOfOlderProgramsReachesTheBankDownload)
{
    Start("brallo4", true);
    const int program = Find("Program");
    const int piano = Find("Piano");
    ASSERT_GE(program, 0);
    ASSERT_GE(piano, 0);
    m_scratch.Write("old/Vintage Keys.ub3f", "older program");
    m_scratch.Write("old/Old Organ.ub3f", "older program");
    CLocalFileCollection folder;
    folder.AddPath(m_scratch.Path("old"), CLocalFileCollection::ADD_TREE);
    ASSERT_EQ(folder.Size(), 2u);
    ASSERT_TRUE(folder.IsFromPath());
    CLocalFileCollection loose;
    for (const CLocalFilePtr& file : folder)
        loose.Add(file);

    struct SCase {
        const char* what;
        int partition;
        const CLocalFileCollection& files;
        ICommand::EResult result;
        bool toBank;
    };
    for (const SCase& each : {SCase{"folder on the programs", program, folder, ICommand::RESULT_SUCCESS, true},
                              SCase{"loose files on the programs", program, loose, ICommand::RESULT_WRONG_TYPE, false},
                              SCase{"folder on the pianos", piano, folder, ICommand::RESULT_WRONG_TYPE, false}}) {
        m_log.clear();
        EXPECT_EQ(Commands().DownloadFiles(SDownloadTarget{SFileLocation(each.partition, 0, 0)}, each.files,
                                           ICommand::REPLACE_NONE),
                  each.result)
            << each.what;
        EXPECT_EQ(!m_log.empty() && m_log.front() == "bank: bank 2 0", each.toBank) << each.what;
    }
    EXPECT_TRUE(m_window.m_lines.empty()) << "nothing queued";
}

// --- The comparison with the instrument --------------------------------------------------

// Identical files are left out; asked to, the user sees how many and may stop.
TEST_F(CommandTest, IdenticalFilesAreLeftOutAndTheUserMayStop)
{
    // A unit whose program names are unique, where a file is matched by its name, and
    // that reports its files' checksums, which tell identical files.
    auto device = Start("brallo4", false, [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name == "Program")
                partition.flags[Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES] = false;
    });
    const int program = Find("Program");
    const SDownloadTarget target{SFileLocation(program, 0, -1)};
    const CLocalFilePtr alpha = Local(program, "Alpha", "alpha");
    const CLocalFilePtr bravo = Local(program, "Bravo", "bravo");
    ASSERT_EQ(Commands().Download(target, Collection({alpha, bravo}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    m_window.Take();
    const CLocalFileCollection three = Collection({alpha, bravo, Local(program, "Charlie", "charlie")});

    m_prompt.ExpectMessage("Download", ANSWER_CANCEL);
    EXPECT_EQ(Commands().Download(target, three, ICommand::REPLACE_ASK), ICommand::RESULT_CANCELLED);
    ASSERT_EQ(m_prompt.GetMessages().size(), 1u);
    EXPECT_EQ(m_prompt.GetMessages()[0].text, "2 programs already exist in instrument and will not be downloaded.");
    EXPECT_EQ(m_prompt.GetMessages()[0].buttons, Orsk::Prompt::BUTTONS_OK_CANCEL);
    EXPECT_TRUE(m_window.m_lines.empty()) << "nothing queued";
    EXPECT_EQ(m_window.m_status[ICallback::kActivityField].ToStdString(), "") << "no preparing text left behind";

    m_prompt.ExpectMessage("Download", ANSWER_OK);
    ASSERT_EQ(Commands().Download(target, three, ICommand::REPLACE_ASK), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    EXPECT_THAT(Names(program), Contains("Charlie"));
    EXPECT_THAT(Differences(*device), IsEmpty());

    // Nothing left to send: OK alone, and the instrument is up to date.
    m_window.Take();
    m_prompt.ExpectMessage("Download", ANSWER_OK);
    EXPECT_EQ(Commands().Download(target, Collection({alpha, bravo}), ICommand::REPLACE_ASK),
              ICommand::RESULT_UP_TO_DATE);
    EXPECT_EQ(m_prompt.GetMessages().back().buttons, Orsk::Prompt::BUTTONS_OK);
    EXPECT_EQ(m_window.m_status[ICallback::kActivityField].ToStdString(), "");
    // Without asking, identical files are left out silently.
    EXPECT_EQ(Commands().Download(target, Collection({alpha}), ICommand::REPLACE_CHANGED),
              ICommand::RESULT_UP_TO_DATE);
    EXPECT_TRUE(m_window.m_lines.empty());
    // A collection the checks refuse leaves no preparing text behind either.
    EXPECT_EQ(Commands().Download(target, Collection({alpha, alpha}), ICommand::REPLACE_ASK),
              ICommand::RESULT_ARGUMENT_ERROR);
    EXPECT_EQ(m_window.m_status[ICallback::kActivityField].ToStdString(), "");
}

// The instrument is pulled and plugged in again while the session's question is up, and the
// window closes as soon as the question is answered, before the event loop has deleted the
// file manager kept for it: that file manager unregisters its file transfer from a port that
// is still there.
TEST_F(CommandTest, ClosingRightAfterAQuestionThatOutlivedItsInstrumentLetsTheKeptFileManagerGoFirst)
{
    auto device = Start("brallo4", false, [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name == "Program")
                partition.flags[Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES] = false;
    });
    const int program = Find("Program");
    const SDownloadTarget target{SFileLocation(program, 0, -1)};
    const CLocalFilePtr alpha = Local(program, "Alpha", "alpha");
    ASSERT_EQ(Commands().Download(target, Collection({alpha}), ICommand::REPLACE_NONE), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    m_window.Take();

    m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage&) {
        m_bus->Unplug(*device);
        Rescan();
        EXPECT_TRUE(m_window.Await("Disconnected"));
        m_bus->Replug(*device);
        Rescan();
        EXPECT_TRUE(m_window.Await("SessionReady 0"));
    };
    m_prompt.ExpectMessage("Download", ANSWER_OK);
    EXPECT_EQ(Commands().Download(target, Collection({alpha, Local(program, "Bravo", "bravo")}),
                                  ICommand::REPLACE_ASK),
              ICommand::RESULT_NOT_CONNECTED);
    m_prompt.m_onMessage = nullptr;
    m_manager.reset();
}

// A partition's ready state waits behind what was queued before it: the views hear it once
// the instrument's display has been released, before the window hears that the work ended.
TEST_F(CommandTest, AReadyStateReachesTheViewsAfterTheQueuedWork)
{
    auto device = Start("brallo2");
    const int piano = Find("Piano");
    const SFileLocation first = Commands().GetPartition(piano)->FilesBegin()->first;
    std::vector<std::string> seen;
    m_window.m_listener.m_onLine = [&](const std::string& line) {
        if (line.rfind("StateChanged ", 0) != 0 || line.find(" 0 Ready") == std::string::npos)
            return;
        bool displayOpen = true;
        device->Access([&](Sim::CVirtualInstrument& instrument) { displayOpen = instrument.Display()->IsPeriodOpen(); });
        seen.push_back(std::string(displayOpen ? "display open" : "display released") +
                       (m_window.Has("BusyEnd 0") ? ", after the end" : ", before the end"));
    };
    m_window.m_listener.TakeLog();
    ASSERT_EQ(Commands().Delete({first}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    m_window.m_listener.m_onLine = nullptr;
    ASSERT_FALSE(seen.empty());
    EXPECT_THAT(seen, testing::Each(std::string("display released, before the end")));
}

// A snapshot that gathered no command (a replace or restore that found nothing to do) is
// released without work for the instrument: the session ends its busy state at once and
// takes the next command.
TEST_F(CommandTest, ReleasingAnEmptySnapshotLeavesTheSessionReady)
{
    auto device = Start("brallo2");
    const int piano = Find("Piano");
    const SFileLocation first = Commands().GetPartition(piano)->FilesBegin()->first;
    const std::string name = Commands().GetPartition(piano)->FilesBegin()->second->GetName().ToStdString();
    ASSERT_TRUE(Commands().BeginSnapshot());
    ASSERT_TRUE(Commands().CommitSnapshot());
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    EXPECT_EQ(m_manager->GetState(), CManager::STATE_IDLE);
    EXPECT_FALSE(Commands().IsSnapshotActive());

    m_window.Take();
    ASSERT_EQ(Commands().Delete({first}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    EXPECT_THAT(Names(piano), Not(Contains(name)));
}

// --- Where the model lets downloaded files go ---------------------------------------------

// The piano partition of the Fennik 3 holds pianos of four locations; the one in the first
// location also takes the next three. A piano dropped on the partition goes to the first
// location the instrument has free after it.
TEST_F(CommandTest, ADownloadNeverTargetsTheLocationsOfAFourLocationFile)
{
    auto device = Start("fennik3", false, [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name != "Piano")
                continue;
            std::erase_if(partition.content, [](const Sim::SPlacedFile& placed) {
                return placed.key.bank == 0 && placed.key.location > 0;
            });
            for (Sim::SPlacedFile& placed : partition.content)
                if (placed.key.bank == 0)
                    placed.file.locationCount = 4;
        }
    });
    const int piano = Find("Piano");
    ASSERT_GE(piano, 0);
    // A piano stored from bank 1 belongs to the Fennik 3's first piano bank.
    const CLocalFilePtr dropped = Local(piano, "Dropped", Sorvel::Test::PianoPayload(1), 1);
    ASSERT_EQ(dropped->GetMetaData()->GetBank(), 0);
    ASSERT_EQ(Commands().DownloadFiles(SDownloadTarget{SFileLocation(piano, -1, -1)}, Collection({dropped}),
                                       ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS)
        << Commands().GetErrorDetail();
    ASSERT_TRUE(m_window.Await("BusyEnd 0")) << testing::PrintToString(m_window.m_lines);
    EXPECT_TRUE(m_window.m_errors.empty());

    std::vector<std::string> bankA;
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (const auto& [key, file] : instrument.Content().Files(piano))
            if (key.bank == 0)
                bankA.push_back(std::to_string(key.location) + " " + file.name + " " +
                                std::to_string(file.locationCount));
    });
    EXPECT_THAT(bankA, ElementsAre("0 Concert Grand 4", "4 Dropped 1"));
    PumpPending();
    EXPECT_THAT(Differences(*device), IsEmpty());
}

// Pianos stay in the bank their file records. A piano of a full bank is refused with the
// bank's name; nothing reaches another bank.
TEST_F(CommandTest, AFullBankOfABankBoundPartitionIsReportedAsFull)
{
    auto device = Start("brallo2", false, [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name != "Piano")
                continue;
            std::erase_if(partition.content, [](const Sim::SPlacedFile& placed) { return placed.key.bank == 1; });
            for (int32_t location = 0; location < static_cast<int32_t>(partition.banks[1].size); ++location) {
                Sim::SPlacedFile placed;
                placed.key = {1, location};
                placed.file.name = "Bank B " + std::to_string(location);
                placed.file.typeCode = 0x75706e6f;  // "upno"
                placed.file.size = 4;
                placed.file.data = {1, 2, 3, 4};
                partition.content.push_back(placed);
            }
        }
    });
    const int piano = Find("Piano");
    ASSERT_GE(piano, 0);
    const wxString label = Commands().GetPartition(piano)->GetInfo().banks[1].GetLabel();
    std::map<int32_t, size_t> before;
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (const auto& [key, file] : instrument.Content().Files(piano))
            ++before[key.bank];
    });
    ASSERT_EQ(before[1], 16u);

    // A piano stored from bank 6 belongs to the Brallo 2's second piano bank.
    const CLocalFilePtr homeless = Local(piano, "Homeless", Sorvel::Test::PianoPayload(6), 6);
    ASSERT_EQ(homeless->GetMetaData()->GetBank(), 1);
    ASSERT_EQ(Commands().DownloadFiles(SDownloadTarget{SFileLocation(piano, -1, -1)}, Collection({homeless}),
                                       ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS)
        << Commands().GetErrorDetail();
    ASSERT_TRUE(m_window.Await("BusyEnd 1")) << testing::PrintToString(m_window.m_lines);
    ASSERT_EQ(m_window.m_errors.size(), 1u);
    EXPECT_EQ(m_window.m_errors[0].first,
              "The bank \"" + label + "\" is full.\n\nPlease delete some pianos, and try again.");
    EXPECT_EQ(m_window.m_errors[0].second, "Download Failed");

    std::map<int32_t, size_t> after;
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (const auto& [key, file] : instrument.Content().Files(piano))
            ++after[key.bank];
    });
    EXPECT_EQ(after, before);
    PumpPending();
    EXPECT_THAT(Differences(*device), IsEmpty());
}

// --- Uploads -------------------------------------------------------------------------------

TEST_F(CommandTest, AnUploadWithoutAFolderAsksForOne)
{
    Start("brallo2");
    const Orsk::FileManager::CPartition& piano = *Commands().GetPartition(Find("Piano"));
    ASSERT_GT(piano.GetFileCount(), 0u);
    const SFileLocation first = piano.FilesBegin()->first;
    const wxString name = piano.FilesBegin()->second->GetName();
    const wxString title = "Please select the folder where the uploaded files will be placed.";

    EXPECT_EQ(Commands().Upload({}, ICommand::BANK_FOLDER_NONE, ""), ICommand::RESULT_ARGUMENT_ERROR);
    EXPECT_EQ(Commands().GetErrorDetail(), "Internal Error: Nothing to upload.");

    m_prompt.ExpectFolder(title, "");
    EXPECT_EQ(Commands().Upload({first}, ICommand::BANK_FOLDER_NONE, ""), ICommand::RESULT_CANCELLED);
    EXPECT_TRUE(m_window.m_lines.empty());

    const wxString folder = m_scratch.Path("out");
    ASSERT_TRUE(Orsk::FileSystem::MakeDir(folder));
    m_prompt.ExpectFolder(title, folder);
    ASSERT_EQ(Commands().Upload({first}, ICommand::BANK_FOLDER_NONE, ""), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    EXPECT_THAT(m_scratch.List(), Contains(testing::StartsWith("out/" + name.ToStdString() + ".")));
}

// A bank's folder is emptied only after the user agreed, and only ever a folder inside the
// one chosen, whatever the instrument calls its banks.
TEST_F(CommandTest, ABankUploadReplacesOnlyTheBanksOwnFolder)
{
    // The instrument names a bank "..": its folder is "__" inside the partition's.
    Start("brallo2", false, [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name == "Piano")
                partition.banks[0].name = "..";
    });
    const int piano = Find("Piano");
    ASSERT_EQ(Commands().GetPartition(piano)->GetInfo().banks[0].GetLabel(), "..");
    const wxString chosen = m_scratch.Path("chosen");
    m_scratch.Write("chosen/keep.txt", "the user's");
    m_scratch.Write("sibling.txt", "the user's");

    EXPECT_EQ(Commands().UploadBank(piano, -1, chosen, ICommand::BANK_FOLDER_LABEL), ICommand::RESULT_ARGUMENT_ERROR);
    EXPECT_TRUE(m_prompt.GetMessages().empty());


    for (const ICommand::EBankFolder naming : {ICommand::BANK_FOLDER_NAME, ICommand::BANK_FOLDER_LABEL}) {
        SCOPED_TRACE(naming);
        const std::string bankFolder = "chosen/Piano/__/";
        m_scratch.Write(bankFolder + "old.txt", "an earlier upload");

        m_prompt.ExpectMessage("Bank Upload", ANSWER_CANCEL);
        EXPECT_EQ(Commands().UploadBank(piano, 0, chosen, naming), ICommand::RESULT_SUCCESS);
        EXPECT_THAT(m_scratch.List(), Contains(bankFolder + "old.txt")) << "declined: nothing changed";
        EXPECT_TRUE(m_window.m_lines.empty());

        m_prompt.ExpectMessage("Bank Upload", ANSWER_OK);
        ASSERT_EQ(Commands().UploadBank(piano, 0, chosen, naming), ICommand::RESULT_SUCCESS);
        EXPECT_THAT(m_prompt.GetMessages().back().text.ToStdString(),
                    HasSubstr("All files and subfolders in folder \"" + m_scratch.Path(bankFolder).BeforeLast('/').ToStdString() +
                              "\" will be overwritten."));
        ASSERT_TRUE(m_window.Await("BusyEnd 0"));
        m_window.Take();
        const std::vector<std::string> listed = m_scratch.List();
        EXPECT_THAT(listed, Not(Contains(bankFolder + "old.txt")));
        EXPECT_THAT(listed, Contains("chosen/keep.txt"));
        EXPECT_THAT(listed, Contains("sibling.txt"));
        EXPECT_THAT(listed, Contains(testing::StartsWith(bankFolder))) << "the bank's files";
    }
}

// The save dialog offers the file's own name, or the caller's, with the bundle extension.
TEST_F(CommandTest, ABundleUploadAsksWhereToSaveIt)
{
    Start("brallo4", true);
    const int program = Find("Program");
    const Orsk::FileManager::CPartition& live = *Commands().GetPartition(program);
    ASSERT_GE(live.GetFileCount(), 2u);
    auto it = live.FilesBegin();
    const SFileLocation first = it->first;
    const wxString name = it->second->GetName();
    const SFileLocation second = (++it)->first;
    const wxString title = "Program Bundle Upload";
    const wxString saved = m_scratch.Path("Mine.ub4pbundle");

    struct SCase {
        std::vector<SFileLocation> locations;
        int bank;
        wxString name;
        wxString offered;
    } cases[] = {
        {{first}, -1, "ignored", name},
        {{first, second}, -1, "", "Bundle"},
        {{first, second}, -1, "Chosen", "Chosen"},
        {{first, second}, 0, "Bank A", "Bank A"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.offered.ToStdString());
        m_prompt.ExpectFiles(title, {});
        Commands().UploadToBundle(c.locations, c.bank, c.name);
        const Orsk::Prompt::SFileChoice& choice = m_prompt.GetFileChoices().back();
        EXPECT_EQ(choice.mode, Orsk::Prompt::SFileChoice::CHOOSE_SAVE);
        EXPECT_EQ(choice.fileName, c.offered + ".ub4pbundle");
        ASSERT_EQ(choice.filters.size(), 1u);
        EXPECT_EQ(choice.filters[0].GetWildcard(), "Program Bundle files (*.ub4pbundle)|*.ub4pbundle");
    }
    EXPECT_TRUE(m_log.empty()) << "cancelled: no bundle";

    m_prompt.ExpectFiles(title, wxArrayString(1, &saved));
    Commands().UploadToBundle({first, second}, 3, "Bank D");
    EXPECT_THAT(m_log, Contains("bundle: upload 2 " + saved.ToStdString() + " 3"));
}

// --- Settings of the session ----------------------------------------------------------------

// The program's own folders (its data, its work folders under the temporary folder) are never
// taken as the user's; the user's own folders are, also those under the temporary folder, where
// a home folder lies on some systems.
TEST_F(CommandTest, TheWorkingFolderIsOnlyOneOfTheUsersFolders)
{
    Make();
    // The system's temporary folder moves into the scratch folder, so that the user's own
    // folder beside it is outside it wherever the build lies.
    const wxString temporary = m_scratch.Path("tmp");
    const wxString own = m_scratch.Path("own");
    const wxString ours = temporary + "/" + Orsk::FileSystem::CTempOwner::Self().Prefix(false) + "a1b2c3";
    const wxString home = temporary + "/home/work";
    // Named like the program's folders, but no running or past instance of it made it.
    const wxString usersLookalike = temporary + "/sorvel-notes";
    for (const wxString& folder : {own, ours + "/inside", home, usersLookalike})
        ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) << folder;
    wxString oldTemporary;
    const bool hadTemporary = wxGetEnv("TMPDIR", &oldTemporary);
    wxSetEnv("TMPDIR", temporary);
    Commands().SetWorkingFolder(own);
    EXPECT_EQ(Commands().GetWorkingFolder(), own);
    for (const wxString& refused : {ours, wxString(ours + "/inside"), wxString(own + "/missing"), wxString(),
                                    Orsk::FileSystem::GetUserDataDir()}) {
        Orsk::FileSystem::MakeDir(Orsk::FileSystem::GetUserDataDir());
        Commands().SetWorkingFolder(refused);
        EXPECT_EQ(Commands().GetWorkingFolder(), own) << refused;
    }
    for (const wxString& taken : {home, usersLookalike, temporary}) {
        Commands().SetWorkingFolder(taken);
        EXPECT_EQ(Commands().GetWorkingFolder(), taken);
    }
    if (hadTemporary)
        wxSetEnv("TMPDIR", oldTemporary);
    else
        wxUnsetEnv("TMPDIR");
}

// --- What the session learns from the instrument's listings --------------------------------

// Every listed partition is checked: a broken piano fails its partition; programs of an older
// format fail theirs too, but may be converted, and their dependencies are not read until
// then.
TEST_F(CommandTest, EveryListingIsCheckedForContentTheProgramCannotHandle)
{
    Start("brallo2", false, [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name == "Piano")
                partition.content.front().file.fileStatus = 2;
            if (partition.name == "Program") {
                Sim::SStoredFile old;
                old.name = "Old Program";
                old.typeCode = 'u' << 24 | 'b' << 16 | '2' << 8 | 'p';
                old.fileVersion = 5;
                old.size = 4;
                old.data = {1, 2, 0, 5};  // format 5, as the data says
                partition.content.push_back({{0, 0}, old});
            }
        }
    });
    const int piano = Find("Piano");
    const int program = Find("Program");
    const int samples = Find("Samp Lib");
    ASSERT_EQ(m_window.m_checks.size(), static_cast<size_t>(Commands().GetPartitionCount()));
    EXPECT_EQ(m_window.m_checks[piano].first, ICallback::CHECK_FAILED);
    EXPECT_FALSE(m_window.m_checks[piano].second.empty());
    EXPECT_EQ(m_window.m_checks[program].first, ICallback::CHECK_CONVERTIBLE);
    EXPECT_FALSE(Commands().GetPartition(program)->GetInfo().HasFlag(
        Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES));
    EXPECT_EQ(m_window.m_checks[samples].first, ICallback::CHECK_PASSED);
}

// After a download into a partition whose files others play, the files that still miss one
// of theirs are read again (without a busy start of their own).
TEST_F(CommandTest, FilesMissingADependencyAreReadAgainAfterADownload)
{
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "a program misses its sample" : "nothing missing");
        Start("brallo4", false, [&](Sim::SInstrumentProfile& profile) {
            int32_t samples = 0;
            for (size_t i = 0; i < profile.partitions.size(); ++i)
                if (profile.partitions[i].name == "Samp Lib")
                    samples = static_cast<int32_t>(i);
            for (Sim::SPartitionProfile& partition : profile.partitions)
                if (partition.name == "Program" && missing)
                    partition.content.back().file.dependencies = {{samples, 20, 7}};
        });
        const int program = Find("Program");
        const int samples = Find("Samp Lib");
        m_window.m_listener.TakeLog();
        ASSERT_EQ(Commands().Download(SDownloadTarget{SFileLocation(samples, -1, -1)},
                                      Collection({Local(samples, "New Sample", Readable(samples, 2000))}),
                                      ICommand::REPLACE_NONE),
                  ICommand::RESULT_SUCCESS)
            << Commands().GetErrorDetail();
        ASSERT_TRUE(m_window.Await("BusyEnd 0")) << testing::PrintToString(m_window.m_lines);
        EXPECT_THAT(m_window.Take(), ElementsAre("BusyStart", "BusyEnd 0"));
        const std::string prefix = " " + std::to_string(program) + " ";
        std::vector<std::string> programLines;
        for (const std::string& line : m_window.m_listener.TakeLog())
            if (line.find(prefix) != std::string::npos && line.rfind("Progress", 0) != 0)
                programLines.push_back(line);
        EXPECT_EQ(programLines.empty(), !missing) << testing::PrintToString(programLines);
        Discard();
    }
}

// --- Changes made on the instrument ---------------------------------------------------------

// Files and a whole partition changed at the front panel are read again, without a busy
// start, once the notices have come to rest.
TEST_F(CommandTest, WhatTheFrontPanelChangesIsReadAgain)
{
    auto device = Start("brallo2");
    const int program = Find("Piano");
    const int synth = Find("Synth");
    const Orsk::FileManager::CPartition& live = *Commands().GetPartition(program);
    ASSERT_GE(live.GetFileCount(), 2u);
    auto it = live.FilesBegin();
    const SFileLocation first = it->first;
    const SFileLocation second = (++it)->first;

    device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.FrontPanelRename(program, {first.bank, first.location}, "Renamed A");
        instrument.FrontPanelRenameBank(synth, 0, "Bank Z");
        instrument.FrontPanelRename(program, {second.bank, second.location}, "Renamed B");
    });
    ASSERT_TRUE(PumpUntil([&] { return m_manager->GetInvalidate().GetPending().size() == 3; }));
    m_manager->GetInvalidate().Notify();
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    EXPECT_THAT(m_window.Take(), ElementsAre("BusyEnd 0"));
    EXPECT_THAT(Names(program), testing::IsSupersetOf({"Renamed A", "Renamed B"}));
    EXPECT_THAT(Differences(*device), IsEmpty());
}

} // namespace

namespace {

// What the program holds of a partition: its usage and every field of each file, a line
// each, in location order.
std::vector<std::string> Picture(const Orsk::FileManager::CPartition& live)
{
    std::vector<std::string> lines;
    std::string usage = "usage";
    for (int32_t count : live.GetUsage())
        usage += " " + std::to_string(count);
    lines.push_back(usage);
    for (auto it = live.FilesBegin(); it != live.FilesEnd(); ++it) {
        const Orsk::Protocol::FileTransfer::CFile& file = *it->second;
        const SFileLocation where = file.GetFileLocation();
        const wxString time = file.GetTime().IsValid() ? file.GetTime().FormatISOCombined() : wxString("-");
        std::string line = std::to_string(where.bank) + ":" + std::to_string(where.location) + " " +
                           file.GetName().ToStdString() + " type " + file.GetType().ToString().ToStdString() +
                           " size " + std::to_string(file.GetSize()) + " crc " + std::to_string(file.GetCRC()) +
                           " time " + time.ToStdString() + " version " + std::to_string(file.GetVersion()) +
                           " category " + std::to_string(file.GetCategory()) + " locations " +
                           std::to_string(file.GetLocationCount()) + " status " + std::to_string(file.GetFileStatus()) +
                           " transfer " + std::to_string(file.GetTransferFlag()) + " dependencies " +
                           std::to_string(file.GetDependencyStatus());
        for (const auto& dependency : file.GetDependencies())
            line += " " + std::to_string(dependency.partition) + "/" + std::to_string(dependency.bank) + "/" +
                    std::to_string(dependency.location);
        lines.push_back(line);
    }
    return lines;
}

// The file-list requests among the frames the instrument has logged.
size_t ListRequests(Sim::CVirtualInstrument& instrument)
{
    size_t count = 0;
    for (const auto& entry : instrument.Log()) {
        const Sim::Bytes& frame = entry.frame;
        if (entry.direction == Sim::CVirtualInstrument::FROM_COMPUTER && frame.size() >= 16 && frame[12] == 0 &&
            frame[13] == 0 && frame[14] == 0 && frame[15] == Tavik::Protocol::FileTransfer::CODE_QRY_FILE_ITERATE)
            ++count;
    }
    return count;
}

} // namespace

// --- The picture a download leaves --------------------------------------------------------------

// A download reads back the files it wrote, not the whole list; the picture it leaves equals
// a full re-read, also when the instrument changed files on its own meanwhile, and when it
// stored a file elsewhere than asked.
TEST_F(CommandTest, ThePictureADownloadLeavesEqualsAFullReRead)
{
    auto device = Start("brallo2");
    const int program = Find("Program");
    ASSERT_GE(program, 0);
    const Orsk::FileManager::CPartition& live = *Commands().GetPartition(program);
    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.EnableLog(); });
    const auto download = [&](const std::vector<CLocalFilePtr>& files, const SFileLocation& where) {
        device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ClearLog(); });
        ASSERT_EQ(Commands().Download(SDownloadTarget{where}, Collection(files), ICommand::REPLACE_NONE),
                  ICommand::RESULT_SUCCESS)
            << Commands().GetErrorDetail();
        ASSERT_TRUE(m_window.Await("BusyEnd 0")) << testing::PrintToString(m_window.m_lines);
        m_window.Take();
        device->Access([](Sim::CVirtualInstrument& instrument) { EXPECT_EQ(ListRequests(instrument), 0u); });
    };
    const auto expectAFullReReadAgrees = [&](const char* after) {
        const std::vector<std::string> kept = Picture(live);
        ASSERT_EQ(Commands().RefreshPartition(program), ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(m_window.Await("BusyEnd 0")) << after;
        m_window.Take();
        EXPECT_EQ(kept, Picture(live)) << after;
        EXPECT_THAT(Differences(*device), IsEmpty()) << after;
    };

    // A small file and one large enough to be shown on its own.
    download({Local(program, "Small", std::string(100, 's')), Local(program, "Large", std::string(200000, 'l'))},
             SFileLocation(program, -1, -1));
    EXPECT_THAT(Names(program), testing::IsSupersetOf({"Small", "Large"}));
    expectAFullReReadAgrees("a download");

    // Changes at the front panel are read through their notices; a download then still
    // leaves the picture a re-read gives.
    ASSERT_GE(live.GetFileCount(), 2u);
    auto it = live.FilesBegin();
    const SFileLocation renamed = it->first;
    const SFileLocation deleted = (++it)->first;
    const CLocalFilePtr later = Local(program, "Later", "later data");
    size_t notices = 0;
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.FrontPanelRename(program, {renamed.bank, renamed.location}, "Panel Name");
        instrument.FrontPanelDelete(program, {deleted.bank, deleted.location});
        Sim::SStoredFile added;
        added.name = "Panel Added";
        added.typeCode = static_cast<uint32_t>(later->GetMetaData()->GetType().ToInt());
        added.data.assign(40, 'p');
        added.size = 40;
        const Sim::SFileKey free = *instrument.Content().FirstFree(program, -1, 1);
        instrument.FrontPanelAdd(program, free, added);
        // A file added where one was deleted raises one notice for both.
        notices = free.bank == deleted.bank && free.location == deleted.location ? 2 : 3;
    });
    ASSERT_TRUE(PumpUntil([&] { return m_manager->GetInvalidate().GetPending().size() == notices; }));
    m_manager->GetInvalidate().Notify();
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    m_window.Take();
    download({later}, SFileLocation(program, -1, -1));
    EXPECT_THAT(Names(program), testing::IsSupersetOf({"Panel Name", "Panel Added", "Later"}));
    expectAFullReReadAgrees("changes at the front panel and a download");

    // The instrument stores a file elsewhere than asked: at the second free location.
    SFileLocation asked(program, -1, -1);
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        const Sim::SFileKey first = *content.FirstFree(program, -1, 1);
        asked = SFileLocation(program, first.bank, first.location);
        Sim::SFileKey other{first.bank, first.location + 1};
        while (!content.IsFree(program, other, 1))
            ++other.location;
        instrument.FileServer()->PlaceNextCreateAt(other);
    });
    download({Local(program, "Displaced", "displaced data")}, asked);
    EXPECT_THAT(Names(program), testing::Contains("Displaced"));
    expectAFullReReadAgrees("a file stored elsewhere than planned");
}
