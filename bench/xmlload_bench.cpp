// The XML loader and the list parser on hostile tokens: every case must grow linearly with
// the document (the benchmark reports its complexity), where the toolkit alone grew with the
// square of one token's length.
#include <benchmark/benchmark.h>
#include <string>
#include <wx/arrstr.h>
#include <wx/init.h>
#include <wx/xml/xml.h>

#include "orsk/soundlibrary/listparser.h"
#include "orsk/util/xml/xmlloader.h"

namespace {

using Orsk::Util::CXmlLoader;

// A document with one attribute of the given length: refused past the token bound, so this
// times the scan that refuses it.
void BM_RefuseLongAttribute(benchmark::State& state)
{
    const std::string document = "<r a=\"" + std::string(size_t(state.range(0)), 'v') + "\"/>";
    for (auto _ : state) {
        wxXmlDocument loaded;
        CXmlLoader loader;
        benchmark::DoNotOptimize(loader.LoadBytes(document, loaded));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(document.size()));
}
BENCHMARK(BM_RefuseLongAttribute)->RangeMultiplier(4)->Range(1 << 20, 32 << 20)->Complexity(benchmark::oN);

// A document of many elements, each with an attribute at the token bound and a text as long
// and in as many pieces as allowed: loaded.
void BM_LoadTokensAtTheBound(benchmark::State& state)
{
    using Orsk::Util::kMaxXmlTextPieces;
    using Orsk::Util::kMaxXmlTokenBytes;
    const std::string value(kMaxXmlTokenBytes, 'v');
    std::string text;
    for (int line = 0; line < kMaxXmlTextPieces / 2; ++line)
        text += std::string(kMaxXmlTokenBytes / (kMaxXmlTextPieces / 2) - 1, 't') + "\n";
    std::string document = "<r>";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        document += "<e a=\"" + value + "\">" + text + "</e>";
    document += "</r>";
    for (auto _ : state) {
        wxXmlDocument loaded;
        CXmlLoader loader;
        if (loader.LoadBytes(document, loaded) != Orsk::Util::XML_LOADED)
            state.SkipWithError("the document was refused");
    }
    state.SetComplexityN(std::int64_t(document.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(document.size()));
}
BENCHMARK(BM_LoadTokensAtTheBound)->RangeMultiplier(4)->Range(4, 64)->Complexity(benchmark::oN);

// The list parser on device entries whose id lists are commas up to the token bound.
void BM_ReadListOfLongIdLists(benchmark::State& state)
{
    const std::string commas(Orsk::Util::kMaxXmlTokenBytes, ',');
    std::string children = "<supported_devices>";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        children += "<piano version='1' supported_devices='" + commas + "'/>";
    children += "</supported_devices><sound_libraries><lib><bank category='" + commas
              + "'/></lib></sound_libraries>";
    const std::string document = "<morvane datetime='d'>" + children + "</morvane>";
    wxXmlDocument loaded;
    CXmlLoader().LoadBytes(document, loaded);
    for (auto _ : state) {
        Orsk::SoundLibrary::SListData data;
        wxArrayString messages;
        benchmark::DoNotOptimize(Orsk::SoundLibrary::ReadListDocument(loaded, data, messages));
    }
    state.SetComplexityN(std::int64_t(document.size()));
}
BENCHMARK(BM_ReadListOfLongIdLists)->RangeMultiplier(4)->Range(1, 64)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
