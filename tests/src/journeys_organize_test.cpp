// Organising the programs of an instrument that lets two of them share a name: after every
// command given through the window the list shows exactly what the instrument lists.
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/testing.h>

#include "orsk/filemanager/view/filelistmodel/citem.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/idlistdataobject.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/filemanager/view/renamedialog/dlgrename.h"
#include "sim/demo/democontent.h"
#include "sim/instrumentcontent.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/src/expectrename.h"
#include "tests/support/expectmessage.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/recordedmessage.h"
#include "tests/support/storegenerator.h"
#include "tests/src/journeyfixture.h"
#include "tests/src/replaceexpectations.h"

namespace {

using Orsk::FileManager::View::CFileListCtrl;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::Journey;
using Sorvel::Test::PumpPending;

class OrganizeJourney : public Journey {
protected:
    // Every named row of the page's list as "bank/location name", against the instrument's
    // own listing of the partition: what only one side has, empty when they agree.
    static std::vector<std::string> ListAgainstInstrument(CPartitionPage& page, Sim::CVirtualUSBDevice& device)
    {
        std::multiset<std::string> shown;
        std::multiset<std::string> held;
        const CFileListCtrl& list = page.GetPanes().GetActiveLibrarian().GetList();
        for (long row = 0; row < list.GetItemCount(); ++row) {
            const wxString name = list.GetItemText(row, Orsk::FileManager::View::COLUMN_NAME);
            const Orsk::FileManager::View::CItem& item = list.GetModel().Row(static_cast<size_t>(row));
            if (!name.empty() && !item.IsPlaceholder() && !item.IsContinuation())
                shown.insert(std::to_string(item.GetBank()) + "/" + std::to_string(item.GetLocation()) + " " +
                             name.ToStdString(wxConvUTF8));
        }
        device.Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(page.GetPartitionIndex()))
                held.insert(std::to_string(key.bank) + "/" + std::to_string(key.location) + " " +
                            wxString(file.name.c_str(), wxConvISO8859_1).ToStdString(wxConvUTF8));
        });
        std::vector<std::string> differences;
        for (const std::string& row : shown)
            if (shown.count(row) != held.count(row))
                differences.push_back(row + " shown " + std::to_string(shown.count(row)) + " times, held " +
                                      std::to_string(held.count(row)));
        for (const std::string& file : held)
            if (shown.count(file) == 0)
                differences.push_back(file + " held, not shown");
        return differences;
    }

    // The places of every program of that name, in the instrument's order.
    static std::vector<Sim::SFileKey> PlacesOf(Sim::CVirtualUSBDevice& device, int partition, const std::string& name)
    {
        std::vector<Sim::SFileKey> places;
        device.Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(partition))
                if (file.name == name)
                    places.push_back(key);
        });
        return places;
    }

    // The first empty location of the bank.
    static Sim::SFileKey EmptyIn(Sim::CVirtualUSBDevice& device, int partition, int32_t bank)
    {
        Sim::SFileKey empty{bank, -1};
        device.Access([&](Sim::CVirtualInstrument& instrument) {
            const auto& layout = instrument.Content().Layout(partition);
            for (int32_t location = 0; empty.location < 0 && location < static_cast<int32_t>(layout.banks[bank].size);
                 ++location)
                if (!instrument.Content().Find(partition, {bank, location}))
                    empty.location = location;
        });
        return empty;
    }

    void Drag(CPartitionPage& page, const Sim::SFileKey& from, const Sim::SFileKey& to, wxDragResult kind)
    {
        Orsk::FileManager::View::IDListDataObject dragged(page.GetPartitionIndex());
        dragged.AddLocation(from.bank, from.location);
        const SFileLocation target(page.GetPartitionIndex(), to.bank, to.location);
        EXPECT_EQ(page.GetPanes().GetActiveLibrarian().GetListOwner().OnIdListDropped(target, dragged, kind), kind);
        PumpPending();
    }
};

