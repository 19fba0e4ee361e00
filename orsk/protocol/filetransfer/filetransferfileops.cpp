// The single-step file operations: one request, one acknowledgement, one completion. The
// client sends the requests; the endpoint's replies part answers the acknowledgements.
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;
using enum CClientEndpoint::EState;

namespace {

// Leaves location.partition out: the callers in this file hand it to AdmitOpen first, so the
// message needs no partition of its own.
void Address(CReqFile& request, const SFileLocation& location)
{
    request.m_bank = location.bank;
    request.m_location = location.location;
}

// The partition of the second location is the open one as well: only bank and location
// travel.
void Address(CReqFilePair& request, const SFileLocation& first, const SFileLocation& second)
{
    // With two arguments this picks the one-location overload, as the pair request also serves as
    // a CReqFile. The first location thus lands in m_bank and m_location, the second in the target
    // fields.
    Address(request, first);
    request.m_targetBank = second.bank;
    request.m_targetLocation = second.location;
}

} // namespace

CFileTransfer::ERequestResult CFileTransfer::Delete(const SFileLocation& location)
{
    // RESULT_SENT is 0, so the condition holds only for a refusal, which goes back to the caller
    // as it is: RESULT_BUSY (3), for example, ends the call before the listener hears anything.
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    // The start is announced before the send, so a result other than RESULT_SENT can still follow
    // it.
    m_listener.OnDeleteStarted();
    CReqFileDelete request(&m_endpoint);
    Address(request, location);
    // The state names the kind of reply awaited; the endpoint matches the acknowledgement against
    // it.
    return m_endpoint.SendRequest(request, STATE_DELETE);
}

CFileTransfer::ERequestResult CFileTransfer::Copy(const SFileLocation& source, const SFileLocation& destination)
{
    // Only the source is tested. destination.partition is neither compared nor sent, so the caller
    // must name a destination in the open partition.
    if (const ERequestResult refused = AdmitOpen(source.partition))
        return refused;
    CReqFileCopy request(&m_endpoint);
    // The order matters: exchanging the two arguments would turn source and destination round.
    Address(request, source, destination);
    return m_endpoint.SendRequest(request, STATE_COPY);
}

CFileTransfer::ERequestResult CFileTransfer::Move(const SFileLocation& source, const SFileLocation& destination)
{
    if (const ERequestResult refused = AdmitOpen(source.partition))
        return refused;
    CReqFileMove request(&m_endpoint);
    Address(request, source, destination);
    return m_endpoint.SendRequest(request, STATE_MOVE);
}

CFileTransfer::ERequestResult CFileTransfer::Swap(const SFileLocation& first, const SFileLocation& second)
{
    // As in Copy, the second partition goes untested; both locations must lie in the open one.
    if (const ERequestResult refused = AdmitOpen(first.partition))
        return refused;
    CReqFileSwap request(&m_endpoint);
    Address(request, first, second);
    return m_endpoint.SendRequest(request, STATE_SWAP);
}

CFileTransfer::ERequestResult CFileTransfer::Rename(const SFileLocation& location, const wxString& name)
{
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    CReqFileRename request(&m_endpoint);
    Address(request, location);
    // The field holds 127 bytes and a terminator, so a name of 130 bytes cannot arrive whole.
    ToNameField(request.m_name, name);
    return m_endpoint.SendRequest(request, STATE_RENAME);
}

CFileTransfer::ERequestResult CFileTransfer::Convert(const SFileLocation& location)
{
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    m_listener.OnConvertStarted();
    CReqFileConvert request(&m_endpoint);
    Address(request, location);
    return m_endpoint.SendRequest(request, STATE_CONVERT);
}

CFileTransfer::ERequestResult CFileTransfer::SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies)
{
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    CReqFileSetDependency request(&m_endpoint);
    Address(request, location);
    // A list the message does not accept ends here with RESULT_ERROR. SendRequest is not reached,
    // so no request is outstanding and no completion follows.
    if (!request.SetDependencies(dependencies))
        return RESULT_ERROR;
    return m_endpoint.SendRequest(request, STATE_SET_DEPENDENCY);
}

CFileTransfer::ERequestResult CFileTransfer::SetFocus(const SFileLocation& location)
{
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    CReqFileSetFocus request(&m_endpoint);
    Address(request, location);
    return m_endpoint.SendRequest(request, STATE_SET_FOCUS);
}

// The partition serves the admission test alone and is not written into the query. The location
// found comes back through OnGetFocusCompleted.
CFileTransfer::ERequestResult CFileTransfer::GetFocus(int partition)
{
    if (const ERequestResult refused = AdmitOpen(partition))
        return refused;
    CQryFileGetFocus request(&m_endpoint);
    return m_endpoint.SendRequest(request, STATE_GET_FOCUS);
}

CFileTransfer::ERequestResult CFileTransfer::SetCategory(const SFileLocation& location, int category)
{
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    CReqFileSetCategory request(&m_endpoint);
    Address(request, location);
    // The category goes out as given, with no range tested here.
    request.m_category = category;
    return m_endpoint.SendRequest(request, STATE_SET_CATEGORY);
}

} // namespace Orsk::Protocol::FileTransfer
