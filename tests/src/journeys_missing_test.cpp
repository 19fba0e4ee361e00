// The journey of sounds that programs name but a full instrument lacks: restored from the
// sound library, served on loopback, through the main window's Restore Partition, with the
// unused sound the auto-delete window proposes removed to make room, and the instrument
// compared with what it must hold at the end.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/testing.h>

#include "orsk/filemanager/util/autodelete/autodeletedialog.h"
#include "orsk/filemanager/util/autodelete/autodeletepage.h"
#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "sim/contentdependencies.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/src/answerdialog.h"
#include "tests/src/journeyfixture.h"
#include "tests/support/clickcontrol.h"
#include "tests/support/containerwriter.h"
#include "tests/support/expectmessage.h"
#include "tests/support/server/libraryserver.h"

namespace {

using Sorvel::Test::CExpectMessageStarting;
using Sorvel::Test::Journey;
using Sorvel::Test::PumpUntil;
using Tavik::Protocol::FileTransfer::SDepSpec;

// One file as the instrument holds it, and the names of the files its dependencies lead to
// on the same instrument now.
struct SHeld {
    std::string partition;
    uint32_t type = 0;
    uint32_t version = 0;
    uint32_t crc = 0;
    std::string plays;

    bool operator==(const SHeld&) const = default;
};
using Store = std::map<std::string, SHeld>;

Store StoreOf(Sim::CVirtualUSBDevice& device)
{
    Store store;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        for (int index = 0; index < content.PartitionCount(); ++index)
            for (const auto& [key, file] : content.Files(index)) {
                SHeld held{content.Layout(index).name, file.typeCode, file.fileVersion, file.Crc(), ""};
                for (const SDepSpec& dependency : file.dependencies) {
                    std::string played = "nothing";
                    if (content.IsPartition(dependency.partition) &&
                        content.HasName(dependency.partition, dependency.GetName()))
                        played = content.Layout(dependency.partition).name + "/" + dependency.GetName();
                    held.plays += (held.plays.empty() ? "" : ", ") + played;
                }
                store[file.name] = held;
            }
    });
    return store;
}

std::string Text(const SHeld& file)
{
    std::ostringstream text;
    text << file.partition << " type " << file.type << " v" << file.version << " crc " << file.crc << " plays ["
         << file.plays << "]";
    return text.str();
}

std::string StoreDifferences(const Store& expected, const Store& actual)
{
    std::string text;
    for (const auto& [name, file] : expected)
        if (!actual.contains(name))
            text += "missing " + name + ": " + Text(file) + "\n";
        else if (!(actual.at(name) == file))
            text += "differs " + name + ": " + Text(actual.at(name)) + ", must be " + Text(file) + "\n";
    for (const auto& [name, file] : actual)
        if (!expected.contains(name))
            text += "extra " + name + ": " + Text(file) + "\n";
    return text;
}

// The auto-delete window answered with the automatic removal, its list of what goes
// checked inside the window.
class CAnswerAutoDelete
    : public wxExpectModalBase<Orsk::FileManager::Util::CAutoDeleteDialog, CAnswerAutoDelete> {
protected:
    int OnInvoked(Orsk::FileManager::Util::CAutoDeleteDialog* dialog) const override
    {
        Sorvel::Test::ClickControl(*dialog, Orsk::FileManager::Util::CAutoDeletePage::ID_OPTION_AUTOMATIC);
        EXPECT_TRUE(dialog->FindWindow(Orsk::FileManager::Util::CAutoDeleteDialog::ID_OK_BUTTON)->IsEnabled());
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, "journey-missing-autodelete").empty());
        dialog->Hide();
        return wxID_OK;
    }
};

// The notice of the sounds the library lacks, read whole; its caption is the toolkit's.
class CExpectNotice : public wxExpectModal<wxMessageDialog> {
public:
    explicit CExpectNotice(const wxString& text) : wxExpectModal<wxMessageDialog>(wxID_OK), m_text(text)
    {
        Describe("notice \"" + text + "\"");
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_text);
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    wxString m_text;
};

const char* const kNotInLibrary = "The following missing dependencies could not be found in the Sound Library \n\nLost Choir\n";
// The end of a run that brought the sound, while "Lost Choir" is still missing.
const char* const kRestoredButChoir =
    "Restored 1 of 2 missing sounds; \"Lost Choir\" could not be found in the Sound Library.";

class MissingJourney : public Journey {
protected:
    MissingJourney()
        : m_server(m_served.GetPath(), Sorvel::Test::CLibraryServer::ETls::TRUSTED),
          m_caFile("SSL_CERT_FILE", std::string(m_server.GetCaFile().utf8_str())),
          m_caBundle("CURL_CA_BUNDLE", std::nullopt)
    {
    }

