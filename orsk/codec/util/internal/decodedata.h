#pragma once

#include <cstdint>
#include <memory>

#include "orsk/codec/strokeextent.h"
#include "orsk/codec/strokeinfo.h"

namespace Orsk::Codec {
class CSmpStreamBridgeDecode;
class CValueArena;
}

namespace Orsk::Codec::Util {

// The job of decoding one sample's stroke: the whole file, its own output and stroke
// record. The job's worker thread makes the output and fills both; the runner takes them
// once the job has reported. A file of thousands of samples makes their outputs on all the
// workers, not one after another before any of them starts.
class CDecodeData {
public:
    // file (length bytes) must outlive the job. The output holds its values in 16 bits
    // where they fit, in blocks from arena (null: its own).
    CDecodeData(uint32_t sampleId, const uint8_t* file, uint32_t length, std::shared_ptr<CValueArena> arena);
    virtual ~CDecodeData();
    CDecodeData(const CDecodeData&) = delete;
    CDecodeData& operator=(const CDecodeData&) = delete;

    uint32_t GetSampleId() const { return m_sampleId; }
    // The whole file, which the job reads through a stream of its worker's.
    const uint8_t* GetFile() const { return m_file; }
    uint32_t GetFileLength() const { return m_length; }
    // Made on first use, on the worker's thread.
    CSmpStreamBridgeDecode& GetOutput();
    SStrokeInfo& GetInfo() { return m_info; }
    // Where the stroke lies in the file; nothing when the decoder could not place it.
    const SStrokeExtent& GetExtent() const { return m_extent; }
    void SetExtent(const SStrokeExtent& extent) { m_extent = extent; }

    // Hands the output over (made now if the job never asked for it); the job holds none
    // afterwards.
    std::unique_ptr<CSmpStreamBridgeDecode> TakeOutput();

private:
    uint32_t m_sampleId;
    const uint8_t* m_file;
    uint32_t m_length;
    std::shared_ptr<CValueArena> m_arena;
    std::unique_ptr<CSmpStreamBridgeDecode> m_output;
    SStrokeInfo m_info;
    SStrokeExtent m_extent;
};

} // namespace Orsk::Codec::Util
