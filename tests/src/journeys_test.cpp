// What a user does with the program from start to end, through the real main window against
// virtual instruments on the virtual USB bus: menus and the lists' own commands by id,
// dialogs answered as the user would, every result read back from the instrument itself,
// and a picture of the window after every step.
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/feature/dlgbackupcontents.h"
#include "orsk/filemanager/view/dlgrename.h"
#include "orsk/filemanager/view/efilelistcolumn.h"
#include "orsk/filemanager/view/efilelistmenuid.h"
#include "orsk/filemanager/view/filelistctrl.h"
#include "orsk/filemanager/view/idlistdataobject.h"
#include "orsk/filemanager/view/librarianctrl.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/view/soundlibrarybutton.h"
#include "orsk/soundlibrary/view/soundlibrarypanel.h"
#include "sim/contentdependencies.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "src/notebook.h"
#include "src/partitionpage.h"
#include "src/soundlibrarypanes.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/src/mainwindowfixture.h"
#include "tests/support/containerwriter.h"
#include "tests/support/expectmessage.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/server/libraryserver.h"

namespace {

using Orsk::FileManager::View::CLibrarianCtrl;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

// The file-transfer protocol's slot and the code of a block written into a file.
constexpr int32_t kFileTransferSlot = Orsk::ProtocolManager::CManager::kSlotFileTransfer;
constexpr int32_t kWriteCode = 16;
// Long enough for a whole backup or restore of the virtual instrument.
constexpr int kLongMs = 60000;

// A delay the test runs out itself.
class CManualTimer : public wxTimer {
public:
    bool Start(int, bool) override { return true; }
};

// A file dialog in which the user types a path and presses OK. The native dialog takes the
// path once it has handled the events that brings (it changes folders in the background).
class CExpectTypedPath : public wxExpectModalBase<wxFileDialog, CExpectTypedPath> {
public:
    explicit CExpectTypedPath(const wxString& path) : m_path(path) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        dialog->SetPath(m_path);
        EXPECT_TRUE(PumpUntil([&] {
            if (!dialog->HasFlag(wxFD_MULTIPLE))
                return !dialog->wxFileDialog::GetPath().empty();
            wxArrayString paths;
            dialog->GetPaths(paths);
            return !paths.empty();
        }, 10000)) << m_path;
        return wxID_OK;
    }

private:
    wxString m_path;
};

// The archive's contents as the restore shows them before it starts, confirmed.
class CConfirmContents : public wxExpectModalBase<Orsk::FileManager::Feature::CDlgBackupContents, CConfirmContents> {
protected:
    int OnInvoked(Orsk::FileManager::Feature::CDlgBackupContents*) const override { return wxID_OK; }
};

// A rename dialog in which the user types a name and presses OK.
class CExpectRename : public wxExpectModalBase<Orsk::FileManager::View::CDlgRename, CExpectRename> {
public:
    explicit CExpectRename(const wxString& name) : m_name(name) {}

protected:
    int OnInvoked(Orsk::FileManager::View::CDlgRename* dialog) const override
    {
        dialog->GetNameField()->SetValue(m_name);
        return wxID_OK;
    }

private:
    wxString m_name;
};

// A message box the program shows, answered with OK; what it said is kept.
struct SBoxRecord {
    bool shown = false;
    wxString message;
    wxString caption;
};

class CRecordBox : public wxExpectModal<wxMessageDialog> {
public:
    explicit CRecordBox(SBoxRecord& record) : wxExpectModal<wxMessageDialog>(wxID_OK), m_record(record) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_record.shown = true;
        m_record.message = dialog->GetMessage();
        m_record.caption = dialog->GetCaption();
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    SBoxRecord& m_record;
};

// Where each file of an instrument's partition lies, by name.
using Placed = std::map<std::string, Sim::SFileKey>;