    // A lunder5 whose sample library two samples fill, one a program plays ("Kept Used"),
    // one nobody plays (unused); a program that lacks "Warm Strings", which the library
    // serves under an address that escapes its blank, and one that lacks "Lost Choir", which
    // the library does not know. Programs name their sounds by name alone, as the computer
    // writes them: the instrument fills in the sounds' ids.
    std::shared_ptr<Sim::CVirtualUSBDevice> ConnectFullInstrument(const char* unused)
    {
        Sim::SInstrumentProfile profile = Sim::GetModelProfile("lunder5");
        int samples = -1;
        int programs = -1;
        for (size_t index = 0; index < profile.partitions.size(); ++index) {
            if (profile.partitions[index].name == "Samp Lib")
                samples = static_cast<int>(index);
            if (profile.partitions[index].name == "Program")
                programs = static_cast<int>(index);
        }
        EXPECT_GE(samples, 0);
        EXPECT_GE(programs, 0);
        const auto model = Orsk::Product::CreateProductForId(profile.productId);
        EXPECT_TRUE(model);
        // The served sound is a file of the kind the model takes, as the library gives it.
        const Orsk::Product::CFileSpec& sampleSpec = model->GetPartition("Samp Lib").GetKinds().GetPrimarySpecs().At(0);
        Sorvel::Test::SContainerFile served;
        served.type = sampleSpec.GetType().ToString().ToStdString();
        served.version = std::max(sampleSpec.GetMinVersion(), 0);
        served.bank = -1;
        served.location = -1;
        served.payload = Sorvel::Test::KindPayload(served.type, served.version, 40000);
        const std::string extension = sampleSpec.GetExtension().ToStdString();
        m_servedSound = m_served.Path("f/Warm Strings." + extension);
        Sorvel::Test::WriteContainer(m_servedSound, served);
        m_served.Write("list.xml", Sorvel::Test::ListDocument(R"(
<sound_libraries><lib name="Samples" type="sample"><bank name="Strings" category="1,0">
  <instrument name="Warm Strings"><item version="3.0"><file url=")" +
                                                           m_server.Url("/f/Warm%20Strings." + extension) +
                                                           R"(" size_kb="40"/></item></instrument>
</bank></lib></sound_libraries>)"));
        m_address.emplace(Orsk::SoundLibrary::kListAddressVariable, m_server.Url("/list.xml"));
        Open();
        Orsk::SoundLibrary::CSoundLibrary& library = *Orsk::SoundLibrary::CSoundLibrary::GetInstance();
        EXPECT_TRUE(PumpUntil([&] { return !library.GetUrlForFile("Warm Strings").empty(); }, 20000));

        Sim::SPartitionProfile& sampleLib = profile.partitions[static_cast<size_t>(samples)];
        const auto sample = [&](const char* name, int32_t location, uint32_t bytes, uint8_t fill) {
            Sim::SPlacedFile placed;
            placed.key = {0, location};
            placed.file.name = name;
            placed.file.typeCode = static_cast<uint32_t>(sampleSpec.GetType().ToInt());
            placed.file.fileVersion = static_cast<uint32_t>(std::max(sampleSpec.GetMinVersion(), 0));
            placed.file.data.assign(bytes, fill);
            placed.file.size = bytes;
            return placed;
        };
        sampleLib.content = {sample("Kept Used", 0, 3 * sampleLib.eraseBlockSize, 0x4B),
                             sample(unused, 1, 3 * sampleLib.eraseBlockSize, 0x55)};
        sampleLib.blockCount = sampleLib.BlocksFor(3 * sampleLib.eraseBlockSize) * 2 + sampleLib.reservedBlocks;
        const uint32_t programType =
            static_cast<uint32_t>(model->GetPartition("Program").GetKinds().GetPrimarySpecs().At(0).GetType().ToInt());
        const auto program = [&](const char* name, int32_t location, const char* plays) {
            Sim::SPlacedFile placed;
            placed.key = {0, location};
            placed.file.name = name;
            placed.file.typeCode = programType;
            placed.file.fileVersion = 100;
            SDepSpec byName;
            byName.status = SDepSpec::STATUS_PRESENT;
            byName.partition = samples;
            byName.SetName(plays);
            placed.file.dependencies.push_back(byName);
            placed.file.data = Sim::WithDependencies(Sim::Bytes(1536, static_cast<uint8_t>(location + 1)),
                                                     placed.file.dependencies);
            placed.file.size = static_cast<uint32_t>(placed.file.data.size());
            return placed;
        };
        Sim::SPartitionProfile& programLib = profile.partitions[static_cast<size_t>(programs)];
        programLib.content = {program("Plays Kept", 0, "Kept Used"), program("Plays Warm", 1, "Warm Strings"),
                              program("Plays Choir", 2, "Lost Choir")};
        m_profile = profile;
        return Connect(profile);
    }

    // What the instrument must hold after the restore: the unused sample gone, "Warm
    // Strings" in its place and played by the program that lacked it, nothing else changed.
    static Store ExpectedAfter(const Store& before, const Store& after, const char* unused)
    {
        Store expected = before;
        expected.erase(unused);
        SHeld restored = before.at("Kept Used");
        // The bytes are the library's; the instrument's CRC of them is taken as it reports it.
        restored.crc = after.contains("Warm Strings") ? after.at("Warm Strings").crc : 0;
        expected["Warm Strings"] = restored;
        expected["Plays Warm"].plays = "Samp Lib/Warm Strings";
        return expected;
    }

    // Restore Partition on the full instrument whose missing sound the library lists but
    // cannot serve (damaged: serves other bytes); the box must start with box.
    void RestoreASoundThatCannotCome(bool damaged, const char* box)
    {
        auto device = ConnectFullInstrument("Vibraphone");
        if (damaged) {
            wxFile file(m_servedSound, wxFile::write);
            const std::string bytes(40000, 'x');
            ASSERT_TRUE(file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size());
        } else {
            ASSERT_TRUE(wxRemoveFile(m_servedSound));
        }
        const Store before = StoreOf(*device);
        ShowPartition("Program");

        wxTEST_DIALOG(
            {
                Send("ID_MENUITEM_REPAIR");
                EXPECT_TRUE(PumpUntil([&] { return Status(0) == "Restore of missing sounds failed."; }, 30000))
                    << Status(0).ToStdString();
            },
            CExpectNotice(kNotInLibrary), CAnswerAutoDelete(),
            CExpectMessageStarting("Are you sure you want to delete Vibraphone?", "Delete", wxID_YES),
            CExpectMessageStarting(box, "Restore error"));
        ASSERT_TRUE(Idle(20000));
        Step("failed");
        EXPECT_EQ(Status(0), "Restore of missing sounds failed.") << "the run has the last word";
        EXPECT_EQ(StoreDifferences(before, StoreOf(*device)), "") << "nothing was deleted";
    }

    Sorvel::Test::CScratchFolder m_served;
    Sorvel::Test::CLibraryServer m_server;
    Sorvel::Test::CEnvOverride m_caFile;
    Sorvel::Test::CEnvOverride m_caBundle;
    std::optional<Sorvel::Test::CEnvOverride> m_address;
    // Where the server keeps the sound it serves.
    wxString m_servedSound;
    // The full instrument last connected, for another of its kind.
    Sim::SInstrumentProfile m_profile;
};

} // namespace

