// The rows of an instrument file list: a partition of 32 banks of 1,024 locations holding
// up to 10,000 files, built in normal and organize mode, sorted by every column, and one
// screen of rows asked for its texts and looks as the list control asks when it redraws.
// Goals: rows built and sorted in under 20 ms, organize mode in under 50 ms, and every step
// linear or n log n in the number of rows (the complexity the benchmark reports). A
// selection of 10,000 rows found again after a rebuild, and the dependencies of 10,000
// selected programs gathered, each in well under the 50 ms a content update or a sort may
// take in all, linear in the selection.
#include <benchmark/benchmark.h>

#include <memory>

#include <wx/init.h>

#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/filelistmodel/rowlookup.h"
#include "orsk/filemanager/view/filelistmodel/ifilelistowner.h"
#include "orsk/filemanager/view/viewrecords/iformatter.h"
#include "orsk/filemanager/view/filelistmodel/programselection.h"
#include "orsk/protocol/filetransfer/filemap.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

constexpr int kBanks = 32;
constexpr int kLocations = 1024;
constexpr int kScreenRows = 40;

class COwner : public IFileListOwner {
public:
    int GetPartitionIndex() const override { return 1; }
    wxString GetPartitionName() const override { return "Samp Lib"; }
    int GetCurrentBank() const override { return -2; }
    wxString GetBankLabel(int bank) const override { return wxString::Format("Bank %d", bank + 1); }
    bool IsAllBanksShown() const override { return true; }
    bool IsSingleBank() const override { return false; }
    void ShowTip(const wxString&) override {}
    uint32_t BlockAlignedSize(uint32_t size) const override { return (size + 4095) / 4096 * 4096; }
    wxString GetDependencyText(const CFile&, int& count) const override
    {
        count = 0;
        return "OK";
    }
    wxString GetUsageText(const CFile&, int& count) const override
    {
        count = 0;
        return "Unused";
    }
    wxString GetSelectionText(const CFile&) const override { return wxString(); }
};

class CFormatter : public IFormatter {
public:
    wxString FormatLocation(uint32_t location) const override { return wxString::Format("%u", location + 1); }
    wxString FormatCategory(uint32_t category) const override { return wxString::Format("%u", category >> 16); }
    wxString FormatName(const wxString& name) const override { return name; }
    wxString FormatInfo(const wxString& name) const override { return name.AfterLast('_'); }
    wxString FormatVersion(uint32_t version) const override { return wxString::Format("%u.%02u", version / 100, version % 100); }
    wxString FormatSize(uint32_t bytes) const override { return wxString::Format("%u KB", bytes / 1024); }
};

struct SFixture {
    explicit SFixture(int files)
    {
        for (int i = 0; i < files; ++i) {
            const int bank = i % kBanks;
            const int location = (i / kBanks) * 3 % kLocations;
            auto file = std::make_unique<CFile>(SFileLocation(1, bank, location));
            file->SetName(wxString::Format("Sound %05d_%c", (i * 7919) % 100000, 'A' + i % 26));
            file->SetSize(1000 + (i * 37) % 90000);
            file->SetVersion(100 + i % 7);
            file->SetCategory(((i % 19) << 16) | (i % 3));
            file->SetFileStatus(i % 97 == 0 ? CFile::FILE_BROKEN : CFile::FILE_OK);
            file->SetTime(wxDateTime(static_cast<time_t>(1600000000 + i * 60)));
            map.Insert(std::move(file));
        }
        SPartitionFeatures features;
        features.formatter = &formatter;
        features.searchCategories = true;
        model.SetFeatures(features);
        SFileListSetup setup;
        for (int bank = 0; bank < kBanks; ++bank)
            setup.banks.push_back({bank, kLocations});
        model.SetSetup(setup);
    }

    wxInitializer wx;
    COwner owner;
    CFormatter formatter;
    CFileMap map;
    CFileListModel model{owner};
};