class Journey : public Sorvel::Test::MainWindowWithInstrument {
protected:
    // A picture of the window as it is now, numbered in the journey's order.
    void Step(const char* what)
    {
        const wxString name = wxString::Format("journey-%s-%02d-%s", m_journey, ++m_step, what);
        EXPECT_FALSE(Screenshot(name.c_str()).empty()) << name;
    }
    void Send(const char* menuItem, bool checked = false)
    {
        wxCommandEvent menu(wxEVT_MENU, XRCID(menuItem));
        menu.SetInt(checked ? 1 : 0);
        Frame().GetEventHandler()->ProcessEvent(menu);
        PumpPending();
    }
    // The tab of the partition brought forward through View > Partition.
    CPartitionPage& ShowPartition(const wxString& name)
    {
        const int tab = Frame().FindTabIndex(name);
        EXPECT_GE(tab, 0) << name;
        wxCommandEvent menu(wxEVT_MENU, 26001 + tab);
        Frame().GetEventHandler()->ProcessEvent(menu);
        PumpPending();
        auto* page = dynamic_cast<CPartitionPage*>(Frame().GetCurrentPage());
        EXPECT_NE(page, nullptr) << name;
        return *page;
    }
    // A command of the file list's context menu, as the user picks it.
    void ListCommand(CPartitionPage& page, int id)
    {
        wxCommandEvent menu(wxEVT_MENU, id);
        page.GetActiveLibrarian().GetList().GetEventHandler()->ProcessEvent(menu);
        PumpPending();
    }
    // Idle once more: the session's queue has ended and the commands are back.
    bool Idle(int limitMs = 10000)
    {
        return PumpUntil([&] { return Session() && Session()->IsReady() && Enabled("ID_MENUITEM_BACKUP"); }, limitMs);
    }

    static int PartitionOf(Sim::CVirtualUSBDevice& device, const std::string& name)
    {
        int found = -1;
        device.Access([&](Sim::CVirtualInstrument& instrument) {
            for (int index = 0; index < instrument.Content().PartitionCount(); ++index)
                if (instrument.Content().Layout(index).name == name)
                    found = index;
        });
        return found;
    }
    static Placed FilesOn(Sim::CVirtualUSBDevice& device, const std::string& partition)
    {
        Placed placed;
        const int index = PartitionOf(device, partition);
        device.Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(index))
                placed[file.name] = key;
        });
        return placed;
    }
    // Every file of the instrument as it describes it itself: place, name, type, version,
    // CRC and dependency list.
    static std::set<std::string> Described(Sim::CVirtualUSBDevice& device)
    {
        std::set<std::string> files;
        device.Access([&](Sim::CVirtualInstrument& instrument) {
            Sim::CInstrumentContent& content = instrument.Content();
            for (int index = 0; index < content.PartitionCount(); ++index)
                for (const auto& [key, file] : content.Files(index)) {
                    std::string line = content.Layout(index).name + "/" + std::to_string(key.bank) + "/" +
                                       std::to_string(key.location) + " " + file.name + " type " +
                                       std::to_string(file.typeCode) + " v" + std::to_string(file.fileVersion) +
                                       " crc " + std::to_string(file.Crc()) + " deps";
                    for (const auto& dependency : file.dependencies)
                        line += " " + std::to_string(dependency.partition) + ":" + std::to_string(dependency.bank) +
                                ":" + std::to_string(dependency.location) + ":" + dependency.GetName();
                    files.insert(line);
                }
        });
        return files;
    }

    // A file of the partition's own kind on the computer, as a user keeps it.
    wxString LocalFile(const wxString& partition, const wxString& name, size_t bytes = 3000)
    {
        const Orsk::Product::SPartition& model = Orsk::Product::GetProduct()->GetPartition(partition);
        const Orsk::Product::CFileSpec& spec = model.GetPrimarySpecs().At(0);
        Sorvel::Test::SContainerFile file;
        file.type = spec.GetType().ToString().ToStdString();
        file.version = std::max(spec.GetMinVersion(), 0);
        file.bank = -1;
        file.location = -1;
        file.payload.assign(bytes, 'x');
        const wxString path = m_scratch.Path("computer/" + name + "." + spec.GetExtension());
        Sorvel::Test::WriteContainer(path, file);
        return path;
    }
    // Files of the computer dropped on the page's list; the drop's short delay is run out
    // here.
    void DropFiles(CPartitionPage& page, const wxArrayString& paths)
    {
        CLibrarianCtrl& pane = page.GetActiveLibrarian();
        auto timer = std::make_unique<CManualTimer>();
        CManualTimer& delay = *timer;
        pane.SetDropTimer(std::move(timer));
        EXPECT_EQ(pane.OnFilesDropped(SFileLocation(page.GetPartitionIndex(), -1, -1), paths, wxDragCopy), wxDragCopy);
        delay.Notify();
        PumpPending();
    }
    // The names the page's list shows.
    static std::set<wxString> Listed(CPartitionPage& page)
    {
        std::set<wxString> names;
        const Orsk::FileManager::View::CFileListCtrl& list = page.GetActiveLibrarian().GetList();
        for (long row = 0; row < list.GetItemCount(); ++row)
            if (const wxString name = list.GetItemText(row, Orsk::FileManager::View::COLUMN_NAME); !name.empty())
                names.insert(name);
        return names;
    }
    void Select(CPartitionPage& page, const Sim::SFileKey& key)
    {
        page.SelectLocations({SFileLocation(page.GetPartitionIndex(), key.bank, key.location)});
        PumpPending();
    }

    // Plugs the instrument in and waits until it is connected and synchronised.
    std::shared_ptr<Sim::CVirtualUSBDevice> Connect(const Sim::SInstrumentProfile& profile)
    {
        auto device = m_session.Plug(profile);
        m_session.Rescan();
        EXPECT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000))
            << Status(0).ToStdString();
        return device;
    }
    using MainWindowWithInstrument::Connect;

    const char* m_journey = "";
    int m_step = 0;
    Sorvel::Test::CScratchFolder m_scratch;
};