// Restore Partition on a full instrument: the sound the library lacks is named by the name
// its program gives it, the auto-delete window removes only the unused sound, the missing one
// comes from the library, every program then plays its own sound, and the restore, having
// listed the instrument again, says so, and that "Lost Choir" is still missing.
TEST_F(MissingJourney, RestoreOntoAFullInstrumentRemovesOnlyWhatNoProgramUses)
{
    m_journey = "missing";
    auto device = ConnectFullInstrument("Old Unused");
    Orsk::SoundLibrary::CSoundLibrary& library = *Orsk::SoundLibrary::CSoundLibrary::GetInstance();
    const Store before = StoreOf(*device);
    ShowPartition("Program");
    Step("connected");

    wxTEST_DIALOG(
        {
            Send("ID_MENUITEM_REPAIR");
            EXPECT_TRUE(PumpUntil([&] { return Status(0) == kRestoredButChoir; }, 30000)) << Status(0).ToStdString();
        },
        CExpectNotice(kNotInLibrary), CAnswerAutoDelete(),
        CExpectMessageStarting("Are you sure you want to delete Old Unused?", "Delete", wxID_YES));
    ASSERT_TRUE(Idle(20000));
    Sorvel::Test::WaitIdle(library);
    Step("restored");
    EXPECT_EQ(Status(0), kRestoredButChoir) << "the run has the last word";

    const Store after = StoreOf(*device);
    EXPECT_EQ(StoreDifferences(ExpectedAfter(before, after, "Old Unused"), after), "");
}