TEST_F(OrganizeJourney, TheListShowsEveryProgramAfterEachCommandWhenTwoShareAName)
{
    m_journey = "organize-names";
    Open();
    Sim::SInstrumentProfile profile = Sim::GetModelProfile("brallo2");
    Sim::AddDemoContent(profile, "brallo2");
    auto device = Connect(profile);
    CPartitionPage& programs = ShowPartition("Program");
    const int partition = programs.GetPartitionIndex();
    ASSERT_TRUE(Idle());

    // A program name the demo holds twice.
    std::string twin;
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        std::map<std::string, int> seen;
        for (const auto& [key, file] : instrument.Content().Files(partition))
            if (++seen[file.name] == 2 && twin.empty())
                twin = file.name;
    });
    ASSERT_FALSE(twin.empty()) << "the demo holds no two programs of one name";
    const auto check = [&](const char* step) {
        ASSERT_TRUE(Idle()) << step;
        const std::vector<std::string> differences = ListAgainstInstrument(programs, *device);
        EXPECT_TRUE(differences.empty()) << step << ":\n" << testing::PrintToString(differences);
        Step(step);
    };
    check("connected");

    // Duplicate from the Edit menu: a third one.
    Select(programs, PlacesOf(*device, partition, twin).back());
    Send("ID_MENUITEM_DUPLICATE");
    check("duplicated");
    ASSERT_EQ(PlacesOf(*device, partition, twin).size(), 3u);

    Send("ID_MENUITEM_SHOW_EMPTY", true);
    // Dragged within its bank, and into the next bank.
    const Sim::SFileKey first = PlacesOf(*device, partition, twin).front();
    Drag(programs, first, EmptyIn(*device, partition, first.bank), wxDragMove);
    check("moved-within-bank");
    const Sim::SFileKey second = PlacesOf(*device, partition, twin)[1];
    const int32_t otherBank = second.bank == 0 ? 1 : 0;
    Drag(programs, second, EmptyIn(*device, partition, otherBank), wxDragMove);
    check("moved-across-banks");
    // Copied by a drag with Ctrl into the other bank: four of one name.
    Drag(programs, PlacesOf(*device, partition, twin).back(), EmptyIn(*device, partition, otherBank), wxDragCopy);
    check("copied-across-banks");
    ASSERT_EQ(PlacesOf(*device, partition, twin).size(), 4u);
    // Dropped onto another of its name: the two change places.
    const std::vector<Sim::SFileKey> four = PlacesOf(*device, partition, twin);
    Drag(programs, four[0], four[1], wxDragMove);
    check("swapped-with-its-namesake");

    // Relinked, all four at once: the list reads each of them again from the instrument.
    std::vector<SFileLocation> selected;
    for (const Sim::SFileKey& key : PlacesOf(*device, partition, twin))
        selected.emplace_back(partition, key.bank, key.location);
    std::string sound;
    int soundPartition = -1;
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::SStoredFile* program = instrument.Content().Find(partition, four[0]);
        if (!program || program->dependencies.empty())
            return;
        soundPartition = program->dependencies.front().partition;
        for (const auto& [key, file] : instrument.Content().Files(soundPartition))
            if (sound.empty() && file.name != program->dependencies.front().GetName())
                sound = file.name;
    });
    ASSERT_FALSE(sound.empty()) << "no other sound to relink to";
    programs.SelectLocations(selected);
    PumpPending();
    wxTEST_DIALOG(Send("ID_MENUITEM_RELINK"), Sorvel::Test::CExpectDependency(0),
                  Sorvel::Test::CExpectReplace(wxString(sound.c_str(), wxConvISO8859_1), "journey-organize-names-relink"));
    check("relinked");

    // A refresh (F5 in the list) reads the whole partition again.
    wxKeyEvent f5(wxEVT_CHAR);
    f5.m_keyCode = WXK_F5;
    programs.GetPanes().GetActiveLibrarian().GetList().GetEventHandler()->ProcessEvent(f5);
    PumpPending();
    check("refreshed");
    Send("ID_MENUITEM_SHOW_EMPTY", false);
    check("organize-mode-off");
}

// A sound that a program whose list the instrument tells plays by its place, another sound of
// its bank of as many locations, and an empty place there.
struct SSoundToOrganise {
    std::string partition;
    Sim::SFileKey sound;
    Sim::SFileKey other;
    Sim::SFileKey empty;
};

std::optional<SSoundToOrganise> FindSoundToOrganise(const Sim::CInstrumentContent& content)
{
    for (int32_t programs = 0; programs < content.PartitionCount(); ++programs) {
        if (!content.Layout(programs).Flag(Sim::SPartitionProfile::FLAG_DEPENDENCIES))
            continue;
        for (const auto& [key, program] : content.Files(programs))
            for (const auto& entry : program.dependencies) {
                const Sim::SFileKey place{entry.bank, entry.location};
                const Sim::SStoredFile* played =
                    content.IsPartition(entry.partition) ? content.Find(entry.partition, place) : nullptr;
                if (!played || entry.depType != Tavik::Protocol::FileTransfer::SDepSpec::DEP_BY_LOCATION)
                    continue;
                const auto empty = content.FirstFree(entry.partition, place.bank, played->locationCount);
                for (const auto& [otherKey, file] : content.Files(entry.partition))
                    if (empty && otherKey.bank == place.bank && otherKey != place &&
                        file.locationCount == played->locationCount)
                        return SSoundToOrganise{content.Layout(entry.partition).name, place, otherKey, *empty};
            }
    }
    return std::nullopt;
}

