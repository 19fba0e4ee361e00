#include "orsk/codec/util/internal/decodedata.h"

#include "orsk/codec/internal/smpstreambridgedecode.h"

namespace Orsk::Codec::Util {

CDecodeData::CDecodeData(uint32_t sampleId, const uint8_t* file, uint32_t length)
    : m_sampleId(sampleId), m_input(file, length), m_output(std::make_unique<CSmpStreamBridgeDecode>())
{
}

CDecodeData::~CDecodeData() = default;

std::unique_ptr<CSmpStreamBridgeDecode> CDecodeData::TakeOutput() { return std::move(m_output); }

} // namespace Orsk::Codec::Util
