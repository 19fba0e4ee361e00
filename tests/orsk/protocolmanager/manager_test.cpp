// The protocol manager's session against virtual instruments on the virtual USB bus, with a
// recording stand-in for the main window and a scripted prompt.
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/port/portusb.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/webaddress.h"
#include "orsk/protocolmanager/notify/invalidate.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/protocolmanager/supportedproducts.h"
#include "orsk/soundlibrary/soundnames.h"
#include "orsk/usb/portdeviceinfo.h"
#include "sim/demo/democontent.h"
#include "sim/displayserver.h"
#include "sim/fileserver.h"
#include "sim/instrctrlserver.h"
#include "sim/midixserver.h"
#include "sim/instrumentcontent.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "tests/orsk/protocolmanager/sessionwindow.h"
#include "tests/support/eventpump.h"
#include "tests/support/userenvironment.h"

using namespace Orsk::ProtocolManager;
using Orsk::Prompt::ANSWER_OK;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using SFileLocation = Orsk::Protocol::FileTransfer::SFileLocation;

// Index into a profile's slots, and the slot that UnplugAtFrame watches.
constexpr int kFileTransferSlot = 12;
constexpr int kDisplaySlot = 6;

// Adds demo files to the bare profile, which the tests that delete, upload or move something need.
// The tests of a refused instrument take the bare profile, as they never get as far as its files.
Sim::SInstrumentProfile Model(std::string_view key)
{
    Sim::SInstrumentProfile profile = Sim::GetModelProfile(key);
    Sim::AddDemoContent(profile, key);
    return profile;
}

// Starts with its own blank line, so the tests can append it directly to the text of a refusal.
wxString VisitParagraph()
{
    return "\n\nPlease visit " + Orsk::Product::GetMakerWebAddress() + " for the latest software updates.";
}

// Joins GoogleTest to the session fixture. A test calls Make first, then plugs an instrument in; a
// test that loops over cases calls Discard at the end of each, so that the next Make starts
// afresh.
class SessionTest : public testing::Test, public Sorvel::Test::CSessionFixture {
protected:
    // The first location of the partition holding files, for a command to work on.
    SFileLocation FirstFile() const
    {
        // Goes through the partitions in index order and takes the first location of the first one
        // that is not empty. With no file anywhere it returns a default location, which callers
        // recognise by its negative partition.
        for (int index = 0; index < Commands().GetPartitionCount(); ++index) {
            const Orsk::FileManager::CPartition& partition = *Commands().GetPartition(index);
            if (partition.FilesBegin() != partition.FilesEnd())
                return partition.FilesBegin()->first;
        }
        return SFileLocation();
    }
};

// --- End to end, for every model the virtual instrument can be -------------------------------

