#include "orsk/codec/util/decodemultithreaded.h"

#include <algorithm>
#include <numeric>

#include <wx/filename.h>
#include <wx/thread.h>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/codecfactory.h"
#include "orsk/codec/decoderesult.h"
#include "orsk/codec/detectformat.h"
#include "orsk/codec/hugepages.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpdecode.h"
#include "orsk/codec/smpstreambridgedecode.h"
#include "orsk/codec/util/inotifydecode.h"
#include "orsk/codec/util/internal/bininputulvofile.h"
#include "orsk/codec/util/internal/decodedata.h"
#include "orsk/codec/util/internal/decodedpages.h"
#include "orsk/codec/util/internal/decodememorybound.h"
#include "orsk/codec/util/internal/decodestrokethread.h"
#include "orsk/codec/util/internal/decodeunitplan.h"
#include "orsk/codec/valuearena.h"

namespace Orsk::Codec::Util {

namespace {

// Files whose payload is at least this large decode into a value arena: below it, a stroke's
// block of its own costs little, and a region on huge pages could cost more than the
// values it holds.
constexpr uint32_t kArenaPayloadBytes = 1u << 20;
// The arena's regions: eight huge pages each, shared by the strokes. When the next stroke
// does not fit in what is left of a region, the rest goes back, the stroke in front of it
// keeping only the small pages it fills of its last huge page, even while another worker is
// still writing it. Fewer, larger regions cost fewer faults. A stroke longer than a region
// gets a block of its own, whose last huge page likewise keeps only the small pages it
// fills, so that the decoded values take no memory they do not fill.
constexpr size_t kArenaRegionBytes = size_t(16) << 20;
// The units under way may always need half a huge page of values, whatever the pages of the
// file they hold: a small file's units, and the last units of a file of short strokes, then
// run on all the workers, while a unit of a few seconds' values is held back at a file's end
// until the pages beside it have gone.
constexpr uint64_t kBoundFloorBytes = kHugePageBytes / 2;
// The bytes decoded are lent to the arena once the units not yet started hold this many a
// thread or fewer: the last strokes' values then fill the huge pages of the payload that the
// units still under way hold, where they would take fresh pages beside them.
constexpr uint64_t kLendFromBytesPerThread = kHugePageBytes;
// Only files of strokes this short lend: the values of a longer one (about twice its bytes)
// seldom fit in what a page still held has decoded, and its bytes lent would stay there
// instead of going back. With strokes of half a megabyte (48 samples of 6 s) lending left
// the peak on four threads where it was or above it.
constexpr uint32_t kLendStrokeBytes = kHugePageBytes / 4;

// For each entry, the first entry that names the same sample (itself, for the first). In the
// order of their ids each entry finds that first one beside it: no node is allocated and
// freed for each entry, as a map of ids would for each of thousands of samples.
std::vector<uint32_t> FirstOfEachId(const std::vector<SMapEntry>& entries)
{
    std::vector<uint32_t> byId(entries.size());
    std::iota(byId.begin(), byId.end(), 0u);
    std::stable_sort(byId.begin(), byId.end(),
                     [&entries](uint32_t a, uint32_t b) { return entries[a].m_sampleId < entries[b].m_sampleId; });
    std::vector<uint32_t> first(entries.size());
    for (size_t i = 0; i < byId.size(); ++i) {
        const bool repeats = i > 0 && entries[byId[i - 1]].m_sampleId == entries[byId[i]].m_sampleId;
        first[byId[i]] = repeats ? first[byId[i - 1]] : byId[i];
    }
    return first;
}

} // namespace

CDecodeMultiThreaded::CDecodeMultiThreaded(const wxString& path, INotifyDecode& listener)
    : m_path(path), m_listener(listener)
{
}

// The jobs read the decoder and the file: the pool must be gone before they are.
CDecodeMultiThreaded::~CDecodeMultiThreaded() { Shutdown(); }

int CDecodeMultiThreaded::LoadFile(SSampleFile& file)
{
    // The payload is read, and its CRC taken, by as many threads as will decode it; a file
    // that fails its check is one that cannot be opened, whatever else is wrong with it.
    const int readers = m_maxThreads > 0 ? m_maxThreads : wxThread::GetCPUCount();
    CBinInputUlvoFile input(m_path, readers);
    if (!input.IsOk())
        return DECODE_OPEN_FAILED;
    const uint32_t length = input.GetLength();
    TLargeBlock payload = input.ReadPayload();
    if (!payload)
        return DECODE_OPEN_FAILED;
    m_file = std::make_shared<CBinStreamMemory>();
    m_file->Attach(std::move(payload), length);
    m_format = DetectFormat(*m_file);
    if (m_format.variant == 0)
        return DECODE_NOT_RECOGNIZED;
    m_decoder = CreateDecoder(m_format, wxFileName(m_path).GetName().utf8_string());
    return DoHeader(*m_file, file);
}

int CDecodeMultiThreaded::Load(SSampleFile& file)
{
    Release();
    const int result = LoadFile(file);
    if (result != DECODE_SUCCESS)
        Release();
    return FilterLoadResult(result);
}

void CDecodeMultiThreaded::MakeJobs(const std::vector<SMapEntry>& entries, const uint8_t* data, uint32_t length)
{
    // Entries that name one sample share the job of the first of them.
    const std::vector<uint32_t> firstOfId = FirstOfEachId(entries);
    m_jobOfEntry.clear();
    for (size_t entry = 0; entry < entries.size(); ++entry) {
        if (firstOfId[entry] == entry) {
            m_jobOfEntry.push_back(m_jobs.size());
            m_jobs.emplace_back(entries[entry].m_sampleId, data, length, m_arena);
        } else {
            m_jobOfEntry.push_back(m_jobOfEntry[firstOfId[entry]]);
        }
    }
    // Each job takes one block of values.
    if (m_arena)
        m_arena->ExpectTakes(m_jobs.size());
}

std::vector<CDecodeData*> CDecodeMultiThreaded::JobsByPlace()
{
    const CStrokeExtents& extents = m_decoder->LocateStrokes();
    std::vector<CDecodeData*> byPlace;
    byPlace.reserve(m_jobs.size());
    // The key maps this program writes name their samples in the order of their ids, as
    // the extents are: each job's extent is then the one behind the last job's, and is
    // searched for only where it is not.
    auto extent = extents.begin();
    for (CDecodeData& job : m_jobs) {
        if (extent == extents.end() || extent->first != job.GetSampleId())
            extent = extents.find(job.GetSampleId());
        if (extent != extents.end()) {
            job.SetExtent(extent->second);
            ++extent;
        }
        byPlace.push_back(&job);
    }
    // Units hold strokes that follow each other without a gap, so that a decoded unit
    // gives back one range of the file; a stroke the decoder could not place goes alone.
    std::stable_sort(byPlace.begin(), byPlace.end(),
                     [](const CDecodeData* a, const CDecodeData* b) { return a->GetExtent().at < b->GetExtent().at; });
    return byPlace;
}

uint64_t CDecodeMultiThreaded::PlanUnits(const std::vector<CDecodeData*>& byPlace, uint32_t length, int threads)
{
    std::vector<SStrokeExtent> places;
    places.reserve(byPlace.size());
    for (const CDecodeData* job : byPlace)
        places.push_back(job->GetExtent());
    // The workers take the units in the plan's order; the results keep the key map's.
    m_units.clear();
    uint64_t unitBytes = 0;
    for (SDecodeUnit& planned : PlanDecodeUnits(places, length, threads)) {
        SUnit& unit = m_units.emplace_back();
        unit.extent = planned.extent;
        unitBytes += planned.extent.bytes;
        for (const size_t stroke : planned.strokes)
            unit.strokes.push_back(byPlace[stroke]);
    }
    return unitBytes;
}

EDecodeResult CDecodeMultiThreaded::Run(SSampleFile& file, std::vector<File::SStrokeData>& results)
{
    Release();
    if (const int loaded = LoadFile(file); loaded != DECODE_SUCCESS) {
        Release();
        return static_cast<EDecodeResult>(FilterLoadResult(loaded));
    }
    m_sampleFile = &file;
    m_results = &results;
    results.reserve(results.size() + file.m_map.m_entries.size());

    const uint8_t* data = m_file->GetData();
    const uint32_t length = m_file->GetLength();
    m_pages = std::make_unique<CDecodedPages>(data, length);
    // The values cut from the payload hold the whole stream it lives in.
    m_payload = std::shared_ptr<uint8_t>(m_file, const_cast<uint8_t*>(data));
    m_arena = length >= kArenaPayloadBytes ? std::make_shared<CValueArena>(kArenaRegionBytes) : nullptr;
    MakeJobs(file.m_map.m_entries, data, length);
    const std::vector<CDecodeData*> byPlace = JobsByPlace();
    const int threads = m_maxThreads > 0 ? m_maxThreads : wxThread::GetCPUCount();
    const uint64_t unitBytes = PlanUnits(byPlace, length, threads);
    m_bound = std::make_unique<CDecodeMemoryBound>(unitBytes, kBoundFloorBytes,
                                                   [this](const std::vector<SStrokeExtent>& going) {
                                                       const std::lock_guard<std::mutex> lock(m_releaseLock);
                                                       return m_pages ? m_pages->HeldBeyond(going) : 0;
                                                   });
    m_notStarted = unitBytes;
    m_lending = false;
    const auto longest = std::max_element(byPlace.begin(), byPlace.end(), [](const CDecodeData* a,
                                                                             const CDecodeData* b) {
        return a->GetExtent().bytes < b->GetExtent().bytes;
    });
    m_mayLend = m_arena && longest != byPlace.end() && (*longest)->GetExtent().bytes <= kLendStrokeBytes;
    m_lendFrom = kLendFromBytesPerThread * uint64_t(threads);
    // A long stroke gives back the bytes it has decoded while it goes on, as a unit does
    // when it is done.
    m_decoder->SetOnConsumed([this](uint32_t at, uint32_t bytes) { OnBytesDecoded({at, bytes}); });
    // Threads that no unit of their own would keep busy help decode the long strokes; all of
    // them do for a unit that runs alone.
    m_threads = threads;
    m_strokeThreads = std::max(1, threads / int(std::max<size_t>(m_units.size(), 1)));
    Init(int(m_units.size()), m_maxThreads);
    // A worker that cannot be started stops the run, which then reports through the
    // listener like any other failure: the caller hears of each run exactly once.
    StartJobs();
    return DECODE_SUCCESS;
}

bool CDecodeMultiThreaded::DecodeUnit(size_t index)
{
    const SUnit& unit = m_units[index];
    const int32_t strokeThreads =
        OnUnitStarting(unit) == CDecodeMemoryBound::START_ALONE ? m_threads : m_strokeThreads;
    uint64_t reported = unit.extent.at;
    for (CDecodeData* stroke : unit.strokes) {
        if (DoStroke(*stroke, strokeThreads) != 0) {
            OnUnitEnded(unit, false);
            return false;
        }
        // A stroke that ends past a huge page's edge lets that page go now, not once the rest
        // of its unit is decoded: a unit of a few strokes would otherwise hold a page all
        // decoded while its values were written to fresh pages, which in the middle of a file
        // of strokes of a few seconds was its highest moment.
        const SStrokeExtent& place = stroke->GetExtent();
        const uint64_t end = uint64_t(place.at) + place.bytes;
        if (end / kHugePageBytes > reported / kHugePageBytes && end < uint64_t(unit.extent.at) + unit.extent.bytes) {
            OnBytesDecoded({unit.extent.at, uint32_t(end - unit.extent.at)});
            reported = end;
        }
    }
    OnUnitEnded(unit, true);
    return true;
}

CDecodeMemoryBound::EStart CDecodeMultiThreaded::OnUnitStarting(const SUnit& unit)
{
    const CDecodeMemoryBound::EStart start = m_bound->Enter(unit.extent);
    OnUnitStarted(unit.extent.bytes);
    return start;
}

void CDecodeMultiThreaded::OnUnitStarted(uint64_t payloadBytes)
{
    const std::lock_guard<std::mutex> lock(m_releaseLock);
    m_notStarted -= std::min(m_notStarted, payloadBytes);
    if (m_lending || !m_mayLend || !m_pages || m_notStarted > m_lendFrom)
        return;
    m_lending = true;
    m_pages->LendTo(m_arena, m_payload);
}

void CDecodeMultiThreaded::OnUnitEnded(const SUnit& unit, bool decoded)
{
    uint64_t valueBytes = 0;
    if (decoded) {
        OnBytesDecoded(unit.extent);
        for (CDecodeData* stroke : unit.strokes)
            valueBytes += uint64_t(stroke->GetOutput().GetSize()) * 2;
    }
    m_bound->Leave(unit.extent, valueBytes);
}

void CDecodeMultiThreaded::OnBytesDecoded(const SStrokeExtent& extent)
{
    // Only the stroke's own job reads its section, and the trailer step reads none: the
    // pages inside it are no one's any more. The file lives until the run has reported.
    {
        const std::lock_guard<std::mutex> lock(m_releaseLock);
        if (m_pages)
            m_pages->Decoded(extent.at, extent.bytes);
    }
    m_bound->PagesReleased();
}

Thread::CThreadBase* CDecodeMultiThreaded::CreateJob(int index)
{
    return new CDecodeStrokeThread(*this, size_t(index));
}

void CDecodeMultiThreaded::OnAllDone()
{
    const int result = DoTrailer(*m_file, *m_sampleFile);
    // An entry whose sample an earlier entry shares gets a copy of that stroke.
    std::vector<const CSmpStreamBridgeDecode*> delivered(m_jobs.size(), nullptr);
    for (const size_t index : m_jobOfEntry) {
        CDecodeData& job = m_jobs[index];
        if (const CSmpStreamBridgeDecode* first = delivered[index]) {
            auto copy = std::make_unique<CSmpStreamBridgeDecode>();
            copy->ShareFrom(*first);
            m_results->push_back({job.GetInfo(), std::move(copy)});
            continue;
        }
        std::unique_ptr<CSmpStreamBridgeDecode> output = job.TakeOutput();
        delivered[index] = output.get();
        m_results->push_back({job.GetInfo(), std::move(output)});
    }
    Release();
    m_listener.OnDecodeFinished(static_cast<EDecodeResult>(result));
}

void CDecodeMultiThreaded::OnJobFailed(Thread::CThreadBase*)
{
    // A stroke that did not decode fails the whole file.
    Cancel(DECODE_FAILED);
}

void CDecodeMultiThreaded::OnFinished(int status)
{
    Release();
    m_listener.OnDecodeFinished(status == kStartFailedStatus ? DECODE_FAILED : static_cast<EDecodeResult>(status));
}

void CDecodeMultiThreaded::Release()
{
    {
        const std::lock_guard<std::mutex> lock(m_releaseLock);
        // What the values do not hold of the payload goes now: it may outlive the run.
        if (m_pages && m_lending)
            m_pages->Finish();
        m_pages.reset();
        m_lending = false;
    }
    // The values hold the arena's regions beyond the run: only what they fill stays.
    if (m_arena)
        m_arena->GiveBackRest();
    m_arena.reset();
    m_payload.reset();
    m_units.clear();
    m_jobs.clear();
    m_jobOfEntry.clear();
    m_decoder.reset();
    m_file.reset();
    m_sampleFile = nullptr;
    m_results = nullptr;
}

} // namespace Orsk::Codec::Util
