/*
 * Passes each step of the base's run to one bundle output, with the run's encoder where needed:
 * header and open on the GUI thread, the later steps on the writer's.
 */
#include "orsk/codec/util/encodebundle.h"

#include <string>

namespace Orsk::Codec::Util {

CEncodeBundle::CEncodeBundle(const SCodecFormat& format, const wxString& path, IProgress* progress,
                             INotifyEncode& listener)
    : CEncodeMultiThreaded(format, path, progress, listener), m_output(std::string(path.fn_str()))
{
}

// Stops the writer and the jobs while m_output and these overrides still exist; the base
// destructor's own Shutdown comes after both are gone.
CEncodeBundle::~CEncodeBundle() { Shutdown(); }

int CEncodeBundle::DoHeader(SSampleFile& file) { return m_output.Header(GetFormat(), GetEncoder(), file); }

int CEncodeBundle::DoOpen() { return m_output.Open(); }

int CEncodeBundle::DoReady() { return m_output.Ready(GetEncoder()); }

int CEncodeBundle::DoTrailer() { return m_output.Trailer(GetEncoder()); }

int CEncodeBundle::DoCommit() { return m_output.Commit(); }

int CEncodeBundle::Finish(int status)
{
    // An output that was not closed leaves no file behind.
    m_output.Drop();
    return status;
}

} // namespace Orsk::Codec::Util
