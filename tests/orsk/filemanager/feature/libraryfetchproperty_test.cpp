// Sounds of a generated sound library, served over verified HTTPS on loopback, fetched into
// generated instruments of every model: into their partition, or in place of a sound of the
// instrument. Afterwards each chosen sound is on the instrument with the library file's
// bytes, every program plays what it played or the sound the user put in place of its own,
// and nothing else changed; a second run changes nothing. A run the server fails, the
// instrument refuses or the user cancels ends with one box naming what the instrument lost,
// never as done with a sound missing, and the next run brings the sounds.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/soundlibrary/downloadstatus.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/soundmatcher.h"
#include "tests/orsk/filemanager/feature/replacesession.h"
#include "tests/orsk/filemanager/feature/requeststeps.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/orsk/soundlibrary/librarygenerator.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

using namespace Sorvel::Test;
using Orsk::SoundLibrary::CSoundLibrary;
using Orsk::SoundLibrary::SDownloadStatus;

namespace {

// What goes wrong in a case, besides its clean runs.
enum EFetchFault {
    FETCH_CLEAN,
    FETCH_SERVER_LOST, // the server has lost one chosen file: it answers "not found"
    FETCH_REFUSED,     // on a twin instrument, the instrument refuses one request of the run
    FETCH_CANCELLED,   // on a twin instrument, the user cancels after one request of the run
    FETCH_KINDS
};
constexpr const char* kFaultNames[] = {"Clean", "ServerLost", "Refused", "Cancelled"};

constexpr size_t kSeedsPerModel = 4;

CSweepTally& FetchTally() { return CSweepTally::Of("library fetch"); }

using Places = std::map<std::string, SPlayedFile>;

// One sound the user chose: fetched into its partition, or put in place of the instrument's
// sound at a place.
struct SChoice {
    size_t sound = 0;
    int partition = -1;
    std::optional<std::string> replaces;  // the place ("partition/bank/location")
};

class LibraryFetchProperty : public CReplaceSession,
                             public testing::WithParamInterface<std::tuple<std::string, size_t>> {
protected:
    void SetUp() override
    {
        Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic");
        UseScriptedDialogs();
    }
    void TearDown() override
    {
        if (m_library) {
            m_library->SetManager(nullptr);
            m_library.reset();
        }
        Orsk::Product::AllowGenericProduct(false);
    }

    // The kinds of sound the instrument's library partitions take, each from a sound it
    // holds there; the partition of each.
    std::vector<SLibraryKind> Kinds(std::vector<int>& partitions)
    {
        std::vector<SLibraryKind> kinds;
        const Orsk::Product::CProductBase& product = *Orsk::Product::GetProduct();
        for (int index = 0; index < Commands().GetPartitionCount(); ++index) {
            const Orsk::FileManager::CPartition* live = Commands().GetPartition(index);
            if (!live || live->FilesBegin() == live->FilesEnd())
                continue;
            const Orsk::Product::SPartition& model = product.GetPartition(live->GetName());
            const int id = model.GetId();
            if (id != Orsk::Product::PARTITION_PIANO && id != Orsk::Product::PARTITION_SAMPLE_LIBRARY)
                continue;
            const Orsk::Protocol::FileTransfer::CFile* sound = live->FilesBegin()->second.get();
            SLibraryKind kind;
            kind.libraryType = id == Orsk::Product::PARTITION_PIANO ? "piano" : "sample";
            kind.type = sound->GetType().ToString().ToStdString();
            kind.version = std::max(sound->GetVersion(), 0);
            kind.bank = sound->GetFileLocation().bank;
            kind.extension = model.GetKinds()
                                 .GetPrimarySpecs()
                                 .GetExtension(sound->GetType(), static_cast<uint32_t>(kind.version))
                                 .ToStdString();
            // The library holds pianos and samples in its own files only.
            if (kind.extension != "upno" && kind.extension.rfind("usmp", 0) != 0)
                continue;
            kind.longestName = std::max<size_t>(live->GetInfo().maxNameLength, 8);
            kinds.push_back(kind);
            partitions.push_back(index);
        }
        return kinds;
    }

    // Serves the list and its files over HTTPS, and makes the library that reads it.
    void ServeLibrary(const SLibraryList& list)
    {
        m_served = std::make_unique<CServedList>(
            [&](const CLibraryServer& server) { return ListWithBase(list, server.GetBaseUrl()); });
        for (const SLibrarySound& sound : list.sounds)
            WriteContainer(m_served->Folder().Path(wxString::FromUTF8(sound.served)), sound.file);
        CSoundLibrary::ResetProcessState();
        CSoundLibrary::SSetup setup;
        setup.userDataFolder = m_scratch.Path("library-user");
        m_library = std::make_unique<CSoundLibrary>(setup);
        m_library->SetManager(&m_manager->GetLibraryLink());
        ASSERT_TRUE(WaitIdle(*m_library));
    }

    wxString Url(const SLibrarySound& sound) const { return wxString::FromUTF8(m_served->Server().Url(sound.address)); }

    static wxString FileNameOf(const wxString& url) { return Orsk::SoundLibrary::FileNameFromUrl(url); }

    std::string PlaceOf(const SFileLocation& location)
    {
        return Commands().GetPartition(location.partition)->GetName().ToStdString() + "/" +
               std::to_string(location.bank) + "/" + std::to_string(location.location);
    }

    SFileLocation LocationOf(int partition, const std::string& place) const
    {
        const auto [bank, location] = BankAndLocation(place);
        return SFileLocation(partition, bank, location);
    }

    // The places of the partition whose files hold exactly these bytes.
    std::vector<std::string> PlacesHolding(int partition, const std::string& payload)
    {
        std::vector<std::string> places;
        const std::string name = Commands().GetPartition(partition)->GetName().ToStdString();
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(partition))
                if (std::string(file.data.begin(), file.data.end()) == payload)
                    places.push_back(name + "/" + std::to_string(key.bank) + "/" + std::to_string(key.location));
        });
        return places;
    }

    // The download list's entry of the URL; none when it has none.
    std::optional<SDownloadStatus> Entry(const wxString& url)
    {
        std::vector<SDownloadStatus> list;
        m_library->GetTransfers().GetDownloadList(list);
        for (const SDownloadStatus& entry : list)
            if (entry.m_url == url)
                return entry;
        return std::nullopt;
    }

    // Fetches the chosen sounds one after another as the library panel does: each is
    // downloaded unless cached, then sent to its partition unless the instrument holds a
    // sound of its name, or handed to the replace feature while the sound it replaces is
    // still where the user chose it. cancel: set once the user is to cancel the transfer
    // under way.
    void Fetch(const std::vector<SChoice>& choices, const std::shared_ptr<std::atomic<bool>>& cancel = nullptr)
    {
        m_lastSkipped.clear();
        // Before anything is sent, the chosen sounds that cannot go beside another chosen one
        // of their name are left out.
        std::vector<wxString> urls;
        for (const SChoice& choice : choices)
            if (!choice.replaces)
                urls.push_back(Url(m_list.sounds[choice.sound]));
        std::set<wxString> leftOut;
        for (const auto& namesake : m_library->GetMatcher().FindNamesakes(urls)) {
            leftOut.insert(namesake.url);
            EXPECT_NE(namesake.kept, namesake.url);
            EXPECT_EQ(FileNameOf(namesake.kept), FileNameOf(namesake.url));
        }
        bool cancelled = false;
        m_window.m_onProgress = [&] {
            if (cancel && *cancel) {
                m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
                cancelled = true;
            }
        };
        for (const SChoice& choice : choices) {
            const SLibrarySound& sound = m_list.sounds[choice.sound];
            const wxString url = Url(sound);
            if (leftOut.count(url)) {
                m_leftOut.insert(choice.sound);
                continue;
            }
            if (!choice.replaces && m_library->GetMatcher().IsOnInstrument(url)) {
                m_lastSkipped.insert(choice.sound);
                continue;
            }
            std::string replacedName;
            if (choice.replaces)
                replacedName = m_library->GetMatcher()
                                   .NameOnInstrument(LocationOf(choice.partition, *choice.replaces))
                                   .ToStdString(wxConvISO8859_1);
            if (!m_library->GetCachedFiles().IsCached(url)) {
                m_library->DownloadWithCallback(url, nullptr, 1);
                ASSERT_TRUE(WaitIdle(*m_library));
            }
            if (!m_library->GetCachedFiles().IsCached(url))
                continue;
            const size_t errors = m_window.m_errors.size();
            bool roomy = false;
            if (choice.replaces) {
                const SFileLocation target = LocationOf(choice.partition, *choice.replaces);
                if (m_library->GetMatcher().NameOnInstrument(target).ToStdString(wxConvISO8859_1) != replacedName)
                    continue;
                roomy = HasRoomInPlaceOf(target, url);
                ASSERT_TRUE(m_library->GetTransfers().SubstituteOnInstrument(target, url));
            } else {
                SFileLocation target(choice.partition);
                m_library->GetTransfers().TransferToInstrument(url, target);
            }
            ASSERT_TRUE(AwaitIdle()) << Status();
            m_outcomes[choice.sound] = {Status(), m_window.m_errors.size() - errors, roomy};
            if (cancelled) {
                m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
                *cancel = false;
                cancelled = false;
            }
        }
        m_window.m_onProgress = nullptr;
    }

    // Whether the instrument has room for the cached file of the URL once the file at the
    // target is gone: its free blocks, those a clean frees and the old file's. The file's
    // size on the computer is at least what the instrument stores of it.
    bool HasRoomInPlaceOf(const SFileLocation& target, const wxString& url)
    {
        const wxULongLong size = wxFileName::GetSize(m_library->GetCachedFiles().PathOf(url));
        bool roomy = false;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            const Sim::SStoredFile* old = content.Find(target.partition, {target.bank, target.location});
            const Sim::SPartitionProfile& layout = content.Layout(target.partition);
            roomy = old != nullptr && size != wxInvalidSize && size.GetHi() == 0 &&
                    layout.BlocksFor(size.GetLo()) <= uint64_t{content.FreeBlocks(target.partition)} +
                                                          content.DeletedBlocks(target.partition) +
                                                          layout.BlocksFor(old->size);
        });
        return roomy;
    }

    // The boxes shown since the prompt had shown that many messages.
    std::vector<std::string> Boxes(size_t shown) const
    {
        std::vector<std::string> boxes;
        for (const auto& [text, title] : m_window.m_errors)
            boxes.push_back((title + ": " + text).utf8_string());
        for (size_t i = shown; i < m_prompt.GetMessages().size(); ++i)
            if (m_prompt.GetMessages()[i].icon == Orsk::Prompt::ICON_ERROR ||
                m_prompt.GetMessages()[i].text.StartsWith("Download cancelled."))
                boxes.push_back((m_prompt.GetMessages()[i].caption + ": " + m_prompt.GetMessages()[i].text).utf8_string());
        return boxes;
    }

    std::string Story() const
    {
        std::string story;
        for (const wxString& text : m_window.m_statusHistory)
            story += "\n  status: " + text.utf8_string();
        for (const auto& [text, title] : m_window.m_errors)
            story += "\n  error " + title.utf8_string() + ": " + text.utf8_string();
        return story;
    }

    // Checks a run that ended without a fault: what each choice brought, what the programs
    // play, and that nothing else changed. lost: the sound the server no longer has.
    void ExpectFetched(const Places& before, const std::vector<SChoice>& choices, std::optional<size_t> lost)
    {
        const Places after = WhatPlacesPlay(*m_device);
        // Each sound's file on the instrument now, and what became of the sounds it replaced.
        std::map<std::string, std::string> movedTo;  // self of a replaced sound -> self of its successor
        std::set<std::string> replacedPlaces;
        std::multiset<std::string> added;
        for (const SChoice& choice : choices) {
            const SLibrarySound& sound = m_list.sounds[choice.sound];
            const std::vector<std::string> holding = PlacesHolding(choice.partition, sound.file.payload);
            // The library panel marks a sound as on the instrument exactly where its bytes are.
            EXPECT_EQ(m_library->GetMatcher().IsOnInstrument(Url(sound)), !holding.empty())
                << sound.address << " is marked wrongly" << Story();
            if (m_leftOut.count(choice.sound)) {
                EXPECT_TRUE(holding.empty()) << sound.address << " was left out, and arrived" << Story();
                continue;
            }
            if (lost == choice.sound) {
                EXPECT_TRUE(holding.empty()) << sound.address << " arrived from a server that lost it";
                const std::optional<SDownloadStatus> entry = Entry(Url(sound));
                ASSERT_TRUE(entry) << sound.address;
                EXPECT_EQ(entry->m_state, Orsk::SoundLibrary::DOWNLOAD_FAILED) << sound.address;
                EXPECT_TRUE(entry->m_reason.StartsWith("Failed to download file ")) << entry->m_reason;
                continue;
            }
            if (m_skipped.count(choice.sound))
                continue;
            // A partition or bank without room refuses the sound with one box before
            // anything changes.
            const auto outcome = m_outcomes.find(choice.sound);
            if (holding.empty() && outcome != m_outcomes.end() && outcome->second.boxes == 1 &&
                (outcome->second.status.find(" failed: ") != std::string::npos ||
                 outcome->second.status.rfind("Unable to download: ", 0) == 0)) {
                EXPECT_FALSE(outcome->second.roomy && outcome->second.status.find("free space") != std::string::npos)
                    << sound.address << " in place of " << *choice.replaces
                    << " was refused for room the sound it replaces gives back: " << outcome->second.status;
                m_refused.insert(choice.sound);
                continue;
            }
            ASSERT_EQ(holding.size(), 1u) << sound.address << " (" << sound.served << ") is not on the instrument once, "
                                          << "with its bytes" << Story();
            if (outcome != m_outcomes.end()) {
                EXPECT_EQ(outcome->second.boxes, 0u) << sound.address << " arrived, and a box said it failed" << Story();
            }
            added.insert(after.at(holding[0]).self);
            if (choice.replaces) {
                replacedPlaces.insert(*choice.replaces);
                movedTo[before.at(*choice.replaces).self] = after.at(holding[0]).self;
            }
        }
        EXPECT_EQ(m_window.m_errors.size(), m_refused.size()) << Story();

        // Every file stays with what it plays, or plays the sound put in place of its own.
        std::multiset<std::string> kept;
        for (const auto& [place, file] : after)
            kept.insert(file.self);
        for (const auto& [place, file] : before) {
            if (replacedPlaces.count(place))
                continue;
            const auto now = after.find(place);
            ASSERT_TRUE(now != after.end() && now->second.name == file.name)
                << place << " \"" << file.name << "\" is gone" << Story();
            ASSERT_EQ(now->second.sounds.size(), file.sounds.size()) << place;
            for (size_t i = 0; i < file.sounds.size(); ++i) {
                const auto moved = movedTo.find(file.sounds[i]);
                EXPECT_EQ(now->second.sounds[i], moved == movedTo.end() ? file.sounds[i] : moved->second)
                    << place << " \"" << file.name << "\" plays another sound";
            }
        }
        // Nothing but the chosen sounds came, and only the replaced ones went.
        EXPECT_EQ(after.size(), before.size() + added.size() - replacedPlaces.size()) << Story();
    }

    std::unique_ptr<CServedList> m_served;
    std::unique_ptr<CSoundLibrary> m_library;
    SLibraryList m_list;
    // The chosen sounds the instrument held a sound of the name of when their turn came: in
    // the first run, and in the latest.
    std::set<size_t> m_skipped;
    std::set<size_t> m_lastSkipped;
    // The chosen sounds the instrument had no room for.
    std::set<size_t> m_refused;
    // The chosen sounds left out for another chosen one of their name, which the instrument
    // keeps one sound of.
    std::set<size_t> m_leftOut;
    // How each sound's transfer of the latest run ended: its status text and the boxes it
    // showed.
    struct SOutcome {
        std::string status;
        size_t boxes = 0;
        // A substitute the instrument has room for in the place of the sound it replaces.
        bool roomy = false;
    };
    std::map<size_t, SOutcome> m_outcomes;
};