// Connect, look through every partition, bring three files from the computer, rename one,
// move one, delete one, and unplug.
TEST_F(Journey, ConnectBrowseDownloadOrganizeAndDisconnect)
{
    m_journey = "files";
    Open();
    Step("waiting");
    auto device = Connect("brallo4");
    Step("connected");

    // Every partition's page lists what the instrument holds there.
    std::vector<wxString> titles;
    for (size_t index = 0; index < Frame().GetNotebook()->GetPageCount(); ++index)
        titles.push_back(Frame().GetNotebook()->GetPageText(index));
    ASSERT_GE(titles.size(), 3u);
    for (const wxString& name : titles) {
        CPartitionPage& page = ShowPartition(name);
        const size_t held = FilesOn(*device, name.ToStdString()).size();
        EXPECT_TRUE(PumpUntil([&] {
            return page.GetActiveLibrarian().GetList().GetItemCount() == static_cast<int>(held);
        })) << name;
        Step(("browse-" + name.Lower()).c_str());
    }

    // Three samples from the computer: one chosen in the download dialog, two dropped.
    CPartitionPage& samples = ShowPartition("Samp Lib");
    const wxString chosen = LocalFile("Samp Lib", "Soft Pad");
    wxTEST_DIALOG(ListCommand(samples, Orsk::FileManager::View::MENU_DOWNLOAD), CExpectTypedPath(chosen));
    ASSERT_TRUE(Idle());
    wxArrayString dropped;
    dropped.Add(LocalFile("Samp Lib", "Bell Tree"));
    dropped.Add(LocalFile("Samp Lib", "Low Drone"));
    DropFiles(samples, dropped);
    ASSERT_TRUE(Idle());
    Placed held = FilesOn(*device, "Samp Lib");
    for (const char* name : {"Soft Pad", "Bell Tree", "Low Drone"})
        EXPECT_EQ(held.count(name), 1u) << name;
    Step("downloaded");

    // Rename from the Edit menu.
    Select(samples, held.at("Bell Tree"));
    wxTEST_DIALOG(Send("ID_MENUITEM_RENAME"), CExpectRename("Tubular Bells"));
    ASSERT_TRUE(Idle());
    held = FilesOn(*device, "Samp Lib");
    EXPECT_EQ(held.count("Bell Tree"), 0u);
    ASSERT_EQ(held.count("Tubular Bells"), 1u);
    Step("renamed");

    // Organize, and one file dragged to an empty place. A sample keeps to the bank of its
    // category: dragged into another bank it stays, and the user is told why.
    Send("ID_MENUITEM_SHOW_EMPTY", true);
    const Sim::SFileKey from = held.at("Soft Pad");
    const auto drag = [&](const Sim::SFileKey& to) {
        Orsk::FileManager::View::IDListDataObject dragged(samples.GetPartitionIndex());
        dragged.AddLocation(from.bank, from.location);
        samples.GetActiveLibrarian().OnIdListDropped(SFileLocation(samples.GetPartitionIndex(), to.bank, to.location),
                                                     dragged, wxDragMove);
        PumpPending();
    };
    wxTEST_DIALOG(drag({0, 7}), Sorvel::Test::CExpectMessage(wxString::Format("The file \"Soft Pad\" is not allowed to "
                                                                              "be moved from bank \"%c\".",
                                                                              'A' + from.bank),
                                                             "Move Failed"));
    EXPECT_TRUE(Status(0).StartsWith("Move failed: ")) << Status(0).ToStdString();
    Step("move-refused");
    const Sim::SFileKey to{from.bank, from.location + 9};
    drag(to);
    EXPECT_TRUE(PumpUntil([&] { return FilesOn(*device, "Samp Lib").at("Soft Pad") == to; }, 10000));
    ASSERT_TRUE(Idle());
    held = FilesOn(*device, "Samp Lib");
    EXPECT_EQ(held.size(), 9u);
    Step("moved");
    Send("ID_MENUITEM_SHOW_EMPTY", false);

    // Delete, asked first.
    Select(samples, held.at("Low Drone"));
    wxTEST_DIALOG(Send("ID_MENUITEM_DELETE"),
                  Sorvel::Test::CExpectMessage("Are you sure you want to delete the sample \"Low Drone\"?", "Delete",
                                               wxID_YES));
    ASSERT_TRUE(Idle());
    held = FilesOn(*device, "Samp Lib");
    EXPECT_EQ(held.count("Low Drone"), 0u);
    EXPECT_EQ(held.count("Tubular Bells"), 1u);
    EXPECT_EQ(held.count("Soft Pad"), 1u);
    EXPECT_EQ(samples.GetActiveLibrarian().GetList().GetItemCount(), static_cast<int>(held.size()));
    Step("deleted");

    // The cable goes: the window says so and keeps nothing of the instrument.
    m_session.Unplug(*device);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    Step("disconnected");
}