class EveryModel : public SessionTest, public testing::WithParamInterface<std::string_view> {
protected:
    // The generic model is refused unless this switch is on. It is global state, so TearDown
    // switches it off again; left on, it would break the tests that expect a generic instrument to
    // be refused.
    void SetUp() override { Orsk::Product::AllowGenericProduct(GetParam() == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }
};

// Plugged in, recognised, synchronised; a command's queue runs; the cable is pulled; plugged
// in again and synchronised again.
TEST_P(EveryModel, ConnectsSynchronisesWorksAndSurvivesItsCableBeingPulled)
{
    Make();
    const Sim::SInstrumentProfile profile = Model(GetParam());
    auto device = Connect(profile);
    ASSERT_TRUE(m_window.Has("SessionReady 0")) << testing::PrintToString(m_window.m_lines);
    // Fixes the exact order of the reports. Taking them also empties the list, so the "BusyEnd 0"
    // awaited after the command below cannot be the one of the synchronisation.
    EXPECT_THAT(m_window.Take(), ElementsAre("BusyStart", "PartitionsDefined", "SessionReady 0", "BusyEnd 0"));
    EXPECT_TRUE(m_window.m_errors.empty());
    ASSERT_NE(Orsk::Product::GetProduct(), nullptr);
    EXPECT_EQ(Orsk::Product::GetProductId(), profile.productId);
    EXPECT_THAT(m_window.m_status[ICallback::kConnectionField].ToStdString(),
                HasSubstr("Connected to " + profile.productString));
    EXPECT_EQ(m_manager->GetState(), CManager::STATE_IDLE);
    EXPECT_EQ(m_manager->GetFileTransferVersion(), profile.FileTransferVersion());
    EXPECT_THAT(Differences(*device), testing::IsEmpty());
    // The synchronisation has opened one display period and closed it again; one left open would
    // show here.
    device->Access([](Sim::CVirtualInstrument& instrument) {
        EXPECT_EQ(instrument.Display()->Periods(), 1);
        EXPECT_FALSE(instrument.Display()->IsPeriodOpen());
    });

    // What the instrument holds of pianos and samples names sounds from now on.
    for (int index = 0; index < Commands().GetPartitionCount(); ++index) {
        const Orsk::FileManager::CPartition& partition = *Commands().GetPartition(index);
        int kind = 0;
        // A partition whose name stands for no kind of sound is skipped; for the others the call
        // also fills in the kind that the names are looked up under.
        if (!Orsk::SoundLibrary::CSoundNames::KindFromPartitionName(partition.GetName(), &kind))
            continue;
        for (auto it = partition.FilesBegin(); it != partition.FilesEnd(); ++it)
            EXPECT_TRUE(Orsk::SoundLibrary::CSoundNames::Get().Contains(kind, it->second->GetName()))
                << it->second->GetName();
    }

    const SFileLocation target = FirstFile();
    // A model without files has nothing to delete, so it refreshes its partitions instead. That
    // way a command's queue runs for every model.
    if (target.partition >= 0) {
        // Success means that the command was queued, not that it is done: the state is busy
        // straight after it, and the file is gone from the partition once "BusyEnd 0" has come.
        ASSERT_EQ(Commands().Delete({target}), Orsk::FileManager::ICommand::RESULT_SUCCESS);
        EXPECT_EQ(m_manager->GetState(), CManager::STATE_BUSY);
        ASSERT_TRUE(m_window.Await("BusyEnd 0")) << testing::PrintToString(m_window.m_lines);
        EXPECT_EQ(Commands().GetPartition(target.partition)->GetFiles().Find(target), nullptr);
    } else {
        ASSERT_EQ(Commands().RefreshAllPartitions(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    }
    m_window.Take();
    // Lets the events that are still waiting be handled before the two sides are compared.
    PumpPending();
    EXPECT_THAT(Differences(*device), testing::IsEmpty());

    // Pulling the cable changes the virtual bus alone; the session learns of it through the rescan
    // that follows.
    m_bus->Unplug(*device);
    Rescan();
    ASSERT_TRUE(m_window.Await("Disconnected"));
    EXPECT_EQ(m_manager->GetFileManager(), nullptr);
    EXPECT_EQ(m_manager->GetState(), CManager::STATE_IDLE);
    EXPECT_EQ(m_window.m_status[ICallback::kConnectionField], "Not connected");
    EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
    // The command object can still be called after the file manager has gone, and says that
    // nothing is connected. This holds for the default target of a model without files too.
    EXPECT_EQ(Commands().Delete({target}), Orsk::FileManager::ICommand::RESULT_NOT_CONNECTED);

    m_bus->Replug(*device);
    Rescan();
    ASSERT_TRUE(m_window.Await("SessionReady 0")) << testing::PrintToString(m_window.m_lines);
    EXPECT_THAT(Differences(*device), testing::IsEmpty());
    EXPECT_TRUE(m_window.m_errors.empty());
    // Among them: every frame in the file-transfer version the instrument speaks.
    device->Access([](Sim::CVirtualInstrument& instrument) { EXPECT_THAT(instrument.Violations(), testing::IsEmpty()); });
}

// The views copy no text, so the keys of the profiles have to live as long as the tests that are
// named after them.
std::vector<std::string_view> ModelKeys()
{
    std::vector<std::string_view> keys;
    for (const Sim::SModelProfile& model : Sim::GetModelProfiles())
        keys.push_back(model.key);
    return keys;
}

INSTANTIATE_TEST_SUITE_P(Profiles, EveryModel, testing::ValuesIn(ModelKeys()),
                         [](const testing::TestParamInfo<std::string_view>& info) {
                             std::string name(info.param);
                             // GoogleTest takes letters, digits and underscores in the name of a
                             // parameterised test, so the hyphens in a model's key have to be
                             // replaced.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The cable is pulled while the synchronisation or a command's queue waits for the
// instrument: the session ends, nothing waits for an answer that cannot come, and the
// instrument is taken again when it comes back.
TEST_F(SessionTest, PullingTheCableInTheMiddleOfAQueueEndsTheSessionCleanly)
{
    // Both rounds end alike but start apart: the first loses the instrument before the session was
    // ever ready, the second in a session that is ready and has an upload queued.
    for (const bool duringCommand : {false, true}) {
        SCOPED_TRACE(duringCommand ? "during a command" : "during the synchronisation");
        Make();
        auto device = Plug(Model("brallo2"));
        std::string uploaded;
        if (duringCommand) {
            Rescan();
            ASSERT_TRUE(m_window.Await("SessionReady 0"));
            m_window.Take();
            const SFileLocation target = FirstFile();
            // The name is copied now, because the partition it comes from goes with the session,
            // and it is needed afterwards to search the folder.
            uploaded = Commands().GetPartition(target.partition)->GetFiles().Find(target)->GetName().ToStdString();
            // The partition's begin goes through; the upload's first request does not.
            device->Access([](Sim::CVirtualInstrument& instrument) { instrument.UnplugAtFrame(kFileTransferSlot, -1, 2); });
            ASSERT_EQ(Commands().Upload({target}, Orsk::FileManager::ICommand::BANK_FOLDER_NONE, m_scratch.GetPath()), Orsk::FileManager::ICommand::RESULT_SUCCESS);
        } else {
            // A request of the synchronisation does not reach the instrument.
            device->Access([](Sim::CVirtualInstrument& instrument) { instrument.UnplugAtFrame(kFileTransferSlot, -1, 3); });
            Rescan();
        }
        // The device unplugs itself at the frame set above, so the test pumps events until the
        // queue has got that far, and then rescans to let the session notice.
        ASSERT_TRUE(PumpUntil([&] { return !device->IsPlugged(); }));
        Rescan();
        ASSERT_TRUE(m_window.Await("Disconnected")) << testing::PrintToString(m_window.m_lines);
        PumpPending();
        EXPECT_EQ(m_manager->GetState(), CManager::STATE_IDLE);
        EXPECT_EQ(m_manager->GetFileManager(), nullptr);
        // The interrupted upload must leave no file that starts with the sound's name. The
        // interrupted synchronisation must report neither "SessionReady" nor "BusyEnd", and show
        // no error box.
        if (duringCommand) {
            EXPECT_THAT(m_scratch.List(), testing::Not(testing::Contains(testing::StartsWith(uploaded))))
                << "no half-uploaded file";
        } else {
            EXPECT_THAT(m_window.Take(), ElementsAre("BusyStart", "Disconnected"));
            EXPECT_TRUE(m_window.m_errors.empty());
        }
        EXPECT_EQ(m_manager->RequestQuit(), CManager::QUIT_ACCEPTED) << "nothing runs any more";
        EXPECT_TRUE(m_window.Has("CloseWindow"));

        // The window records the request to close and nothing more, so the same session can go on.
        // Its lines are emptied first, so that the "SessionReady 0" awaited next belongs to the
        // new connection.
        m_window.Take();
        m_bus->Replug(*device);
        Rescan();
        EXPECT_TRUE(m_window.Await("SessionReady 0"));
        EXPECT_THAT(Differences(*device), testing::IsEmpty());
        Discard();
    }
}

// One instrument unplugged and one of another model plugged in instead, the session
// running on: the new one is opened, recognised as its own model and synchronised.
TEST_F(SessionTest, AnInstrumentOfAnotherModelPluggedInInsteadIsConnected)
{
    // One swap in each direction between the two model families, so a product kept from the first
    // connection would show in the id or in the connection text of the second.
    const std::pair<std::string_view, std::string_view> swaps[] = {{"brallo2", "lunder6"}, {"lunder6", "brallo4"}};
    for (const auto& [before, after] : swaps) {
        SCOPED_TRACE(std::string(before) + " then " + std::string(after));
        Make();
        auto first = Connect(Model(before));
        ASSERT_TRUE(m_window.Has("SessionReady 0"));
        m_bus->Unplug(*first);
        Rescan();
        ASSERT_TRUE(m_window.Await("Disconnected"));
        m_window.Take();

        const Sim::SInstrumentProfile profile = Model(after);
        auto second = Connect(profile);
        ASSERT_TRUE(m_window.Has("SessionReady 0")) << testing::PrintToString(m_window.m_lines);
        EXPECT_EQ(Orsk::Product::GetProductId(), profile.productId);
        EXPECT_THAT(m_window.m_status[ICallback::kConnectionField].ToStdString(),
                    HasSubstr("Connected to " + profile.productString));
        EXPECT_THAT(Differences(*second), testing::IsEmpty());
        EXPECT_TRUE(m_window.m_errors.empty());
        Discard();
    }
}

// The port manager reports an instrument while the last session still stands (a switch
// of instruments): that session ends first, whatever it was doing.
TEST_F(SessionTest, AnInstrumentReportedDuringASessionReplacesIt)
{
    Make();
    Connect(Model("brallo2"));
    // Leaves a refresh running, so that the session is busy when the next instrument is reported.
    ASSERT_EQ(Commands().RefreshAllPartitions(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    m_window.Take();
    // Called directly in the port manager's place; no cable is pulled, so ending the old session
    // is up to the manager itself.
    m_manager->OnConnected();
    ASSERT_TRUE(m_window.Await("SessionReady 0"));
    // "Disconnected" comes before the new "BusyStart", and the interrupted refresh gets no
    // "BusyEnd" of its own.
    EXPECT_THAT(m_window.Take(), ElementsAre("Disconnected", "BusyStart", "PartitionsDefined", "SessionReady 0",
                                             "BusyEnd 0"));
    EXPECT_TRUE(m_window.m_errors.empty());
}

// --- Recognition ---------------------------------------------------------------------------

// A refused instrument gets one box and is left for the next matching one.
TEST_F(SessionTest, ARefusedInstrumentIsExplainedAndTheNextOneTaken)
{
    struct SCase {
        const char* name;
        Sim::SInstrumentProfile profile;
        wxString text;
    };
    Sim::SInstrumentProfile unknown = Sim::GetModelProfile("generic");
    // The model itself is supported; it is the OS version, lowered to 2, that gets it refused, and
    // the text therefore names the product.
    Sim::SInstrumentProfile tooOld = Sim::GetModelProfile("fennik5");
    tooOld.osVersion = 2;
    const SCase cases[] = {
        {"unknown product", unknown,
         "Connected product is not supported. Please check about box for supported products."},
        {"OS too old", tooOld,
         "The OS version of the connected Ulvo Fennik 5 is not supported.\n\nPlease check about box for "
         "supported OS versions."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        // Both instruments are on the bus before the single rescan, the refused one first. The
        // second must be taken without another rescan.
        Plug(c.profile);
        Plug(Model("brallo2"));
        Rescan();
        ASSERT_TRUE(m_window.Await("SessionReady 0"));
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_EQ(m_window.m_errors[0].first.ToStdString(), (c.text + VisitParagraph()).ToStdString());
        EXPECT_EQ(m_window.m_errors[0].second, "Product Not Supported");
        // The one "BusyStart" belongs to the Brallo 2, whose product id is the 33 expected below.
        EXPECT_EQ(m_window.Count("BusyStart"), 1) << "no session for the refused one";
        EXPECT_EQ(m_portManager->GetDeviceDescription().GetProductId(), 33);
        Discard();
    }
}

TEST_F(SessionTest, TheConnectionTextShowsTheBuildOfAnOddOSVersion)
{
    // The build is 12 in both rounds, but it is shown for the odd version alone: 301 gives "v3.01
    // b12" and 300 gives "v3.00".
    for (const uint16_t os : {301, 300}) {
        SCOPED_TRACE(os);
        Make();
        Sim::SInstrumentProfile profile = Model("brallo2");
        profile.osVersion = os;
        profile.osBuild = 12;
        Connect(profile);
        EXPECT_EQ(m_window.m_status[ICallback::kConnectionField].ToStdString(),
                  os == 301 ? "Connected to Ulvo Brallo 2 v3.01 b12" : "Connected to Ulvo Brallo 2 v3.00");
        Discard();
    }
}

// Every failed protocol is listed in one report, followed by the maker's paragraph; the
// instrument is then let go.
TEST_F(SessionTest, UnsupportedProtocolsAreReportedTogether)
{
    struct SCase {
        const char* name;
        int fileTransfer;  // -1: absent
        bool display;
        wxString failures;
    };
    const wxString head = "The connected Ulvo Brallo 2 (v3.00) does not support required protocols:\n\n";
    // Versions 3 to 10 are accepted: 2 is refused with the instrument called outdated, 11 with the
    // program called outdated, and 8 brings no complaint about file transfer. The last case has
    // two failures, which must share one box.
    const SCase cases[] = {
        {"file transfer too old", 2, true,
         "FileTransfer protocol v10 (or minimum V3) is required, v2 was found.\n(Ulvo instrument OS seems outdated)\n"},
        {"file transfer too new", 11, true,
         "FileTransfer protocol v10 (or minimum V3) is required, v11 was found.\n(Sorvel seems outdated)\n"},
        {"no display", 8, false, "UI Protocol is not supported"},
        {"no file transfer, no display", -1, false, "FileTransfer protocol is not supported.\nUI Protocol is not supported"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        Sim::SInstrumentProfile profile = Model("brallo2");
        // An absent protocol is written as -1 in the table. The std::max turns it into 0 before
        // the cast, which would otherwise make it 255 in the eight-bit version field.
        profile.slots[kFileTransferSlot] = {c.fileTransfer >= 0, static_cast<uint8_t>(std::max(c.fileTransfer, 0))};
        profile.slots[kDisplaySlot].present = c.display;
        Plug(profile);
        Rescan();
        ASSERT_TRUE(m_window.Await("ProtocolNotSupported"));
        // Handles what is still waiting, so that a second box arriving late would be counted by
        // the next check.
        PumpPending();
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_EQ(m_window.m_errors[0].first.ToStdString(), (head + c.failures + VisitParagraph()).ToStdString());
        EXPECT_FALSE(m_window.Has("BusyStart"));
        EXPECT_EQ(m_manager->GetState(), CManager::STATE_IDLE);
        EXPECT_FALSE(m_portManager->GetPort()->IsOpen()) << "let go";
        EXPECT_EQ(m_manager->GetFileManager(), nullptr) << "nothing of the refused instrument's session stays";
        EXPECT_FALSE(Commands().IsReady());
        Discard();
    }
}

// The instrument's content layout is newer than its model knows: it is let go during the
// synchronisation, which ends there.
TEST_F(SessionTest, AnUnknownContentLayoutEndsTheSynchronisation)
{
    Make();
    Sim::SInstrumentProfile profile = Model("brallo3");
    profile.contentVersion = 9;
    // Scripted before the instrument is plugged in, because the box comes up in the middle of the
    // synchronisation and needs its answer then.
    m_prompt.ExpectMessage("Sorvel Is Outdated", ANSWER_OK);
    Plug(profile);
    Rescan();
    ASSERT_TRUE(PumpUntil([&] { return m_prompt.IsDone(); }));
    PumpPending();
    EXPECT_EQ(m_prompt.GetMessages().back().text,
              "Your version of Sorvel cannot handle the content layout of the connected Ulvo instrument.\n\nPlease "
              "upgrade Sorvel by visiting " + Orsk::Product::GetMakerWebAddress() + ".");
    EXPECT_EQ(m_manager->GetState(), CManager::STATE_IDLE);
    EXPECT_EQ(m_manager->GetFileManager(), nullptr);
    EXPECT_FALSE(m_portManager->GetPort()->IsOpen());
    // The partitions were already announced when the layout was refused. The session then ends
    // with "Disconnected" and never reports that it is ready.
    EXPECT_THAT(m_window.Take(), ElementsAre("BusyStart", "PartitionsDefined", "Disconnected"));
    // An accepted quit with "CloseWindow" at once shows that no session is left that would have to
    // be ended first.
    EXPECT_EQ(m_manager->RequestQuit(), CManager::QUIT_ACCEPTED);
    EXPECT_TRUE(m_window.Has("CloseWindow"));
}

// --- The end of a queue ------------------------------------------------------------------

// A failed re-read has no title and no detail, and the file manager has none either: the
// box says the reason the status line gives, not that there is no detail.
TEST_F(SessionTest, AFailureWithoutTextsShowsTheReasonOfTheStatusLine)
{
    Make();
    Connect(Model("brallo2"));
    m_window.Take();
    // The re-read of partition 40 is meant to fail; it is started by a change notice and not by a
    // command, which is why no "BusyStart" comes before the error.
    m_manager->GetInvalidate().AddPartition(40);
    m_manager->GetInvalidate().Notify();
    // The number after "BusyEnd" tells how the queue ended: 0 for success, 1 for a failure and 2
    // for a cancel.
    ASSERT_TRUE(m_window.Await("BusyEnd 1"));
    EXPECT_THAT(m_window.Take(), ElementsAre("Error Operation Failed", "BusyEnd 1")) << "no busy start for re-reads";
    EXPECT_THAT(m_manager->GetFileManager()->GetErrorDetail().ToStdString(), HasSubstr("No detailed error"));
    EXPECT_EQ(m_window.m_errors.back().first,
              m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField]);
    EXPECT_THAT(m_window.m_errors.back().first.ToStdString(), HasSubstr("failed"));
    EXPECT_EQ(m_manager->GetState(), CManager::STATE_IDLE);
}

// The user cancels an upload from the main window's progress.
TEST_F(SessionTest, ACancelledQueueEndsWithoutABox)
{
    Make();
    Connect(Model("brallo2"));
    m_window.Take();
    // Set before the upload is queued, so that the first progress report is already answered with
    // a cancel.
    m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
    const SFileLocation target = FirstFile();
    // Stops the test if the model has no file, since the partition is used as an index right
    // below.
    ASSERT_GE(target.partition, 0);
    const std::string name =
        Commands().GetPartition(target.partition)->GetFiles().Find(target)->GetName().ToStdString();
    ASSERT_EQ(Commands().Upload({target}, Orsk::FileManager::ICommand::BANK_FOLDER_NONE, m_scratch.GetPath()), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_window.Await("BusyEnd 2")) << testing::PrintToString(m_window.m_lines);
    // A cancel is the user's own wish, so the queue ends with 2 and without an error line, unlike
    // the failed re-read in the test above.
    EXPECT_THAT(m_window.Take(), ElementsAre("BusyStart", "BusyEnd 2"));
    EXPECT_TRUE(m_window.m_errors.empty());
    EXPECT_THAT(m_scratch.List(), testing::Not(testing::Contains(testing::StartsWith(name)))) << "nothing is left";
}

TEST_F(SessionTest, CommandsWhileBusyAreRefusedOrRunInsideTheWork)
{
    Make();
    Connect(Model("brallo2"));
    // This refresh is left running while the next two commands are tried. Both are turned down at
    // once with a text the user can read, and the refresh still ends with success.
    ASSERT_EQ(Commands().RefreshAllPartitions(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    EXPECT_EQ(Commands().RefreshPartition(0), Orsk::FileManager::ICommand::RESULT_NOT_READY);
    EXPECT_EQ(Commands().SetFocus(SFileLocation(0, 0, 0)), Orsk::FileManager::ICommand::RESULT_NOT_READY);
    EXPECT_EQ(Commands().GetErrorDetail(), "Instrument is not ready");
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
}

// A window that listens to no partition: the synchronisation's switching on of change
// notices and its readings, and a later refresh of every listened partition, have nothing
// to ask the instrument and end at once, as the session sees.
TEST_F(SessionTest, ARefreshWithNoPartitionListenedToEndsAtOnce)
{
    Make(CProtocolClients::OPTION_FILE_TRANSFER);
    // Has to be set before the connection, because the synchronisation already depends on which
    // partitions the window listens to.
    m_window.m_listensToPartitions = false;
    auto device = Connect(Model("brallo2"));
    ASSERT_THAT(m_window.Take(), ElementsAre("BusyStart", "PartitionsDefined", "SessionReady 0", "BusyEnd 0"));
    // Forgets the requests of the synchronisation, so that anything found in the log at the end
    // was caused by the refresh.
    device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ClearLog(); });

    ASSERT_EQ(Commands().RefreshAllPartitions(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    // Read without waiting: both lines are there as soon as the command returns, since a queue
    // with no request has no answer to wait for.
    EXPECT_THAT(m_window.Take(), ElementsAre("BusyStart", "BusyEnd 0"));
    EXPECT_EQ(m_manager->GetState(), CManager::STATE_IDLE);
    EXPECT_TRUE(m_window.m_errors.empty());
    PumpPending();
    device->Access([](Sim::CVirtualInstrument& instrument) { EXPECT_THAT(instrument.Log(), testing::IsEmpty()); });
}

// A sample of the Brallo 4 stays in the bank of its category: its move is refused before
// anything is queued.
TEST_F(SessionTest, AFileOfABankLockedPartitionMayNotLeaveItsBank)
{
    Make();
    Connect(Model("brallo4"));
    m_window.Take();
    // Stays -1 if the model has no partition of that name, and the assertion after the loop then
    // stops the test before the index is used.
    int samples = -1;
    for (int index = 0; index < Commands().GetPartitionCount(); ++index)
        if (Commands().GetPartition(index)->GetName() == "Samp Lib")
            samples = index;
    ASSERT_GE(samples, 0);
    const Orsk::FileManager::CPartition& partition = *Commands().GetPartition(samples);
    ASSERT_NE(partition.FilesBegin(), partition.FilesEnd());
    const SFileLocation source = partition.FilesBegin()->first;
    const wxString name = partition.FilesBegin()->second->GetName();
    // The same partition but the next bank: a source in bank 0 gets a target in bank 1, so
    // crossing the bank is what gets the move refused.
    const SFileLocation elsewhere(source.partition, source.bank + 1, 0);

    EXPECT_EQ(Commands().Move({source}, {elsewhere}), Orsk::FileManager::ICommand::RESULT_NOT_ALLOWED);
    EXPECT_THAT(Commands().GetErrorDetail().ToStdString(),
                HasSubstr("The file \"" + name.ToStdString() + "\" is not allowed to be moved from bank"));
    // A swap would take the file to the other bank just as a move does, so the same rule has to
    // stop it.
    EXPECT_EQ(Commands().Swap({source}, {elsewhere}), Orsk::FileManager::ICommand::RESULT_NOT_ALLOWED);
    EXPECT_EQ(m_manager->GetState(), CManager::STATE_IDLE);
    EXPECT_TRUE(m_window.m_lines.empty()) << "nothing was queued";
}

// --- Quitting ----------------------------------------------------------------------------

TEST_F(SessionTest, QuittingWithoutAnInstrumentClosesAtOnce)
{
    Make();
    EXPECT_EQ(m_manager->RequestQuit(), CManager::QUIT_ACCEPTED);
    // Taken without pumping events: with no session to end, the request to close is made inside
    // RequestQuit itself.
    EXPECT_THAT(m_window.Take(), ElementsAre("CloseWindow"));
}

// The quit comes while the synchronisation starts.
TEST_F(SessionTest, QuittingWhileBusyIsRefused)
{
    Make();
    int answer = -1;
    int state = -1;
    // Runs each time the window notes a line, so the quit is asked for from within the session's
    // own report. The check on the answer, which starts at -1, keeps it from being asked twice.
    m_window.m_onLine = [&](const std::string& line) {
        if (line != "BusyStart" || answer >= 0)
            return;
        state = m_manager->GetState();
        answer = m_manager->RequestQuit();
    };
    m_prompt.ExpectMessage("Operation In Progress", ANSWER_OK);
    Plug(Model("brallo2"));
    Rescan();
    // The synchronisation runs to its end in spite of the request, so a refused quit leaves the
    // session as it was.
    ASSERT_TRUE(m_window.Await("SessionReady 0")) << "nothing was cancelled";
    EXPECT_EQ(state, CManager::STATE_SYNCHRONISING);
    EXPECT_EQ(answer, CManager::QUIT_REFUSED);
    EXPECT_EQ(m_prompt.GetMessages().back().text,
              "There is an operation in progress. Please cancel this before quitting.");
    EXPECT_FALSE(m_window.Has("CloseWindow"));
}

// The instrument is told that the session ends; the window closes when it has been.
TEST_F(SessionTest, QuittingWhileIdleEndsTheSessionFirst)
{
    Make();
    auto device = Connect(Model("brallo2"));
    // Makes sure that change notices are on before the quit; without this the check that they are
    // off at the end would prove nothing.
    device->Access([](Sim::CVirtualInstrument& instrument) { EXPECT_TRUE(instrument.FileServer()->IsNoticeEnabled(0)); });
    m_window.Take();
    EXPECT_EQ(m_manager->RequestQuit(), CManager::QUIT_ACCEPTED);
    // Accepted does not mean closed: the session first exchanges its goodbye with the instrument,
    // which needs the event loop, so the window is not asked to close until the test pumps events.
    EXPECT_EQ(m_manager->GetState(), CManager::STATE_SHUTTING_DOWN);
    EXPECT_FALSE(m_window.Has("CloseWindow"));
    ASSERT_TRUE(m_window.Await("CloseWindow"));
    // The goodbye reports itself as busy, and the window is closed without a "BusyEnd" in between.
    EXPECT_THAT(m_window.Take(), ElementsAre("BusyStart", "CloseWindow"));
    device->Access([](Sim::CVirtualInstrument& instrument) {
        EXPECT_FALSE(instrument.FileServer()->IsNoticeEnabled(0));
        EXPECT_FALSE(instrument.Display()->IsPeriodOpen());
    });
}

// With every protocol asked for, the synchronisation switches the instrument's strokes and
// MIDI stream on, and the end of the session switches them off again.
TEST_F(SessionTest, TheOptionalProtocolsAreSwitchedOnForTheSessionAndOffAtItsEnd)
{
    Make(CProtocolClients::OPTION_FILE_TRANSFER | CProtocolClients::OPTION_DISPLAY | CProtocolClients::OPTION_MIDIX |
         CProtocolClients::OPTION_INSTRCTRL);
    auto device = Connect(Model("brallo2"));
    ASSERT_TRUE(m_window.Has("SessionReady 0")) << testing::PrintToString(m_window.m_lines);
    // Checked while the session stands, so that finding both switched off after the quit is a
    // change made by its end and not the state they started in.
    device->Access([](Sim::CVirtualInstrument& instrument) {
        EXPECT_TRUE(instrument.InstrCtrl()->IsStrokeReportOn());
        EXPECT_TRUE(instrument.MIDIX()->IsUpstreamOn());
    });
    EXPECT_EQ(m_manager->RequestQuit(), CManager::QUIT_ACCEPTED);
    ASSERT_TRUE(m_window.Await("CloseWindow"));
    device->Access([](Sim::CVirtualInstrument& instrument) {
        EXPECT_FALSE(instrument.InstrCtrl()->IsStrokeReportOn());
        EXPECT_FALSE(instrument.MIDIX()->IsUpstreamOn());
    });
}

// --- Several instruments ---------------------------------------------------------------------

TEST_F(SessionTest, AReleaseEndsTheSessionAndResumesThePortManager)
{
    Make(CProtocolClients::OPTION_FILE_TRANSFER | CProtocolClients::OPTION_DISPLAY, CManager::PORT_MANAGER_MULTI);
    Connect(Model("brallo2"));
    m_window.Take();
    // "Started" promises no more than that: the port manager is called after the instrument has
    // been told, so the test first sees no call and then pumps until one comes.
    EXPECT_EQ(m_manager->ReleaseDevice(), IPortManager::RELEASE_STARTED);
    EXPECT_TRUE(m_portManager->m_calls.empty()) << "only once the instrument has been told";
    ASSERT_TRUE(PumpUntil([&] { return !m_portManager->m_calls.empty(); }));
    EXPECT_THAT(m_portManager->m_calls, ElementsAre("ReselectChosen"));
    // A release ends the session in the same manner as a quit, but the window has to stay open for
    // the next instrument.
    EXPECT_FALSE(m_window.Has("CloseWindow"));

    // Without an open instrument the port manager resumes at once.
    m_portManager->m_calls.clear();
    // With the port closed there is nobody to say goodbye to, so the call to the port manager is
    // made before ReleaseDevice returns. The calls were cleared first, so this one cannot be the
    // earlier one.
    m_portManager->GetPort()->Close();
    EXPECT_EQ(m_manager->ReleaseDevice(), IPortManager::RELEASE_STARTED);
    EXPECT_THAT(m_portManager->m_calls, ElementsAre("ReselectChosen"));
    EXPECT_EQ(m_manager->RequestQuit(), CManager::QUIT_ACCEPTED);
    EXPECT_TRUE(m_window.Has("CloseWindow")) << "a plain quit closes";
}

TEST_F(SessionTest, ARefusedInstrumentOffersTheChoiceAgainWithSeveralInstruments)
{
    Make(CProtocolClients::OPTION_FILE_TRANSFER | CProtocolClients::OPTION_DISPLAY, CManager::PORT_MANAGER_MULTI);
    Plug(Sim::GetModelProfile("generic"));
    Rescan();
    ASSERT_TRUE(PumpUntil([&] { return !m_portManager->m_calls.empty(); }));
    // With a single instrument the session would go on to the next matching one. Here the refused
    // one is let go first, and then the user is asked to choose again.
    EXPECT_THAT(m_portManager->m_calls, ElementsAre("ReleaseInstrument", "ShowChooser"));
}

// --- The sound library's side ----------------------------------------------------------

TEST_F(SessionTest, TheSoundLibraryReachesTheCacheAndTheConnectedInstrument)
{
    Make();
    Orsk::SoundLibrary::IManager& library = m_manager->GetLibraryLink();
    EXPECT_EQ(library.GetFileCacheFolder(), m_manager->GetFileCache().Cache().GetFolder());
    // The cache can be used without an instrument, but there is no command object until one is
    // connected, so the library has to check for null.
    EXPECT_EQ(library.GetCommand(), nullptr);
    EXPECT_EQ(library.AddToFileCache(m_scratch.Write("notes.txt", "not a sound"), wxString()), 1) << "not a kind it keeps";

    Connect(Model("brallo2"));
    ASSERT_EQ(library.GetCommand(), &Commands());
    EXPECT_GT(library.GetCommand()->GetPartitionCount(), 0);
    Orsk::FileManager::CLocalFileCollection pending;
    library.TakePendingFiles(pending);
    EXPECT_EQ(pending.Size(), 0u);
}

// A maximum below what the cache takes is reported refused, and the cache keeps the maximum
// it had; what the settings read back is always the cache's own, also while an instrument
// is connected and after a change made during the connection.
TEST_F(SessionTest, TheFileCacheSettingsMoveTheCacheAndKeepItsLimits)
{
    Make();
    Orsk::FileManager::SFileCacheSettings settings;
    settings.folder = m_scratch.Path("elsewhere");
    settings.enabled = true;
    // Below the smallest size the cache takes. The refusal covers this value alone: the folder and
    // the switch from the same call are applied, as the values read back show.
    settings.maximumMB = 500;
    EXPECT_FALSE(m_manager->GetFileCache().SetSettings(settings));

    Orsk::FileManager::SFileCacheSettings read;
    m_manager->GetFileCache().GetSettings(read);
    EXPECT_EQ(read.folder, settings.folder);
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.maximumMB, 1024);
    EXPECT_EQ(read.sizeMB, 0);

    // Accepts 2048 and then has 500 refused before connecting. If the refused value were
    // remembered anywhere, the connection would bring it back in place of 2048.
    settings.maximumMB = 2048;
    EXPECT_TRUE(m_manager->GetFileCache().SetSettings(settings));
    settings.maximumMB = 500;
    EXPECT_FALSE(m_manager->GetFileCache().SetSettings(settings));
    Connect(Model("brallo2"));
    m_manager->GetFileCache().GetSettings(read);
    EXPECT_EQ(read.maximumMB, 2048) << "the refused maximum did not reach the cache";
    EXPECT_TRUE(read.enabled);

    settings.maximumMB = 4096;
    EXPECT_TRUE(m_manager->GetFileCache().SetSettings(settings));
    m_manager->GetFileCache().GetSettings(read);
    EXPECT_EQ(read.maximumMB, 4096);
    // Compares with the cache itself, so that the settings and the cache cannot drift apart
    // unnoticed.
    EXPECT_EQ(m_manager->GetFileCache().Cache().GetMaxSizeMB(), 4096u);
}

// What the preferences read back names the folder the cache is in while an instrument is
// connected too: the old one after a move that failed, the new one after a move.
TEST_F(SessionTest, TheFileCacheSettingsNameTheFolderTheCacheIsIn)
{
    Make();
    Connect(Model("brallo2"));
    // Noted before the move, since a failed move must leave both the settings and the cache at
    // this folder.
    const wxString before = m_manager->GetFileCache().Cache().GetFolder();
    Orsk::FileManager::SFileCacheSettings settings;
    settings.folder = m_scratch.Path("elsewhere");
    settings.enabled = true;
    settings.maximumMB = 2048;
    // The move fails at its last step: a folder holds the index's place.
    ASSERT_TRUE(Orsk::FileSystem::MakeDir(settings.folder + "/cache_db.xml"));
    EXPECT_FALSE(m_manager->GetFileCache().SetSettings(settings));
    Orsk::FileManager::SFileCacheSettings read;
    m_manager->GetFileCache().GetSettings(read);
    EXPECT_EQ(read.folder, before);
    EXPECT_EQ(m_manager->GetFileCache().Cache().GetFolder(), before);

    // With the obstacle gone the same settings are accepted, so the failed attempt has left
    // nothing behind that would block a second one.
    ASSERT_TRUE(Orsk::FileSystem::RemoveDir(settings.folder + "/cache_db.xml"));
    EXPECT_TRUE(m_manager->GetFileCache().SetSettings(settings));
    m_manager->GetFileCache().GetSettings(read);
    EXPECT_EQ(read.folder, settings.folder);
    EXPECT_TRUE(read.enabled);
}

// A cache folder that cannot be created (a drive that is gone) is not used in silence: the
// user hears which folder stands in for it, and the chosen one is still in the settings.
TEST_F(SessionTest, ACacheFolderThatCannotBeCreatedIsReported)
{
    const Sorvel::Test::CUserEnvironment user;
    // A path that runs through an ordinary file cannot become a folder, so creating
    // "blocker/cache" is certain to fail.
    m_scratch.Write("blocker", "a file where the folder would go");
    CManager::SCacheSettings cache;
    cache.folder = m_scratch.Path("blocker/cache");
    CManager::SServices services;
    services.prompt = &m_prompt;
    services.portManagerMaker = [](IPortManager* owner, const Orsk::USB::SUSBDeviceFilter& filter) {
        return std::make_unique<CPortManager>(owner, filter, std::make_unique<Sim::CVirtualUSBBackend>());
    };
    // The box comes up inside the manager's constructor, so its answer has to be scripted before
    // the manager is built.
    m_prompt.ExpectMessage("File Cache", ANSWER_OK);
    // Built by hand and not with Make, because the folder that fails has to be handed to the
    // constructor.
    CManager manager(Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceFilter::ANY, 0), 6, 126, &m_window,
                     &m_window, cache, CManager::PORT_MANAGER_SINGLE, services);
    const wxString standIn = Orsk::FileManager::CFileCache::GetDefaultFolder();
    EXPECT_EQ(manager.GetLibraryLink().GetFileCacheFolder(), standIn);
    ASSERT_EQ(m_prompt.GetMessages().size(), 1u);
    const Orsk::Prompt::SMessage& notice = m_prompt.GetMessages()[0];
    EXPECT_EQ(notice.caption, "File Cache");
    // The text has to name both folders, the chosen one and the one used in its place.
    EXPECT_THAT(notice.text.ToStdString(), HasSubstr(cache.folder.ToStdString()));
    EXPECT_THAT(notice.text.ToStdString(), HasSubstr(standIn.ToStdString()));
}

// --- About box ---------------------------------------------------------------------------

TEST_F(SessionTest, TheProductListAlignsNamesByTheirWidth)
{
    const std::int32_t products[] = {33, 46, 38};
    const Orsk::USB::SUSBDeviceFilter filter(0, products);
    // Below 24 pixels three more tabs, below 48 two, below 72 one.
    m_prompt.m_widths = {{"Ulvo Brallo 2", 23}, {"Ulvo Brallo 4", 47}, {"Ulvo Brallo 3", 72}};
    unsigned minimum[3] = {};
    unsigned recommended[3] = {};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Orsk::Product::GetOsRequirements(products[i], minimum[i], recommended[i]));

    // The last argument lists products to leave out, so 38, the Brallo 3, is missing. Each row has
    // two tabs plus those for a short name: 23 pixels give 2 + 3 = 5 and 47 pixels give 2 + 2 = 4.
    // Versions are kept in hundredths, hence the division by 100.
    wxString text = SupportedProductsText(filter, &m_prompt, COLUMNS_MINIMUM_AND_RECOMMENDED, {38});
    EXPECT_EQ(text, wxString::Format("Supported Products (and OS Versions):\n\nProduct\t\t\tMinimum\tRecommended\n"
                                     " Ulvo Brallo 2\t\t\t\t\t v%.2f\t v%.2f\n Ulvo Brallo 4\t\t\t\t v%.2f\t v%.2f\n",
                                     minimum[0] / 100.0, recommended[0] / 100.0, minimum[1] / 100.0,
                                     recommended[1] / 100.0));
    // The remaining name is 72 pixels wide, no longer below the last limit, so it gets no extra
    // tab and keeps the two that every row has. Without the recommended column the heading changes
    // as well.
    text = SupportedProductsText(filter, &m_prompt, COLUMNS_MINIMUM, {33, 46});
    EXPECT_EQ(text, wxString::Format("Supported Products (OS Versions):\n\nProduct\t\t\tMinimum\n Ulvo Brallo 3\t\t v%.2f\n",
                                     minimum[2] / 100.0));
}

} // namespace
