#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/decoderesult.h"
#include "orsk/codec/mapentry.h"
#include "orsk/codec/strokeextent.h"
#include "orsk/codec/util/internal/decodedata.h"
#include "orsk/codec/util/internal/decodememorybound.h"
#include "orsk/codec/util/internal/idecodeunitrunner.h"
#include "orsk/codec/file/strokedata.h"
#include "orsk/thread/multithreadbase.h"

namespace Orsk::Codec {
class CBinStream;
class CBinStreamMemory;
class CSmpDecode;
class CValueArena;
struct SSampleFile;
}

namespace Orsk::Codec::Util {

class CDecodedPages;
class INotifyDecode;

// Decodes a whole sample file: reads its container into memory once, recognises the
// variant, runs the header step on the GUI thread, decodes the strokes on the worker
// pool and completes the file with the trailer step. Each distinct sample is decoded once,
// in a unit of work: a long stroke alone, short strokes that lie side by side in the file
// several to a unit; every key-map entry gets its stroke in the results, in entry order. The
// container's CRC is verified as the file is read, before any stroke starts: a file that
// fails it is refused. Units start as the memory they will take allows, not only as workers
// are free (CDecodeMemoryBound). The memory of the loaded file goes back a huge page at a
// time as soon as the strokes decoded cover it, so that the run's peak is little more than
// the decoded values; near the end, the bytes decoded on the huge pages still held take the
// values of the last strokes instead of lying unused until their page goes.
class CDecodeMultiThreaded : public Thread::CMultiThreadBase, private IDecodeUnitRunner {
public:
    // The listener must outlive the run.
    CDecodeMultiThreaded(const wxString& path, INotifyDecode& listener);
    ~CDecodeMultiThreaded() override;

    // Loads and verifies the file and starts the stroke jobs: DECODE_SUCCESS when the jobs
    // are under way (the final result then reaches the listener), otherwise the failure of
    // loading or of the check, and the listener hears nothing. file and results must outlive
    // the run; results receives one stroke per key-map entry when the run succeeds.
    EDecodeResult Run(SSampleFile& file, std::vector<File::SStrokeData>& results);

    // The recognised format; variant 0 before Load or when the file is none.
    const SCodecFormat& GetFormat() const { return m_format; }

    // How many strokes run at once; 0 (the default) means one per processor.
    void SetMaxThreads(int maxThreads) { m_maxThreads = maxThreads; }

    // Strokes that lie side by side in the file, decoded by one job, and the bytes they take.
    struct SUnit {
        std::vector<CDecodeData*> strokes;
        SStrokeExtent extent;
    };

    // One sample's stroke, on the job's worker thread, a long one on up to strokeThreads
    // threads: a decode result.
    virtual int DoStroke(CDecodeData& data, int32_t strokeThreads) = 0;

protected:
    // Reads the file into memory, verifies it, recognises it and runs the header step: a
    // decode result, passed through FilterLoadResult.
    int Load(SSampleFile& file);
    CSmpDecode& GetDecoder() { return *m_decoder; }

    virtual int DoHeader(CBinStream& in, SSampleFile& file) = 0;
    virtual int DoTrailer(CBinStream& in, SSampleFile& file) = 0;
    virtual int FilterLoadResult(int result) = 0;

    Thread::CThreadBase* CreateJob(int index) override;
    void OnAllDone() override;
    void OnJobFailed(Thread::CThreadBase* thread) override;
    void OnFinished(int status) override;

private:
    bool DecodeUnit(size_t unit) override;
    // On the job's worker thread before its unit decodes: waits until the memory the unit
    // will take fits the run's bound; answers how it starts.
    CDecodeMemoryBound::EStart OnUnitStarting(const SUnit& unit);
    // On the job's worker thread once its unit has ended: when it decoded, the file's bytes
    // of the unit are let go; either way, units waiting for memory may start.
    void OnUnitEnded(const SUnit& unit, bool decoded);
    // Reads and verifies the file, recognises it and runs the header step: a decode result.
    int LoadFile(SSampleFile& file);
    void Release();
    // One job for each sample the entries name, each taking its values from the arena.
    void MakeJobs(const std::vector<SMapEntry>& entries, const uint8_t* data, uint32_t length);
    // The jobs, each given the extent of its stroke, in the order of their strokes' places
    // in the file.
    std::vector<CDecodeData*> JobsByPlace();
    // Cuts the jobs, in the order of their places, into the units the threads take; answers
    // the bytes the units cover.
    uint64_t PlanUnits(const std::vector<CDecodeData*>& byPlace, uint32_t length, int threads);
    // The bytes of a stroke's section that its decoding is done with go; on the worker's
    // thread.
    void OnBytesDecoded(const SStrokeExtent& extent);
    // A unit of payloadBytes starts: once the units not yet started are few, the bytes
    // decoded from then on are lent to the arena. On the worker's thread.
    void OnUnitStarted(uint64_t payloadBytes);

    wxString m_path;
    INotifyDecode& m_listener;
    SCodecFormat m_format;
    std::unique_ptr<CSmpDecode> m_decoder;
    // Shared with the values cut from its bytes decoded, which it then outlives.
    std::shared_ptr<CBinStreamMemory> m_file;
    std::shared_ptr<CValueArena> m_arena;
    // The payload's bytes, holding the stream.
    std::shared_ptr<uint8_t> m_payload;
    SSampleFile* m_sampleFile = nullptr;
    std::vector<File::SStrokeData>* m_results = nullptr;
    int m_maxThreads = 0;
    // The threads of the run, and those that help decode a long stroke of a unit that does
    // not run alone.
    int32_t m_threads = 1;
    int32_t m_strokeThreads = 1;
    // One per distinct sample id, in the order of first appearance in the key map; a deque,
    // so that they stay in place as it grows and come a block of them at a time, not one
    // allocation for each of thousands of short samples.
    std::deque<CDecodeData> m_jobs;
    // The job of each key-map entry, in the map's order.
    std::vector<size_t> m_jobOfEntry;
    // The jobs of the workers, in the order they take them.
    std::vector<SUnit> m_units;
    // The payload's pages given back, under the lock: the workers report their strokes
    // at once.
    std::mutex m_releaseLock;
    std::unique_ptr<CDecodedPages> m_pages;
    // Under the same lock: the bytes of the units not yet started, and whether the bytes
    // decoded are lent.
    uint64_t m_notStarted = 0;
    bool m_mayLend = false;
    bool m_lending = false;
    uint64_t m_lendFrom = 0;
    // Lives until the next run, so that a worker still leaving it finds it.
    std::unique_ptr<CDecodeMemoryBound> m_bound;
};

} // namespace Orsk::Codec::Util