// The cable is pulled while a sample goes to the instrument: the window says what broke and
// lets go of the instrument; plugged in again, the same download finishes.
TEST_F(Journey, UnplugInTheMiddleOfADownloadReconnectAndFinish)
{
    m_journey = "unplug";
    Open();
    auto device = Connect("brallo4");
    CPartitionPage* samples = &ShowPartition("Samp Lib");
    const size_t before = FilesOn(*device, "Samp Lib").size();
    const wxString large = LocalFile("Samp Lib", "Long Choir", 600 * 1024);
    Step("connected");

    // The instrument goes after a few blocks of the file.
    device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.UnplugAtFrame(kFileTransferSlot, kWriteCode, 3);
    });
    SBoxRecord box;
    wxTEST_DIALOG(
        {
            DropFiles(*samples, wxArrayString(1, &large));
            ASSERT_TRUE(PumpUntil([&] { return !device->IsPlugged(); }, 10000));
            m_session.Rescan();
            ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected" && box.shown; }, 10000));
        },
        CRecordBox(box));
    // The box names what broke.
    EXPECT_EQ(box.caption, "Operation Failed");
    EXPECT_TRUE(box.message.StartsWith("Bulk pipe write failed")) << box.message;
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    EXPECT_FALSE(Frame().GetCancelButton()->IsEnabled());
    bool complete = false;
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (int partition = 0; partition < instrument.Content().PartitionCount(); ++partition)
            for (const auto& [key, file] : instrument.Content().Files(partition))
                complete = complete || (file.name == "Long Choir" && file.IsComplete());
    });
    EXPECT_FALSE(complete) << "the cable went in the middle of the file";
    Step("unplugged");

    // Plugged in again, the user sends the file once more and it arrives whole.
    m_session.Replug(*device);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000))
        << Status(0).ToStdString();
    ASSERT_TRUE(Idle());
    Step("reconnected");
    samples = &ShowPartition("Samp Lib");
    DropFiles(*samples, wxArrayString(1, &large));
    ASSERT_TRUE(PumpUntil([&] { return FilesOn(*device, "Samp Lib").count("Long Choir") == 1; }, 20000));
    ASSERT_TRUE(Idle(20000));
    const Placed held = FilesOn(*device, "Samp Lib");
    EXPECT_EQ(held.size(), before + 1) << "one file, nothing left of the broken one";
    const int index = PartitionOf(*device, "Samp Lib");
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::SStoredFile* file = instrument.Content().Find(index, held.at("Long Choir"));
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->IsComplete());
        EXPECT_GE(file->size, 600u * 1024);
    });
    EXPECT_EQ(samples->GetActiveLibrarian().GetList().GetItemCount(), static_cast<int>(held.size()));
    Step("finished");
}