TEST_P(LibraryFetchProperty, ChosenSoundsArriveWithTheirBytesAndProgramsPlayWhatTheyShould)
{
    const auto& [key, index] = GetParam();
    const auto fault = static_cast<EFetchFault>(index % FETCH_KINDS);
    const std::string feature = kFaultNames[fault];
    Sim::SInstrumentProfile profile;
    std::vector<int> partitions;
    std::vector<SLibraryKind> kinds;
    const auto connect = [&](uint32_t drawn) {
        // A seed drawn before, whose instrument held no such sound, leaves its session.
        MakeAnew();
        // Without the generator's faults, which this sweep does not check.
        profile = GeneratedProfile(key, drawn, SStoreFaults::None());
        m_device = Connect(profile);
        m_window.Take();
        EXPECT_TRUE(AwaitIdle());
        partitions.clear();
        kinds = Kinds(partitions);
        return !kinds.empty();
    };
    const std::optional<uint32_t> seed = FetchTally().Draw(key, feature, static_cast<uint32_t>(1 + index),
                                                      "a sound on the instrument of a kind the library holds", connect);
    ASSERT_TRUE(seed);
    SCOPED_TRACE("seed " + std::to_string(*seed));
    std::mt19937 random(*seed * 7919);
    m_list = GenerateLibraryList(kinds, *seed);
    ServeLibrary(m_list);
    if (HasFatalFailure())
        return;

    // One to three sounds for their partitions, now and then two of one file name from two
    // folders; the last possibly in place of a sound that programs play, when its name is
    // its own.
    const Places before = WhatPlacesPlay(*m_device);
    std::set<std::string> played;
    for (const auto& [place, file] : before)
        played.insert(file.sounds.begin(), file.sounds.end());
    const auto fileName = [&](size_t sound) {
        return m_list.sounds[sound].served.substr(m_list.sounds[sound].served.rfind('/') + 1);
    };
    std::vector<SChoice> choices;
    // A clean run takes a namesake of its first sound, where the library has one.
    const bool namesake = fault == FETCH_CLEAN;
    const size_t wanted = std::max<size_t>(1 + random() % 3, namesake ? 2 : 1);
    std::vector<size_t> withNamesakes;
    for (size_t sound = 0; sound < m_list.sounds.size(); ++sound)
        for (size_t other = 0; other < m_list.sounds.size(); ++other)
            if (other != sound && fileName(other) == fileName(sound) && m_list.sounds[other].kind == m_list.sounds[sound].kind) {
                withNamesakes.push_back(sound);
                break;
            }
    std::set<size_t> taken;
    for (int tries = 0; tries < 12 && choices.size() < wanted; ++tries) {
        size_t sound = random() % m_list.sounds.size();
        if (namesake && choices.empty() && !withNamesakes.empty())
            sound = withNamesakes[sound % withNamesakes.size()];
        if (!choices.empty() && (random() % 2 == 0 || (namesake && choices.size() == 1)))
            for (size_t other = 0; other < m_list.sounds.size(); ++other)
                if (fileName(other) == fileName(choices.back().sound) && !taken.count(other))
                    sound = other;
        if (taken.insert(sound).second)
            choices.push_back({sound, partitions[m_list.sounds[sound].kind], std::nullopt});
    }
    // A substitute relinks the programs only where the instrument tells what they play.
    bool listsKept = false;
    for (int partition = 0; partition < Commands().GetPartitionCount(); ++partition)
        listsKept = listsKept || Commands().GetPartition(partition)->GetInfo().HasFlag(
                                     Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES);
    size_t namesakes = 0;
    for (const SChoice& choice : choices)
        namesakes += fileName(choice.sound) == fileName(choices.back().sound);
    if (listsKept && namesakes == 1 && random() % 2 == 0) {
        SChoice& substitute = choices.back();
        const std::string partition = Commands().GetPartition(substitute.partition)->GetName().ToStdString();
        std::vector<std::string> places;
        for (const auto& [place, file] : before)
            if (place.rfind(partition + "/", 0) == 0 && played.count(file.self))
                places.push_back(place);
        if (!places.empty())
            substitute.replaces = places[random() % places.size()];
    }
    std::optional<size_t> lost;
    if (fault == FETCH_SERVER_LOST) {
        lost = choices[random() % choices.size()].sound;
        ASSERT_TRUE(wxRemoveFile(m_served->Folder().Path(wxString::FromUTF8(m_list.sounds[*lost].served))));
    }
    // Now and then the namesakes of the chosen sounds in other folders are in the cache
    // already, saved there for later.
    if (random() % 2 == 0)
        for (const SChoice& choice : choices)
            for (size_t other = 0; other < m_list.sounds.size(); ++other)
                if (fileName(other) == fileName(choice.sound) && other != choice.sound) {
                    m_library->DownloadWithCallback(Url(m_list.sounds[other]), nullptr, 0);
                    ASSERT_TRUE(WaitIdle(*m_library));
                }
    std::string chosen;
    for (const SChoice& choice : choices)
        chosen += "\n  " + m_list.sounds[choice.sound].address + (choice.replaces ? " in place of " + *choice.replaces : "");
    SCOPED_TRACE("chosen:" + chosen);

    m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage& message) {
        m_prompt.ExpectMessage(message.caption,
                               message.Offers(Orsk::Prompt::ANSWER_YES) ? Orsk::Prompt::ANSWER_YES : Orsk::Prompt::ANSWER_OK);
    };
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.ClearLog();
        instrument.EnableLog();
    });
    Fetch(choices);
    if (HasFatalFailure())
        return;
    m_skipped = m_lastSkipped;
    std::vector<Request> requests;
    TakeRequests(*m_device, requests);
    ExpectFetched(before, choices, lost);
    const SInstrumentSnapshot fetched = Snapshot(*m_device);

    // A second run finds every sound there and sends nothing, whichever namesake comes first
    // in it: the one the instrument holds stays.
    const size_t writes = FileWrites(*m_device);
    std::vector<SChoice> again(choices.rbegin(), choices.rend());
    for (SChoice& choice : again)
        choice.replaces.reset();
    m_outcomes.clear();
    Fetch(again);
    EXPECT_SAME_INSTRUMENT(fetched, Snapshot(*m_device));
    EXPECT_EQ(FileWrites(*m_device), writes) << "the second run sent files";
    FetchTally().Checked(key, feature, CSweepTally::EndFindings(m_window.m_told));
    if (!m_leftOut.empty())
        FetchTally().Checked(key, feature + ", a namesake left out");

    if (fault != FETCH_REFUSED && fault != FETCH_CANCELLED)
        return;
    // The sounds that arrived, fetched again on a twin of the instrument, stopped at one of
    // the requests their first run sent.
    const std::vector<SRequestStep> steps = StepsOf(requests);
    std::vector<SChoice> arrived;
    for (const SChoice& choice : choices)
        if (!m_skipped.count(choice.sound) && !m_refused.count(choice.sound) && !m_leftOut.count(choice.sound))
            arrived.push_back(choice);
    if (steps.empty() || arrived.empty()) {
        // Counted apart, so the line shows how often the stop had nothing to meet.
        FetchTally().Checked(key, feature + ", no sound arrived to stop");
        return;
    }
    const SRequestStep step = steps[random() % steps.size()];
    SCOPED_TRACE(std::string(kFaultNames[fault]) + " at " + Describe(step));
    Switch(profile);
    ASSERT_TRUE(AwaitIdle());
    std::multiset<std::string> held;
    for (const auto& [place, file] : WhatPlacesPlay(*m_device))
        held.insert(file.self);
    const auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        ArmStop(instrument, step, fault == FETCH_REFUSED ? STOP_REFUSAL : STOP_CANCEL, cancel);
    });
    const size_t shown = m_prompt.GetMessages().size();
    m_window.m_errors.clear();
    m_window.m_statusHistory.clear();
    m_outcomes.clear();
    Fetch(arrived, cancel);
    m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->ForgetStatuses(); });
    const std::vector<std::string> boxes = Boxes(shown);
    EXPECT_LE(boxes.size(), 1u) << testing::PrintToString(boxes) << Story();
    const std::string box = boxes.empty() ? std::string() : boxes.front();
    std::multiset<std::string> now;
    for (const auto& [place, file] : WhatPlacesPlay(*m_device))
        now.insert(file.self);
    // No transfer ends as done without its sound, and what the instrument lost is named,
    // but for the sounds the user chose to replace.
    for (const SChoice& choice : arrived) {
        const auto outcome = m_outcomes.find(choice.sound);
        if (outcome != m_outcomes.end() && outcome->second.status.find("successfully") != std::string::npos) {
            EXPECT_EQ(PlacesHolding(choice.partition, m_list.sounds[choice.sound].file.payload).size(), 1u)
                << m_list.sounds[choice.sound].address << ": " << outcome->second.status << Story();
        }
    }
    for (const std::string& file : Beyond(held, now)) {
        bool replaced = false;
        for (const SChoice& choice : arrived)
            replaced = replaced || (choice.replaces && before.at(*choice.replaces).self == file);
        if (replaced)
            continue;
        const std::string name = file.substr(file.find('"') + 1, file.rfind('"') - file.find('"') - 1);
        EXPECT_NE(box.find(name), std::string::npos) << file << " is gone, and no box says so" << Story();
    }

    // The next run brings what the stopped one left out: in place of the sound the user
    // chose where that is still there.
    m_window.m_errors.clear();
    m_outcomes.clear();
    const Places stoppedAt = WhatPlacesPlay(*m_device);
    const size_t toldBefore = m_window.m_told.size();
    for (SChoice& choice : arrived) {
        if (!choice.replaces)
            continue;
        const auto still = stoppedAt.find(*choice.replaces);
        if (still == stoppedAt.end() || still->second.self != before.at(*choice.replaces).self)
            choice.replaces.reset();
    }
    Fetch(arrived);
    for (const SChoice& choice : arrived)
        EXPECT_EQ(PlacesHolding(choice.partition, m_list.sounds[choice.sound].file.payload).size(), 1u)
            << m_list.sounds[choice.sound].address << " is not on the instrument after the next run" << Story();
    // The end check of the next run, which nothing stopped.
    FetchTally().Checked(key, feature + ", stopped on a twin", CSweepTally::EndFindings(m_window.m_told, toldBefore));
}

// Each model key with a partition of the library's kinds of sound and seed in a test of its own,
// so that they run side by side.
INSTANTIATE_TEST_SUITE_P(EveryModel, LibraryFetchProperty,
                         testing::Combine(testing::ValuesIn(KeysTakingLibrarySounds(ModelKeys())),
                                          testing::Range<size_t>(0, SweepSeeds(kSeedsPerModel))),
                         [](const auto& info) {
                             const size_t index = std::get<1>(info.param);
                             return ModelTestName(std::get<0>(info.param),
                                                  kFaultNames[index % FETCH_KINDS] + std::to_string(1 + index));
                         });

} // namespace
