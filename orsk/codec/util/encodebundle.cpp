#include "orsk/codec/util/encodebundle.h"

#include "orsk/codec/categoryinfo.h"
#include "orsk/codec/codecfactory.h"
#include "orsk/codec/guardedstep.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/util/internal/binoutputulvofile.h"
#include "orsk/filestream/filetypes.h"

namespace Orsk::Codec::Util {

namespace {

// The container's category: the file's, or the default one its category section is
// written with when it has none.
int32_t CategoryCode(const SSampleFile& file)
{
    const SCategoryInfo category = file.HasCategory() ? *file.GetCategory() : SCategoryInfo();
    return category.m_category * 65536 + (category.m_subCategory & 255);
}

} // namespace

CEncodeBundle::CEncodeBundle(const SCodecFormat& format, const wxString& path, IProgress* progress,
                             INotifyEncode& listener)
    : CEncodeMultiThreaded(format, path, progress, listener)
{
}

CEncodeBundle::~CEncodeBundle() { Shutdown(); }

int CEncodeBundle::DoHeader(SSampleFile& file)
{
    m_version = ToBinVersion(GetFormat(), file.m_common.m_version);
    m_category = CategoryCode(file);
    return GuardedEncode([&] { GetEncoder().EncodeHeader(file); });
}

int CEncodeBundle::DoOpen()
{
    m_output = std::make_unique<CBinOutputUlvoFile>(GetPath(), FileStream::kTypeSample, m_version, m_category);
    return m_output->IsOk() ? int(ENCODE_SUCCESS) : int(ENCODE_OPEN_FAILED);
}

int CEncodeBundle::DoReady() { return Written(GuardedEncode([this] { GetEncoder().EncodeReady(*m_output); })); }

int CEncodeBundle::DoTrailer() { return Written(GuardedEncode([this] { GetEncoder().EncodeTrailer(*m_output); })); }

int CEncodeBundle::Written(int result)
{
    // A disk that refuses the bytes ends the run now, not after the last stroke: what the
    // step gave goes to it at once.
    m_output->Flush();
    const bool written = m_output->WriteGathered();
    return result == ENCODE_SUCCESS && (!written || !m_output->IsOk()) ? int(ENCODE_FAILED) : result;
}

int CEncodeBundle::DoCommit()
{
    // Only a container that reached the disk whole is put in place.
    const int result = m_output->Close() ? int(ENCODE_SUCCESS) : int(ENCODE_FAILED);
    m_output.reset();
    return result;
}

int CEncodeBundle::Finish(int status)
{
    // An output that was not closed leaves no file behind.
    m_output.reset();
    return status;
}

} // namespace Orsk::Codec::Util