// What a backup holds here: the programs, each naming its sounds inside its data as a real
// one does, and synth presets. The sound partitions stay empty: where a sound goes is read
// from the sound itself by the model, which test data cannot imitate.
Sim::SInstrumentProfile BackupProfile()
{
    Sim::SInstrumentProfile profile = Sim::GetModelProfile("brallo4");
    Sim::AddDemoContent(profile, "brallo4");
    Sim::SPartitionProfile* programs = nullptr;
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        if (partition.name == "Piano" || partition.name == "Samp Lib")
            partition.content.clear();
        if (partition.name == "Program") {
            programs = &partition;
            for (Sim::SPlacedFile& placed : partition.content) {
                placed.file.data = Sim::WithDependencies(placed.file.data, placed.file.dependencies);
                placed.file.size = static_cast<uint32_t>(placed.file.data.size());
            }
        }
    }
    for (Sim::SPartitionProfile& partition : profile.partitions)
        if (partition.name == "Synth Preset" && programs)
            for (int i = 0; i < 3; ++i) {
                Sim::SPlacedFile preset = programs->content.at(static_cast<size_t>(i));
                preset.file.name = "Preset " + std::to_string(i);
                preset.file.dependencies.clear();
                preset.key = {i, 2 * i};
                partition.content.push_back(preset);
            }
    // Every file of the kind and version the model takes, so that it can be sent back.
    if (const auto model = Orsk::Product::CreateProductForId(profile.productId))
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            const Orsk::Product::CFileSpecList& specs = model->GetPartition(partition.name).GetPrimarySpecs();
            if (specs.Size() == 0)
                continue;
            for (Sim::SPlacedFile& placed : partition.content) {
                placed.file.typeCode = static_cast<uint32_t>(specs.At(0).GetType().ToInt());
                placed.file.fileVersion = static_cast<uint32_t>(std::max(specs.At(0).GetMinVersion(), 0));
            }
        }
    return profile;
}

