/*
 * Ties one sample's id and the file's bytes to its decoded output, which is created on first use
 * and then handed over.
 */
#include "orsk/codec/util/internal/decodedata.h"

#include "orsk/codec/smpstreambridgedecode.h"

namespace Orsk::Codec::Util {

CDecodeData::CDecodeData(uint32_t sampleId, const uint8_t* file, uint32_t length, std::shared_ptr<CValueArena> arena)
    : m_sampleId(sampleId), m_file(file), m_length(length), m_arena(std::move(arena))
{
}

CDecodeData::~CDecodeData() = default;

CSmpStreamBridgeDecode& CDecodeData::GetOutput()
{
    if (!m_output) {
        m_output = std::make_unique<CSmpStreamBridgeDecode>();
        m_output->HoldNarrow(std::move(m_arena));
    }
    return *m_output;
}

std::unique_ptr<CSmpStreamBridgeDecode> CDecodeData::TakeOutput()
{
    // Creates the output if nothing has asked for it yet, so the caller never gets null.
    GetOutput();
    return std::move(m_output);
}

} // namespace Orsk::Codec::Util