void BM_BuildRows(benchmark::State& state)
{
    SFixture fixture(static_cast<int>(state.range(0)));
    const bool organize = state.range(1) != 0;
    for (auto _ : state) {
        fixture.model.Rebuild(fixture.map, organize, false);
        benchmark::DoNotOptimize(fixture.model.GetRowCount());
    }
    state.counters["rows"] = static_cast<double>(fixture.model.GetRowCount());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildRows)
    ->ArgNames({"files", "organize"})
    ->ArgsProduct({{2500, 5000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state)
{
    SFixture fixture(10000);
    fixture.model.Rebuild(fixture.map, state.range(1) != 0, false);
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        fixture.model.SortByColumn(column);
        benchmark::DoNotOptimize(fixture.model.Row(0));
    }
}
BENCHMARK(BM_SortByColumn)
    ->ArgNames({"column", "organize"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// One screen after a rebuild: every cell text and look of its rows, none cached yet.
void BM_ScreenOfRows(benchmark::State& state)
{
    SFixture fixture(10000);
    fixture.model.Rebuild(fixture.map, state.range(0) != 0, false);
    const long middle = static_cast<long>(fixture.model.GetRowCount() / 2);
    for (auto _ : state) {
        fixture.model.InvalidateTexts();
        for (long row = middle; row < middle + kScreenRows; ++row) {
            benchmark::DoNotOptimize(fixture.model.GetRowLook(row));
            for (long column = 0; column < COLUMN_COUNT; ++column)
                benchmark::DoNotOptimize(fixture.model.GetCellText(row, column));
        }
    }
}
BENCHMARK(BM_ScreenOfRows)->ArgNames({"organize"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The rows of a saved selection of every file, found again after the rows were rebuilt.
void BM_FindSelectedRows(benchmark::State& state)
{
    SFixture fixture(static_cast<int>(state.range(0)));
    fixture.model.Rebuild(fixture.map, false, false);
    std::vector<SFileLocation> selected;
    for (size_t row = 0; row < fixture.model.GetRowCount(); ++row)
        selected.emplace_back(1, fixture.model.Row(row).GetBank(), fixture.model.Row(row).GetLocation());
    for (auto _ : state)
        benchmark::DoNotOptimize(FindRows(fixture.model, selected));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindSelectedRows)
    ->ArgNames({"selected"})
    ->RangeMultiplier(2)
    ->Range(2500, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Selected programs of a dozen dependencies each, by name and by place, most of them shared
// with other programs, gathered for one partition and then given up again.
void BM_ProgramSelectionUpdate(benchmark::State& state)
{
    using SDepSpec = CProgramSelection::SDepSpec;
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CFile>> programs;
    std::vector<const CFile*> selected;
    for (int i = 0; i < count; ++i) {
        auto program = std::make_unique<CFile>(SFileLocation(2, i / kLocations, i % kLocations));
        for (int d = 0; d < 12; ++d) {
            SDepSpec spec;
            spec.partition = 1;
            if (d % 2 == 0) {
                spec.depType = SDepSpec::DEP_BY_NAME;
                spec.SetName(wxString::Format("Sample %05d", (i * 5 + d) % (count * 2)).utf8_str());
            } else {
                spec.depType = SDepSpec::DEP_BY_LOCATION;
                spec.bank = (i + d) % kBanks;
                spec.location = (i * 3 + d) % kLocations;
            }
            program->GetDependencies().push_back(spec);
        }
        program->SetDependencyStatus(CFile::DEPENDENCIES_VALID);
        selected.push_back(program.get());
        programs.push_back(std::move(program));
    }
    CProgramSelection& record = CProgramSelection::Get();
    for (auto _ : state) {
        record.Update(2, selected);
        benchmark::DoNotOptimize(record.GetEntries().size());
        record.Update(2, {});
    }
    record.Clear();
    state.SetComplexityN(count);
}
BENCHMARK(BM_ProgramSelectionUpdate)
    ->ArgNames({"programs"})
    ->RangeMultiplier(2)
    ->Range(2500, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

BENCHMARK_MAIN();