// Back up the instrument, change it from its own panel, restore the backup: the instrument
// holds exactly what it held at the backup.
TEST_F(Journey, BackUpScrambleAndRestore)
{
    m_journey = "backup";
    Open();
    auto device = Connect(BackupProfile());
    const std::set<std::string> original = Described(*device);
    ASSERT_GE(original.size(), 11u);
    Step("connected");

    // Backup, into a new archive named in the save dialog (the dialog adds the extension).
    const wxString folder = m_scratch.Path("backups");
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxTEST_DIALOG(
        {
            Send("ID_MENUITEM_BACKUP");
            ASSERT_TRUE(PumpUntil([&] { return Status(0) == "Backup completed successfully."; }, kLongMs))
                << Status(0).ToStdString();
        },
        CExpectTypedPath(m_scratch.Path("backups/Instrument")));
    ASSERT_TRUE(Idle());
    wxArrayString archives;
    wxDir::GetAllFiles(folder, &archives);
    ASSERT_EQ(archives.size(), 1u);
    const wxString archive = archives[0];
    EXPECT_TRUE(archive.StartsWith(folder + "/Instrument.")) << archive;
    Step("backed-up");

    // On the instrument: programs swapped, moved, renamed, deleted and one added; a preset
    // deleted.
    const int programs = PartitionOf(*device, "Program");
    const int presets = PartitionOf(*device, "Synth Preset");
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        content.Swap(programs, {0, 0}, {0, 1});
        content.Move(programs, {0, 2}, {5, 9});
        instrument.FrontPanelRename(programs, {0, 3}, "Renamed Program");
        instrument.FrontPanelDelete(programs, {1, 3});
        Sim::SStoredFile extra = *content.Find(programs, {1, 0});
        extra.name = "Extra Program";
        instrument.FrontPanelAdd(programs, {6, 0}, extra);
        instrument.FrontPanelDelete(presets, {0, 0});
    });
    ASSERT_NE(Described(*device), original);
    CPartitionPage& page = ShowPartition("Program");
    EXPECT_TRUE(PumpUntil([&] { return Listed(page).count("Renamed Program") && Listed(page).count("Extra Program"); }))
        << "the window follows what the instrument reports";
    ASSERT_TRUE(Idle());
    Step("scrambled");

    // Restore: the archive chosen, its contents confirmed.
    wxTEST_DIALOG(
        {
            Send("ID_MENUITEM_RESTORE");
            ASSERT_TRUE(PumpUntil([&] { return Status(0) == "Restore completed successfully."; }, kLongMs))
                << Status(0).ToStdString();
        },
        CExpectTypedPath(archive), CConfirmContents());
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Described(*device), original);
    std::set<wxString> names;
    for (const auto& [name, key] : FilesOn(*device, "Program"))
        names.insert(wxString(name));
    EXPECT_TRUE(PumpUntil([&] { return Listed(page) == names; }));
    Step("restored");
}

// The sound library's list, served over verified HTTPS on loopback: one piano for the
// model of the virtual instrument below, stored for the model's first piano bank.
class CServedLibrary {
public:
    CServedLibrary()
    {
        const std::string list = Sorvel::Test::ListDocument(R"(
<supported_devices>
  <piano version="5" supported_devices="45"/>
</supported_devices>
<sound_libraries>
  <lib name="Pianos" type="piano">
    <bank name="Grand" category="1,0">
      <instrument name="Library Upright">
        <item version="5.0"><file url=")" + m_server.Url("/f/Library_Upright.upno") + R"(" size_kb="2"/></item>
      </instrument>
    </bank>
  </lib>
</sound_libraries>)");
        m_served.Write("list.xml", list);
        Sorvel::Test::WriteContainer(m_served.Path("f/Library_Upright.upno"),
                                     {"upno", 1, 0, 510, Sorvel::Test::PianoPayload(1)});
    }
    bool Requested(const std::string& path) const
    {
        const std::vector<std::string> log = m_server.GetRequestLog();
        return std::find(log.begin(), log.end(), path) != log.end();
    }

private:
    Sorvel::Test::CScratchFolder m_served;
    Sorvel::Test::CLibraryServer m_server{m_served.GetPath(), Sorvel::Test::CLibraryServer::ETls::TRUSTED};
    Sorvel::Test::CEnvOverride m_caFile{"SSL_CERT_FILE", std::string(m_server.GetCaFile().utf8_str())};
    Sorvel::Test::CEnvOverride m_caBundle{"CURL_CA_BUNDLE", std::nullopt};
    Sorvel::Test::CEnvOverride m_address{Orsk::SoundLibrary::kListAddressVariable, m_server.Url("/list.xml")};
};