// Such a sound of a generated instrument dragged to the empty place, and then dropped onto the
// other sound: every program plays what it played.
TEST_F(OrganizeJourney, ASoundDraggedAwayOrOntoAnotherIsStillPlayedByItsPrograms)
{
    m_journey = "organize-sounds";
    Open();
    Sim::SInstrumentProfile profile;
    std::optional<SSoundToOrganise> chosen;
    for (const char* key : {"ostra2", "lunder6", "fennik6"})
        for (uint32_t seed = 1; seed <= 4 && !chosen; ++seed) {
            // Without the generator's faults, which the journeys do not check.
            profile = Sorvel::Test::GeneratedProfile(key, seed, Sorvel::Test::SStoreFaults::None());
            chosen = FindSoundToOrganise(Sim::CInstrumentContent(profile.partitions, profile.contentVersion));
            if (chosen)
                break;
        }
    ASSERT_TRUE(chosen) << "no generated instrument has such a sound";
    auto device = Connect(profile);
    CPartitionPage& page = ShowPartition(wxString(chosen->partition.c_str(), wxConvISO8859_1));
    ASSERT_TRUE(Idle());
    Send("ID_MENUITEM_SHOW_EMPTY", true);
    const std::map<std::string, Sorvel::Test::SPlayedFile> before = Sorvel::Test::WhatPlacesPlay(*device);
    const auto programsPlayAsBefore = [&](const char* step) {
        ASSERT_TRUE(Idle()) << step;
        const std::map<std::string, Sorvel::Test::SPlayedFile> now = Sorvel::Test::WhatPlacesPlay(*device);
        for (const auto& [place, played] : before)
            if (place.rfind(chosen->partition + "/", 0) != 0) {
                EXPECT_EQ(now.at(place), played) << step << ": " << place;
            }
        Step(step);
    };
    Drag(page, chosen->sound, chosen->empty, wxDragMove);
    programsPlayAsBefore("moved");
    Drag(page, chosen->empty, chosen->other, wxDragMove);
    programsPlayAsBefore("swapped");
}

// The same sound dragged to the empty place, and Cancel given once the instrument has moved it
// and before the programs that play it by its place follow: the window lists the instrument
// again and ends with one box that names each of those programs as playing nothing now, and
// nothing says the move succeeded.
TEST_F(OrganizeJourney, ACancelledDragNamesEachProgramLeftWithoutItsSound)
{
    m_journey = "organize-cancel";
    Open();
    Sim::SInstrumentProfile profile;
    std::optional<SSoundToOrganise> chosen;
    for (const char* key : {"ostra2", "lunder6", "fennik6"})
        for (uint32_t seed = 1; seed <= 4 && !chosen; ++seed) {
            profile = Sorvel::Test::GeneratedProfile(key, seed, Sorvel::Test::SStoreFaults::None());
            chosen = FindSoundToOrganise(Sim::CInstrumentContent(profile.partitions, profile.contentVersion));
        }
    ASSERT_TRUE(chosen) << "no generated instrument has such a sound";
    auto device = Connect(profile);
    CPartitionPage& page = ShowPartition(wxString(chosen->partition.c_str(), wxConvISO8859_1));
    ASSERT_TRUE(Idle());
    Send("ID_MENUITEM_SHOW_EMPTY", true);
    Step("organize");
    const std::map<std::string, Sorvel::Test::SPlayedFile> before = Sorvel::Test::WhatPlacesPlay(*device);
    const std::string sound = chosen->partition + "/" + std::to_string(chosen->sound.bank) + "/" +
                              std::to_string(chosen->sound.location);

    // The instrument's answer to the move waits until the user has pressed Cancel.
    constexpr int32_t kFileTransferSlot = 12;
    auto held = std::make_shared<std::atomic<bool>>(false);
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.InjectFaultAt(
            kFileTransferSlot, Tavik::Protocol::FileTransfer::CODE_ACK_FILE_MOVE,
            [held, &instrument](Sim::Bytes frame) {
                instrument.HoldReplies();
                *held = true;
                return std::vector<Sim::Bytes>{std::move(frame)};
            },
            1);
    });
    Sorvel::Test::SMessageRecord box;
    wxTEST_DIALOG(
        {
            Drag(page, chosen->sound, chosen->empty, wxDragMove);
            ASSERT_TRUE(PumpUntil([&] { return held->load(); }, 10000));
            wxButton* cancel = Frame().GetTransferProgress().GetCancelButton();
            wxCommandEvent click(wxEVT_BUTTON, cancel->GetId());
            click.SetEventObject(cancel);
            cancel->GetEventHandler()->ProcessEvent(click);
            device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
            ASSERT_TRUE(PumpUntil([&] { return box.shown; }, 10000));
            EXPECT_TRUE(Idle());
        },
        Sorvel::Test::CRecordedMessage(box));
    Step("cancelled");

    // The sound is where the user dropped it; its programs play nothing, each named once.
    const std::map<std::string, Sorvel::Test::SPlayedFile> after = Sorvel::Test::WhatPlacesPlay(*device);
    const std::string moved = chosen->partition + "/" + std::to_string(chosen->empty.bank) + "/" +
                              std::to_string(chosen->empty.location);
    ASSERT_EQ(after.count(moved), 1u);
    EXPECT_EQ(after.at(moved).self, before.at(sound).self);
    // The programs that played it by its place, whose lists had no time to follow.
    std::set<std::string> players;
    for (const auto& [place, played] : before)
        for (size_t entry = 0; entry < played.sounds.size(); ++entry)
            if (played.sounds[entry] == before.at(sound).self && after.at(place).sounds.at(entry) == "nothing")
                players.insert(played.name);
    EXPECT_FALSE(players.empty()) << "the cancel came after the programs followed";
    const std::string text = box.message.utf8_string();
    EXPECT_EQ(box.caption, "Operation Failed");
    EXPECT_TRUE(box.message.StartsWith("The command stopped before its end, and the instrument lost what it held:"))
        << text;
    for (const std::string& program : players)
        EXPECT_NE(text.find("\"" + program + "\" now plays nothing"), std::string::npos) << program << "\n" << text;
    EXPECT_EQ(text.find("successfully"), std::string::npos) << text;
    EXPECT_FALSE(Status(0).Contains("successfully")) << Status(0).ToStdString();
}

} // namespace

