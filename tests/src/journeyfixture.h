#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/upload/dialog/dialogupload.h"
#include "sim/instrumentprofile.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "src/partitionpage.h"
#include "tests/src/mainwindowfixture.h"
#include "tests/support/containerwriter.h"
#include "tests/support/expectchooser.h"
#include "tests/support/scratchfolder.h"

// What a user does with the program from start to end: the main window against virtual
// instruments on the virtual USB bus, driven through menus, the lists' own commands and
// dialogs as a user answers them, with every result read back from the instrument itself
// and a picture of the window after every step.
namespace Sorvel::Test {

// Every file of the profile of the kind and version its model takes, so that it can be sent
// back.
inline void TakeTheModelsKinds(Sim::SInstrumentProfile& profile)
{
    const auto model = Orsk::Product::CreateProductForId(profile.productId);
    if (!model)
        return;
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        const Orsk::Product::CFileSpecList& specs = model->GetPartition(partition.name).GetKinds().GetPrimarySpecs();
        if (specs.Size() == 0)
            continue;
        for (Sim::SPlacedFile& placed : partition.content) {
            placed.file.typeCode = static_cast<uint32_t>(specs.At(0).GetType().ToInt());
            placed.file.fileVersion = static_cast<uint32_t>(std::max(specs.At(0).GetMinVersion(), 0));
        }
    }
}

// The upload dialog answered Upload, with a picture of it.
class CAnswerUpload : public wxExpectModalBase<Orsk::Upload::CDialogUpload, CAnswerUpload> {
public:
    explicit CAnswerUpload(const char* screenshot) : m_screenshot(screenshot) {}

protected:
    int OnInvoked(Orsk::Upload::CDialogUpload* dialog) const override
    {
        EXPECT_FALSE(SaveScreenshot(dialog, m_screenshot).empty());
        dialog->Hide();
        return Orsk::Upload::CDialogUpload::ANSWER_UPLOAD;
    }

private:
    const char* m_screenshot;
};

class Journey : public MainWindowWithInstrument {
protected:
    // Where each file of an instrument's partition lies, by name.
    using Placed = std::map<std::string, Sim::SFileKey>;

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
        const int tab = Frame().GetTabRow().FindTabIndex(name);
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
        page.GetPanes().GetActiveLibrarian().GetList().GetEventHandler()->ProcessEvent(menu);
        PumpPending();
    }
    // Idle once more: the file manager has run all it queued and the commands are back. The
    // commands come back between two steps of one transfer too, so they alone do not say it.
    bool Idle(int limitMs = 10000)
    {
        return PumpUntil(
            [&] {
                if (!Session() || !Session()->IsReady() || !Enabled("ID_MENUITEM_BACKUP"))
                    return false;
                const Orsk::FileManager::CFileManager* files = Session()->GetManager().GetFileManager();
                return files && files->IsIdle();
            },
            limitMs);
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

    // A backup from the menu into a new archive of this name, given in the save dialog (the
    // dialog adds the extension); the archive's path, empty unless it is the folder's one file.
    wxString BackUpFromMenu(const wxString& name)
    {
        const wxString folder = m_scratch.Path("backups");
        EXPECT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        wxTEST_DIALOG(
            {
                Send("ID_MENUITEM_BACKUP");
                EXPECT_TRUE(PumpUntil([&] { return Status(0) == "Backup completed successfully."; }, 60000))
                    << Status(0).ToStdString();
            },
            CExpectFile(folder + "/" + name));
        EXPECT_TRUE(Idle());
        wxArrayString archives;
        wxDir::GetAllFiles(folder, &archives);
        EXPECT_EQ(archives.size(), 1u);
        return archives.size() == 1 ? archives[0] : wxString();
    }

    // A file of the partition's own kind on the computer, as a user keeps it.
    wxString LocalFile(const wxString& partition, const wxString& name, size_t bytes = 3000)
    {
        const Orsk::Product::SPartition& model = Orsk::Product::GetProduct()->GetPartition(partition);
        const Orsk::Product::CFileSpec& spec = model.GetKinds().GetPrimarySpecs().At(0);
        SContainerFile file;
        file.type = spec.GetType().ToString().ToStdString();
        file.version = std::max(spec.GetMinVersion(), 0);
        file.bank = -1;
        file.location = -1;
        file.payload = KindPayload(file.type, file.version, bytes);
        const wxString path = m_scratch.Path("computer/" + name + "." + spec.GetExtension());
        WriteContainer(path, file);
        return path;
    }
    // Files of the computer dropped on the page's list; the drop's short delay is run out
    // here.
    void DropFiles(CPartitionPage& page, const wxArrayString& paths)
    {
        Orsk::FileManager::View::CLibrarianCtrl& pane = page.GetPanes().GetActiveLibrarian();
        auto timer = std::make_unique<CManualTimer>();
        CManualTimer& delay = *timer;
        pane.GetDrop().SetTimer(std::move(timer));
        const Orsk::Protocol::FileTransfer::SFileLocation anywhere(page.GetPartitionIndex(), -1, -1);
        EXPECT_EQ(pane.GetListOwner().OnFilesDropped(anywhere, paths, wxDragCopy), wxDragCopy);
        delay.Notify();
        PumpPending();
    }
    // The names the page's list shows.
    static std::set<wxString> Listed(CPartitionPage& page)
    {
        std::set<wxString> names;
        const Orsk::FileManager::View::CFileListCtrl& list = page.GetPanes().GetActiveLibrarian().GetList();
        for (long row = 0; row < list.GetItemCount(); ++row)
            if (const wxString name = list.GetItemText(row, Orsk::FileManager::View::COLUMN_NAME); !name.empty())
                names.insert(name);
        return names;
    }
    void Select(CPartitionPage& page, const Sim::SFileKey& key)
    {
        page.SelectLocations({Orsk::Protocol::FileTransfer::SFileLocation(page.GetPartitionIndex(), key.bank, key.location)});
        PumpPending();
    }

    // Plugs the instrument in and waits until it is connected and synchronised.
    std::shared_ptr<Sim::CVirtualUSBDevice> Connect(const Sim::SInstrumentProfile& profile)
    {
        auto device = m_session.Plug(profile);
        m_instruments.push_back(device);
        m_session.Rescan();
        EXPECT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000))
            << Status(0).ToStdString();
        return device;
    }
    using MainWindowWithInstrument::Connect;

    // Whatever the journey did, the program used the protocols as an instrument expects:
    // a tolerant virtual instrument must not hide what a real one would not take.
    void TearDown() override
    {
        for (const auto& device : m_instruments)
            device->Access([&](Sim::CVirtualInstrument& instrument) {
                for (const std::string& violation : instrument.Violations())
                    ADD_FAILURE() << "protocol violation: " << violation;
            });
        MainWindowWithInstrument::TearDown();
    }

    // A delay the test runs out itself.
    class CManualTimer : public wxTimer {
    public:
        bool Start(int, bool) override { return true; }
    };

    const char* m_journey = "";
    int m_step = 0;
    std::vector<std::shared_ptr<Sim::CVirtualUSBDevice>> m_instruments;
    CScratchFolder m_scratch;
};

} // namespace Sorvel::Test