// A piano of the library takes the place of one on the instrument: fetched from the server,
// sent in its place, and the program that played the old one now plays the new one.
TEST_F(Journey, FetchASoundFromTheLibraryAndSubstituteIt)
{
    m_journey = "library";
    CServedLibrary served;
    Open();
    Step("library-listed");

    Sim::SInstrumentProfile profile = Sim::GetModelProfile("lunder5");
    Sim::AddDemoContent(profile, "lunder5");
    int piano = -1;
    for (size_t index = 0; index < profile.partitions.size(); ++index)
        if (profile.partitions[index].name == "Piano")
            piano = static_cast<int>(index);
    ASSERT_GE(piano, 0);
    // The piano of the library's bank, so that its successor takes its very place.
    const Sim::SFileKey replaced{0, 0};
    std::string oldName;
    for (const Sim::SPlacedFile& placed : profile.partitions[static_cast<size_t>(piano)].content)
        if (placed.key == replaced)
            oldName = placed.file.name;
    ASSERT_FALSE(oldName.empty());
    // A program that plays that piano, named.
    const auto model = Orsk::Product::CreateProductForId(profile.productId);
    ASSERT_TRUE(model);
    for (Sim::SPartitionProfile& partition : profile.partitions)
        if (partition.name == "Program") {
            Sim::SStoredFile program;
            program.name = "Stage Grand";
            program.typeCode = static_cast<uint32_t>(model->GetPartition("Program").GetPrimarySpecs().At(0).GetType().ToInt());
            program.fileVersion = 100;
            Tavik::Protocol::FileTransfer::SDepSpec byName;
            byName.status = Tavik::Protocol::FileTransfer::SDepSpec::STATUS_PRESENT;
            byName.partition = piano;
            byName.SetName(oldName.c_str());
            program.dependencies.push_back(byName);
            program.data = Sim::WithDependencies(Sim::Bytes(1536, 0x11), program.dependencies);
            program.size = static_cast<uint32_t>(program.data.size());
            partition.content.push_back({{0, 0}, program});
        }
    auto device = Connect(profile);
    Step("connected");

    // The piano page with the library beside it; the library's piano and the instrument's
    // piano chosen.
    CPartitionPage& pianos = ShowPartition("Piano");
    Send("ID_MENUITEM_SOUND_LIBRARY", true);
    Orsk::SoundLibrary::View::CSoundLibraryPanel& panel = *Frame().GetSoundLibraryPanes()->GetPanel();
    ASSERT_TRUE(panel.IsShown());
    wxListView* list = panel.GetList();
    long row = -1;
    ASSERT_TRUE(PumpUntil([&] {
        for (long each = 0; each < list->GetItemCount(); ++each)
            if (list->GetItemText(each, Orsk::SoundLibrary::View::COLUMN_NAME) == "Library Upright")
                row = each;
        return row >= 0;
    }));
    list->Select(row);
    Select(pianos, replaced);
    PumpPending();
    ASSERT_TRUE(panel.GetSubstituteButton()->IsEnabled());
    Step("chosen");

    // Substitute: the file comes from the server, then replaces the old piano.
    wxCommandEvent press(wxEVT_BUTTON, panel.GetSubstituteButton()->GetId());
    press.SetEventObject(panel.GetSubstituteButton());
    panel.GetSubstituteButton()->GetEventHandler()->ProcessEvent(press);
    ASSERT_TRUE(PumpUntil([&] { return FilesOn(*device, "Piano").count(oldName) == 0; }, 20000));
    ASSERT_TRUE(PumpUntil([&] { return FilesOn(*device, "Piano").count("Library Upright") == 1; }, 20000))
        << Status(0).ToStdString();
    ASSERT_TRUE(Idle(20000));
    EXPECT_TRUE(served.Requested("/f/Library_Upright.upno"));
    const Placed held = FilesOn(*device, "Piano");
    EXPECT_EQ(held.at("Library Upright"), replaced);
    // The program plays the new piano.
    const int programs = PartitionOf(*device, "Program");
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::SStoredFile* program = instrument.Content().Find(programs, {0, 0});
        ASSERT_NE(program, nullptr);
        ASSERT_EQ(program->dependencies.size(), 1u);
        EXPECT_EQ(std::string(program->dependencies[0].GetName()), "Library Upright");
    });
    Step("substituted");
}

} // namespace