// A sound that programs play by its name on an instrument that does not tell their lists: the
// window asks before the rename, No leaves the whole instrument as it was, Yes renames it and
// those programs find it no longer.
TEST_F(OrganizeJourney, ARenameThatProgramsCannotFollowIsAskedFirst)
{
    m_journey = "organize-rename-unread";
    Open();
    const std::string partition = "Samp Lib";
    Sim::SInstrumentProfile profile;
    std::string place;
    for (uint32_t seed = 1; seed <= 8 && place.empty(); ++seed) {
        profile = Sorvel::Test::GeneratedProfile("fennik3-preupnov5", seed, Sorvel::Test::SStoreFaults::None());
        Sim::CInstrumentContent content(profile.partitions, profile.contentVersion);
        for (int32_t p = 0; p < content.PartitionCount() && place.empty(); ++p)
            for (const auto& [key, program] : content.Files(p))
                for (const auto& entry : program.dependencies)
                    if (place.empty() && content.IsPartition(entry.partition) &&
                        content.Layout(entry.partition).name == partition)
                        for (const auto& [soundKey, sound] : content.Files(entry.partition))
                            if (place.empty() && sound.name == entry.GetName())
                                place = partition + "/" + std::to_string(soundKey.bank) + "/" +
                                        std::to_string(soundKey.location);
    }
    ASSERT_FALSE(place.empty()) << "no generated instrument has a sample a program plays";
    auto device = Connect(profile);
    CPartitionPage& samples = ShowPartition(wxString(partition));
    ASSERT_TRUE(Idle());
    const auto [bank, location] = Sorvel::Test::BankAndLocation(place);
    const Sorvel::Test::SInstrumentSnapshot snapshot = Sorvel::Test::Snapshot(*device);
    std::map<std::string, Sorvel::Test::SPlayedFile> expected = Sorvel::Test::WhatPlacesPlay(*device);
    const wxString question = "Programs that play a renamed sample by its name will no longer find it: the "
                              "instrument does not tell which programs they are.\n\nDo you want to rename anyway?";

    Select(samples, {bank, location});
    wxTEST_DIALOG(Send("ID_MENUITEM_RENAME"), Sorvel::Test::CExpectRename("Kept"),
                  Sorvel::Test::CExpectSafeQuestion(question, "Rename", wxID_NO));
    ASSERT_TRUE(Idle());
    EXPECT_SAME_INSTRUMENT(snapshot, Sorvel::Test::Snapshot(*device));
    Step("declined");

    Select(samples, {bank, location});
    wxTEST_DIALOG(Send("ID_MENUITEM_RENAME"), Sorvel::Test::CExpectRename("Renamed"),
                  Sorvel::Test::CExpectSafeQuestion(question, "Rename", wxID_YES));
    ASSERT_TRUE(Idle());
    Sorvel::Test::SPlayedFile& renamed = expected.at(place);
    const std::string self = renamed.self;
    renamed.self.replace(renamed.self.find("\"" + renamed.name + "\""), renamed.name.size() + 2, "\"Renamed\"");
    renamed.name = "Renamed";
    for (auto& [where, played] : expected)
        std::replace(played.sounds.begin(), played.sounds.end(), self, std::string("nothing"));
    EXPECT_EQ(Sorvel::Test::WhatPlacesPlay(*device), expected);
    Step("renamed");
}
