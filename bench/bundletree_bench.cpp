// A bundle's meta document read into its tree, on the shapes a hostile document would use:
// ladders of diamonds whose paths double with each rung, long chains, and the most entries a
// document may hold. Every case must grow linearly with the entries (the benchmark reports
// its complexity); the refusals must cost no more than the reading.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include <wx/file.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/backupmeta/bundlemetadata.h"
#include "orsk/filemanager/feature/bundle/bundlefiletree.h"

namespace {

using Orsk::FileManager::Feature::CBundleFileTree;
using Orsk::FileManager::Feature::CBundleMetaData;

CBundleMetaData::SFile Entry(const wxString& name, const std::vector<wxString>& dependencies)
{
    CBundleMetaData::SFile file;
    file.name = name;
    for (const wxString& dependency : dependencies)
        file.dependencies.Add(dependency);
    return file;
}

// width ladders side by side, each of rungs rungs, every file of a rung using both of the
// next.
std::vector<CBundleMetaData::SFile> Ladders(int width, int rungs)
{
    std::vector<CBundleMetaData::SFile> files;
    for (int ladder = 0; ladder < width; ++ladder) {
        const auto name = [&](int rung, char side) { return wxString::Format("P/l%dr%d%c", ladder, rung, side); };
        for (int rung = 0; rung < rungs; ++rung)
            for (const char side : {'a', 'b'})
                files.push_back(Entry(name(rung, side), rung + 1 < rungs
                                                            ? std::vector<wxString>{name(rung + 1, 'a'), name(rung + 1, 'b')}
                                                            : std::vector<wxString>{}));
    }
    return files;
}

void Build(benchmark::State& state, const std::vector<CBundleMetaData::SFile>& files, CBundleFileTree::EResult expected)
{
    for (auto _ : state) {
        CBundleFileTree tree;
        wxString message;
        if (tree.BuildFromMetaData(files, "/tmp/bundle", message) != expected)
            state.SkipWithError("unexpected result");
        std::vector<CBundleFileTree::CNode*> walked;
        tree.Collect(CBundleFileTree::COLLECT_DEPENDENCIES, walked);
        benchmark::DoNotOptimize(walked.data());
    }
    state.SetComplexityN(std::int64_t(files.size()));
}

// Ladders of the most levels allowed, as many as the entries: 2^15 paths each.
void BM_LaddersOfTheMostLevels(benchmark::State& state)
{
    Build(state, Ladders(int(state.range(0)), CBundleFileTree::kMaxLevels), CBundleFileTree::TREE_OK);
}
BENCHMARK(BM_LaddersOfTheMostLevels)->RangeMultiplier(4)->Range(1, 256)->Complexity(benchmark::oN);

// One ladder as long as the entries: refused as too deep.
void BM_RefuseALongLadder(benchmark::State& state)
{
    Build(state, Ladders(1, int(state.range(0))), CBundleFileTree::TREE_TOO_DEEP);
}
BENCHMARK(BM_RefuseALongLadder)->RangeMultiplier(8)->Range(64, 32768)->Complexity(benchmark::oN);

// A chain of files each using the next, up to 100,000: refused as too deep.
void BM_RefuseALongChain(benchmark::State& state)
{
    std::vector<CBundleMetaData::SFile> files;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        files.push_back(Entry(wxString::Format("P/c%lld", static_cast<long long>(i)),
                              {wxString::Format("P/c%lld", static_cast<long long>(i + 1))}));
    Build(state, files, CBundleFileTree::TREE_TOO_DEEP);
}
BENCHMARK(BM_RefuseALongChain)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

// The document itself, with the most entries it may hold and with one more.
void BM_LoadTheMostEntries(benchmark::State& state)
{
    const int files = int(state.range(0));
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<bundle version=\"1\" product=\"1\" source=\"0\">";
    for (int i = 0; i < files; ++i)
        document += "<file name=\"P/p" + std::to_string(i) + "\" depCnt=\"1\" dep0=\"S/s\"/>";
    document += "</bundle>";
    const wxString path = wxFileName::CreateTempFileName("sorvel-bundle-meta");
    wxFile(path, wxFile::write).Write(document.data(), document.size());
    for (auto _ : state) {
        CBundleMetaData meta(path);
        if (meta.Load() != (2 * files <= CBundleMetaData::kMaxEntries))
            state.SkipWithError("unexpected result");
    }
    wxRemoveFile(path);
    state.SetComplexityN(files);
}
BENCHMARK(BM_LoadTheMostEntries)
    ->Arg(CBundleMetaData::kMaxEntries / 16)
    ->Arg(CBundleMetaData::kMaxEntries / 4)
    ->Arg(CBundleMetaData::kMaxEntries / 2)
    ->Arg(CBundleMetaData::kMaxEntries / 2 + 1)
    ->Complexity(benchmark::oN);

} // namespace
