#include "orsk/codec/file/bundleoutput.h"

#include "orsk/codec/categoryinfo.h"
#include "orsk/codec/codecfactory.h"
#include "orsk/codec/guardedstep.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/file/binoutputulvofile.h"

namespace Orsk::Codec::File {

namespace {

// The type code every sample format is stored under.
constexpr char kSampleType[] = "usmp";

// The container's category: the file's, or the default one its category section is
// written with when it has none.
int32_t CategoryCode(const SSampleFile& file)
{
    const SCategoryInfo category = file.HasCategory() ? *file.GetCategory() : SCategoryInfo();
    return category.m_category * 65536 + (category.m_subCategory & 255);
}

} // namespace

CBundleOutput::CBundleOutput(std::string path) : m_path(std::move(path)) {}

CBundleOutput::~CBundleOutput() = default;

int CBundleOutput::Header(const SCodecFormat& format, CSmpEncode& encoder, SSampleFile& file)
{
    m_version = ToBinVersion(format, file.m_common.m_version);
    m_category = CategoryCode(file);
    return Util::GuardedEncode([&] { encoder.EncodeHeader(file); });
}

int CBundleOutput::Open()
{
    m_output = std::make_unique<CBinOutputUlvoFile>(m_path, kSampleType, m_version, m_category);
    return m_output->IsOk() ? int(ENCODE_SUCCESS) : int(ENCODE_OPEN_FAILED);
}

int CBundleOutput::Ready(CSmpEncode& encoder)
{
    return Written(Util::GuardedEncode([&] { encoder.EncodeReady(*m_output); }));
}

int CBundleOutput::Trailer(CSmpEncode& encoder)
{
    return Written(Util::GuardedEncode([&] { encoder.EncodeTrailer(*m_output); }));
}

int CBundleOutput::Written(int result)
{
    // A disk that refuses the bytes ends the run now, not after the last stroke: what the
    // step gave goes to it at once.
    m_output->Flush();
    const bool written = m_output->WriteGathered();
    return result == ENCODE_SUCCESS && (!written || !m_output->IsOk()) ? int(ENCODE_FAILED) : result;
}

int CBundleOutput::Commit()
{
    // Only a container that reached the disk whole is put in place.
    const int result = m_output->Close() ? int(ENCODE_SUCCESS) : int(ENCODE_FAILED);
    m_output.reset();
    return result;
}

void CBundleOutput::Drop() { m_output.reset(); }

} // namespace Orsk::Codec::File
