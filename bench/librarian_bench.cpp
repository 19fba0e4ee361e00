// A librarian pane showing a sample library of 10,000 files, against the file manager's own
// cost of taking the same listings into its live partition: the time per file of a new
// listing shown in the window (goal: at most 1.5 times the file manager's), the names of a
// listing learned again as the session does on every listing, and a click on the Name
// column with the rows repainted (goal: under 20 ms), and both again with every row selected
// (goal: under 50 ms), and the selection gestures on 10,000 rows with what the main window asks
// of the selection after each (goal: under 50 ms each). Runs under a virtual X server:
//   xvfb-run -a build/dev/bench/sorvel_librarian_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/filemanager/view/fileview/panebanks.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/soundlibrary/soundnames.h"
#include "tests/support/listkeys.h"

namespace {

using Orsk::FileManager::View::CLibrarianCtrl;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

constexpr int kPartition = 1;
constexpr int kBanks = 32;
constexpr int kLocations = 1024;

SPartitionInfo SampleLibrary()
{
    SPartitionInfo info;
    info.index = kPartition;
    info.name = "Samp Lib";
    info.bankCount = kBanks;
    info.eraseBlockSize = 4096;
    info.maxNameLength = 32;
    for (int bank = 0; bank < kBanks; ++bank) {
        info.banks[static_cast<size_t>(bank)].size = kLocations;
        info.banks[static_cast<size_t>(bank)].SetName(wxString::Format("Bank %d", bank + 1));
    }
    return info;
}

// The listing of a round: the files of consecutive rounds differ in name and size, so that
// every listing handed on is a new one, as after a change on the instrument, and not the
// previous one again (which the pane finds unchanged).
CFileMap Listing(int files, int round = 0)
{
    CFileMap map;
    for (int i = 0; i < files; ++i) {
        auto file = std::make_unique<CFile>(SFileLocation(kPartition, i % kBanks, (i / kBanks) * 3 % kLocations));
        file->SetName(wxString::Format("Sound %05d_%c %d.%d", (i * 7919 + round % 2) % 100000, 'A' + i % 26, 1 + i % 3,
                                       i % 10));
        file->SetSize(1000 + (i * 37 + round % 2) % 90000);
        file->SetVersion(100 + i % 7);
        file->SetCategory(((i % 19) << 16) | (i % 3));
        file->SetTime(wxDateTime(static_cast<time_t>(1600000000 + i * 60)));
        map.Insert(std::move(file));
    }
    return map;
}

// The CPU time per file of an iteration in microseconds (shown with the unit "s").
benchmark::Counter PerFile(const benchmark::State& state)
{
    return benchmark::Counter(static_cast<double>(state.range(0)) * 1e-6,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A shown pane over the sample library with every bank shown, given the listing once.
struct SWindow {
    explicit SWindow(const CFileMap& files)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Librarian", wxDefaultPosition, wxSize(1180, 700));
        pane = new CLibrarianCtrl(frame);
        pane->SetPartitionIndex(kPartition);
        frame->Show();
        pane->SetSize(frame->GetClientSize());
        pane->GetContents().OnPartitionUpdated(kPartition, Orsk::FileManager::RESULT_KIND_SUCCESS, SampleLibrary(), files,
                                               wxString(), false);
        pane->GetBanks().SelectBank(-2);
        Paint();
    }
    ~SWindow() { frame->Destroy(); }

    // Paints what is due now, as the event loop would before the next user input.
    void Paint()
    {
        frame->Update();
        wxTheApp->ProcessPendingEvents();
    }

    wxFrame* frame;
    CLibrarianCtrl* pane;
};

void BM_FileManagerTakesTheListing(benchmark::State& state)
{
    const CFileMap listings[2] = {Listing(static_cast<int>(state.range(0)), 1), Listing(static_cast<int>(state.range(0)))};
    Orsk::FileManager::CPartition live;
    live.SetInfo(SampleLibrary());
    size_t round = 0;
    for (auto _ : state)
        live.SetFiles(listings[round++ % 2]);
    state.counters["cpu_us_per_file"] = PerFile(state);
}
BENCHMARK(BM_FileManagerTakesTheListing)->ArgName("files")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WindowShowsTheListing(benchmark::State& state)
{
    const CFileMap listings[2] = {Listing(static_cast<int>(state.range(0)), 1), Listing(static_cast<int>(state.range(0)))};
    const SPartitionInfo info = SampleLibrary();
    SWindow window(listings[1]);
    size_t round = 0;
    for (auto _ : state) {
        window.pane->GetContents().OnPartitionUpdated(kPartition, Orsk::FileManager::RESULT_KIND_SUCCESS, info,
                                                      listings[round++ % 2], wxString(), false);
        window.Paint();
    }
    state.counters["rows"] = static_cast<double>(window.pane->GetList().GetItemCount());
    state.counters["cpu_us_per_file"] = PerFile(state);
}
BENCHMARK(BM_WindowShowsTheListing)->ArgName("files")->Arg(10000)->Unit(benchmark::kMillisecond);

// What the session does with every listing of a sound partition before the window hears of it.
void BM_SoundNamesOfAListing(benchmark::State& state)
{
    const CFileMap files = Listing(static_cast<int>(state.range(0)));
    Orsk::SoundLibrary::CSoundNames& names = Orsk::SoundLibrary::CSoundNames::Get();
    names.Reset();
    for (auto _ : state)
        for (const auto& [where, file] : files)
            names.Learn(Orsk::SoundLibrary::CSoundNames::KIND_SAMPLE, file->GetName());
    names.Reset();
    state.counters["cpu_us_per_file"] = PerFile(state);
}
BENCHMARK(BM_SoundNamesOfAListing)->ArgName("files")->Arg(10000)->Unit(benchmark::kMillisecond);

// A click on the Name column: the sort, the selection kept and the rows shown repainted.
void BM_WindowSortsByName(benchmark::State& state)
{
    const CFileMap files = Listing(static_cast<int>(state.range(0)));
    SWindow window(files);
    for (auto _ : state) {
        window.pane->GetList().SortByColumn(Orsk::FileManager::View::COLUMN_NAME);
        window.Paint();
    }
}
BENCHMARK(BM_WindowSortsByName)->ArgName("files")->Arg(10000)->Unit(benchmark::kMillisecond);

// A new listing and a click on the Name column while every one of the rows is selected: the
// selection is found again, the pane told once and what the selection uses gathered once
// (goal: under 50 ms of GUI time each). "selected" counts the rows still selected after an
// iteration, "notifications" what the pane heard in it.
void BM_WindowKeepsEverySelectedRow(benchmark::State& state)
{
    const CFileMap listings[2] = {Listing(static_cast<int>(state.range(0)), 1), Listing(static_cast<int>(state.range(0)))};
    const SPartitionInfo info = SampleLibrary();
    SWindow window(listings[1]);
    size_t round = 0;
    Orsk::FileManager::View::CFileListCtrl& list = window.pane->GetList();
    list.GetSelection().SelectAll();
    window.Paint();
    int notifications = 0;
    const auto count = [&](wxCommandEvent& event) {
        ++notifications;
        event.Skip();
    };
    window.pane->Bind(Orsk::FileManager::View::EVT_FILE_LIST_SELECTED, count);
    window.pane->Bind(Orsk::FileManager::View::EVT_FILE_LIST_DESELECTED, count);
    window.pane->Bind(Orsk::FileManager::View::EVT_FILE_LIST_PROGRAM_SELECTION, count);
    const bool sort = state.range(1) != 0;
    for (auto _ : state) {
        if (sort)
            list.SortByColumn(Orsk::FileManager::View::COLUMN_NAME);
        else
            window.pane->GetContents().OnPartitionUpdated(kPartition, Orsk::FileManager::RESULT_KIND_SUCCESS, info,
                                                          listings[round++ % 2], wxString(), false);
        window.Paint();
    }
    state.counters["selected"] = static_cast<double>(list.GetSelectedItemCount());
    state.counters["notifications"] =
        benchmark::Counter(static_cast<double>(notifications), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowKeepsEverySelectedRow)
    ->ArgNames({"files", "sort"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// What the main window asks of the page after every selection event: the files for the
// status bar and the menus, their size, and whether the one selected file can be replaced or
// relinked. "walk" asks as the window did before it kept a summary: every question walking
// the selected rows again.
void AskAsTheWindowDoes(const Orsk::FileManager::View::CFileListSelection& selection, bool walk)
{
    if (walk) {
        for (int i = 0; i < 3; ++i) {
            std::vector<SFileLocation> files;
            selection.GetSelectedFileLocations(files);
            benchmark::DoNotOptimize(files.size());
        }
        benchmark::DoNotOptimize(selection.Rows().CanReplace());
        benchmark::DoNotOptimize(selection.Rows().CanRelink());
        benchmark::DoNotOptimize(selection.Rows().StorageSize());
        return;
    }
    benchmark::DoNotOptimize(selection.Summary().Files());
    benchmark::DoNotOptimize(selection.OnlyRow().CanReplace());
    benchmark::DoNotOptimize(selection.OnlyRow().CanRelink());
    benchmark::DoNotOptimize(selection.Summary().StorageSize());
}

enum EGesture { GESTURE_CTRL_CLICK, GESTURE_SHIFT_ARROW, GESTURE_SELECT_ALL };

void Key(Orsk::FileManager::View::CFileListCtrl& list, int code, bool shift)
{
    Sorvel::Test::PressListKey(*list.GetRowsWindow(), code, shift);
}

// One selection gesture on 10,000 rows of which all but one or two are selected, with the
// main window's questions after every event it causes: ctrl+click takes a row out and puts it
// back, shift+arrow moves the end of the range of every row up and down, Select All selects the
// two rows a ctrl+click took out. Each iteration is two gestures.
void BM_SelectionGesture(benchmark::State& state)
{
    const CFileMap files = Listing(static_cast<int>(state.range(0)));
    SWindow window(files);
    Orsk::FileManager::View::CFileListCtrl& list = window.pane->GetList();
    Orsk::FileManager::View::CFileListSelection& selection = list.GetSelection();
    const long count = list.GetItemCount();
    const long middle = count / 2;
    const auto gesture = static_cast<EGesture>(state.range(1));
    if (gesture == GESTURE_SHIFT_ARROW) {
        // Home, then shift+End: every row, the first the anchor of the range.
        list.Focus(0);
        Key(list, WXK_HOME, false);
        Key(list, WXK_END, true);
    } else {
        selection.SelectAll();
    }
    window.Paint();
    const bool walk = state.range(2) != 0;
    const auto ask = [&](wxCommandEvent& event) {
        AskAsTheWindowDoes(selection, walk);
        event.Skip();
    };
    window.pane->Bind(Orsk::FileManager::View::EVT_FILE_LIST_SELECTED, ask);
    window.pane->Bind(Orsk::FileManager::View::EVT_FILE_LIST_DESELECTED, ask);
    for (auto _ : state) {
        switch (gesture) {
        case GESTURE_CTRL_CLICK:
            list.Select(middle, false);
            list.Select(middle, true);
            break;
        case GESTURE_SHIFT_ARROW:
            Key(list, WXK_UP, true);
            Key(list, WXK_DOWN, true);
            break;
        case GESTURE_SELECT_ALL:
            state.PauseTiming();
            list.Select(middle, false);
            list.Select(middle + 1, false);
            state.ResumeTiming();
            selection.SelectAll();
            break;
        }
        window.Paint();
    }
    state.counters["selected"] = static_cast<double>(list.GetSelectedItemCount());
}
BENCHMARK(BM_SelectionGesture)
    ->ArgNames({"files", "gesture", "walk"})
    ->ArgsProduct({{10000}, {GESTURE_CTRL_CLICK, GESTURE_SHIFT_ARROW, GESTURE_SELECT_ALL}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

// The panes need the toolkit's GUI and its event loop.
int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "The toolkit could not start: is there a display?\n");
        return 2;
    }
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    wxEntryCleanup();
    return 0;
}