// The missing sound is in the library's cache already: the user agrees to delete
// "Vibraphone", and the sound goes in once that is done, where it went nowhere before.
TEST_F(MissingJourney, ACachedSoundTakesTheRoomTheAgreedDeleteMade)
{
    m_journey = "missing-cached";
    auto device = ConnectFullInstrument("Vibraphone");
    Orsk::SoundLibrary::CSoundLibrary& library = *Orsk::SoundLibrary::CSoundLibrary::GetInstance();
    const wxString warm = library.GetUrlForFile("Warm Strings");
    library.DownloadWithCallback(warm, nullptr, 0);
    ASSERT_TRUE(Sorvel::Test::WaitIdle(library));
    ASSERT_TRUE(library.GetCachedFiles().IsCached(warm));
    const Store before = StoreOf(*device);
    ShowPartition("Program");

    wxTEST_DIALOG(
        {
            Send("ID_MENUITEM_REPAIR");
            EXPECT_TRUE(PumpUntil([&] { return Status(0) == kRestoredButChoir; }, 30000)) << Status(0).ToStdString();
        },
        CExpectNotice(kNotInLibrary), CAnswerAutoDelete(),
        CExpectMessageStarting("Are you sure you want to delete Vibraphone?", "Delete", wxID_YES));
    ASSERT_TRUE(Idle(20000));
    Step("restored");
    EXPECT_EQ(Status(0), kRestoredButChoir) << "the run has the last word";

    const Store after = StoreOf(*device);
    EXPECT_EQ(StoreDifferences(ExpectedAfter(before, after, "Vibraphone"), after), "");
}

// The library lists the sound but cannot serve it, or serves a damaged file: the agreed
// delete waits for the sound and is not made, and one box says why the sound did not come;
// the instrument, listed again, is as it was, and the status line ends with the run's words.
TEST_F(MissingJourney, AFailedDownloadDeletesNothingAndIsToldInOneBox)
{
    m_journey = "missing-failed";
    RestoreASoundThatCannotCome(false, "Not restored:\n\"Warm Strings\": the download from the Sound Library failed");
}

TEST_F(MissingJourney, ADamagedDownloadDeletesNothingAndIsToldInOneBox)
{
    m_journey = "missing-damaged";
    RestoreASoundThatCannotCome(true, "Not restored:\n\"Warm Strings\": The file \"Warm Strings.");
}

// The instrument is swapped for another holding the same files while each question of the
// restore is open: nothing is deleted from or sent to the other, the one that went keeps
// what it held, and one box says that nothing was restored.
TEST_F(MissingJourney, AQuestionOpenWhileTheInstrumentIsSwappedRestoresNothing)
{
    using Orsk::FileManager::Util::CAutoDeleteDialog;
    using Sorvel::Test::CAnswer;
    std::shared_ptr<Sim::CVirtualUSBDevice> device = ConnectFullInstrument("Old Unused");
    std::shared_ptr<Sim::CVirtualUSBDevice> gone;
    Store goneBefore;
    Store other;
    const auto swap = [&] {
        gone = device;
        goneBefore = StoreOf(*gone);
        m_session.Unplug(*gone);
        m_session.Rescan();
        ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }));
        device = m_session.Plug(m_profile);
        m_session.Rescan();
        ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000));
        other = StoreOf(*device);
    };
    const Sorvel::Test::CExpectMessage nothingRestored(
        "The instrument changed while the restore waited for an answer, so nothing was restored.", "Restore");
    const auto repair = [&] {
        Send("ID_MENUITEM_REPAIR");
        EXPECT_TRUE(Idle(20000));
    };
    const struct {
        const char* name;
        std::function<void()> run;  // the restore, its questions and the box that follows
    } cases[] = {
        {"the notice of sounds the library lacks",
         [&] {
             wxTEST_DIALOG(repair(), CAnswer<wxMessageDialog>([&](wxMessageDialog& notice) {
                               EXPECT_EQ(notice.GetMessage(), kNotInLibrary);
                               swap();
                               return wxID_OK;
                           }),
                           nothingRestored);
         }},
        {"the choice of sounds to remove",
         [&] {
             wxTEST_DIALOG(repair(), CExpectNotice(kNotInLibrary), CAnswer<CAutoDeleteDialog>([&](CAutoDeleteDialog& dialog) {
                               Sorvel::Test::ClickControl(dialog, Orsk::FileManager::Util::CAutoDeletePage::ID_OPTION_AUTOMATIC);
                               EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "swapped-restore-auto-delete").empty());
                               swap();
                               dialog.Hide();
                               return wxID_OK;
                           }),
                           nothingRestored);
         }},
        {"the question whether to delete them",
         [&] {
             wxTEST_DIALOG(repair(), CExpectNotice(kNotInLibrary), CAnswerAutoDelete(),
                           CAnswer<wxMessageDialog>([&](wxMessageDialog& question) {
                               EXPECT_EQ(question.GetCaption(), "Delete");
                               swap();
                               return wxID_YES;
                           }),
                           nothingRestored);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPartition("Program");
        gone.reset();
        c.run();
        ASSERT_TRUE(Idle(20000));
        ASSERT_TRUE(gone) << "the question never came";
        EXPECT_EQ(StoreDifferences(other, StoreOf(*device)), "");
        EXPECT_EQ(StoreDifferences(goneBefore, StoreOf(*gone)), "");
    }
}
