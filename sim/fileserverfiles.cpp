// The file-transfer server's requests that create, carry and organise files.
#include "sim/fileserver.h"

#include <cstdint>

#include "sim/contentdependencies.h"

namespace Sim {

using namespace Tavik::Protocol::FileTransfer;

namespace {

// Copies the requested place into the reply. The handlers that use it do so before Gate, so that a
// refusal still names the file it is about.
template <class TRequest, class TReply>
void EchoPlace(TReply& reply, const TRequest& request)
{
    reply.m_bank = request.m_bank;
    reply.m_location = request.m_location;
}

} // namespace

// The reply starts with the place asked for and takes the place actually used only when Create
// succeeds. The two can differ, so the other side has to go by the reply.
void CFileServer::OnMessage(CReqFileCreate& request)
{
    CAckFileCreate reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    SFileKey placed;
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = m_placement.Create(m_partition, request, placed);
    if (reply.m_status == STATUS_SUCCESS) {
        reply.m_bank = placed.bank;
        reply.m_location = placed.location;
    }
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileWrite& request)
{
    CAckFileWrite reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    // Blocks are not acknowledged one by one: the one reply comes when the whole file is in,
    // or for the first block refused.
    bool answer = false;
    // Each branch sets answer. A block that Gate turns away still goes to Refuse, which decides
    // whether this refusal is the one to be answered; otherwise every block of a refused file
    // would bring its own reply.
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = m_blocks.Write(request, answer);
    else
        answer = m_blocks.Refuse({request.m_bank, request.m_location});
    if (answer)
        Reply(reply);
}

void CFileServer::OnMessage(CReqFileClose& request)
{
    CAckFileClose reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = m_blocks.Close({request.m_bank, request.m_location});
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileOpen& request)
{
    CAckFileOpen reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SFileKey key{request.m_bank, request.m_location};
    // One file may be open at a time, so this looks for any open file, not just the requested one.
    // It comes before the lookup: while a file is open, a request for a missing one is answered as
    // already open, not as not found.
    if (reply.m_status == STATUS_SUCCESS && m_blocks.IsOpen())
        reply.m_status = STATUS_FFS_FILE_IS_ALREADY_OPEN;
    if (reply.m_status == STATUS_SUCCESS && !m_content.Find(m_partition, key))
        reply.m_status = STATUS_NOT_FOUND;
    if (reply.m_status == STATUS_SUCCESS)
        m_blocks.Open(m_partition, key);
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileRead& request)
{
    CAckFileRead reply(this);
    EchoPlace(reply, request);
    reply.m_offset = request.m_offset;
    reply.m_status = Gate(request, GATE_PARTITION);
    // The block goes out straight from the stored file, unless a fault misstates its length.
    Bytes misstatedBlock;
    // Read may leave the reply referring to bytes in misstatedBlock instead of the stored file, so
    // that buffer has to live until Reply has sent them.
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = m_blocks.Read(request, reply, misstatedBlock);
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileDelete& request)
{
    CAckFileDelete reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SFileKey key{request.m_bank, request.m_location};
    if (reply.m_status == STATUS_SUCCESS && !m_content.Find(m_partition, key))
        reply.m_status = STATUS_NOT_FOUND;
    // Only the file being deleted matters here: another open file does not stop the delete.
    if (reply.m_status == STATUS_SUCCESS && m_blocks.IsOpen(key))
        reply.m_status = STATUS_FFS_FILE_IS_ALREADY_OPEN;
    // A scripted success is an instrument that says it deleted the file and kept it.
    if (reply.m_status == STATUS_SUCCESS && !m_scripted)
        m_content.Remove(m_partition, key);
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileCopy& request)
{
    CAckFileCopy reply(this);
    EchoPlace(reply, request);
    SFileKey target{request.m_targetBank, request.m_targetLocation};
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = m_placement.CopyOrMove(m_partition, {request.m_bank, request.m_location}, target, false);
    // The target is read back after the call, so the reply carries the place CopyOrMove left in
    // it. When Gate refuses, CopyOrMove is not called and the requested target goes back
    // unchanged.
    reply.m_targetBank = target.bank;
    reply.m_targetLocation = target.location;
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileMove& request)
{
    CAckFileMove reply(this);
    EchoPlace(reply, request);
    SFileKey target{request.m_targetBank, request.m_targetLocation};
    reply.m_status = Gate(request, GATE_PARTITION);
    // The last argument is what makes this a move; the copy passes false.
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = m_placement.CopyOrMove(m_partition, {request.m_bank, request.m_location}, target, true);
    reply.m_targetBank = target.bank;
    reply.m_targetLocation = target.location;
    Reply(reply);
}

// No place is echoed into this reply, and both keys are passed as temporaries, so only the status
// comes back from the swap.
void CFileServer::OnMessage(CReqFileSwap& request)
{
    CAckFileSwap reply(this);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = m_placement.Swap(m_partition, {request.m_bank, request.m_location},
                                          {request.m_targetBank, request.m_targetLocation});
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileRename& request)
{
    CAckFileRename reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = m_placement.Rename(m_partition, {request.m_bank, request.m_location}, request.m_name);
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileSetCategory& request)
{
    CAckFileSetCategory reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SFileKey key{request.m_bank, request.m_location};
    if (reply.m_status == STATUS_SUCCESS && !m_content.Find(m_partition, key))
        reply.m_status = STATUS_NOT_FOUND;
    // Narrower than a check for an open file: one that is open but not being written can still
    // change category.
    if (reply.m_status == STATUS_SUCCESS && m_blocks.IsBeingWritten(key))
        reply.m_status = STATUS_FFS_FILE_IS_ALREADY_OPEN;
    // The edit goes through Change, not straight to the file, so that the content can report it
    // and a change notice can follow.
    if (reply.m_status == STATUS_SUCCESS)
        m_content.Change(m_partition, key, [&](SStoredFile& file) { file.category = request.m_category; });
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileSetDependency& request)
{
    CAckFileSetDependency reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SFileKey key{request.m_bank, request.m_location};
    // Comes before the lookup, so a partition without dependencies answers not supported even for
    // a file that does not exist.
    if (reply.m_status == STATUS_SUCCESS && !m_content.Layout(m_partition).Flag(SPartitionProfile::FLAG_DEPENDENCIES))
        reply.m_status = STATUS_NOT_SUPPORTED;
    if (reply.m_status == STATUS_SUCCESS && !m_content.Find(m_partition, key))
        reply.m_status = STATUS_NOT_FOUND;
    if (reply.m_status == STATUS_SUCCESS && !m_scripted)
        m_content.Change(m_partition, key, [&](SStoredFile& file) {
            // The whole list is replaced, not merged, and it is stored even when the data is
            // incomplete or is not rewritten. After a rewrite the size is taken again, because
            // names of another length can change the length of the data.
            file.dependencies = request.GetDependencies();
            // The program's data names its sounds too: a program fetched after the relink and
            // written to another instrument must play the new sounds, not the old.
            if (file.IsComplete() && ReplaceDependenciesInData(file.data, file.dependencies))
                file.size = static_cast<uint32_t>(file.data.size());
        });
    Reply(reply);
}

// A conversion brings a file to the format the instrument's OS expects: a file of an older
// format version than the partition's converted one takes that version (its bytes stay as
// they are); any other file is only checked and reported changed.
void CFileServer::OnMessage(CReqFileConvert& request)
{
    CAckFileConvert reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SFileKey key{request.m_bank, request.m_location};
    // The pointer is null both after a refusal by Gate and for a missing file. The next test tells
    // them apart by the status, so that Gate's answer is not overwritten with not found.
    const SStoredFile* file = reply.m_status == STATUS_SUCCESS ? m_content.Find(m_partition, key) : nullptr;
    if (reply.m_status == STATUS_SUCCESS && !file)
        reply.m_status = STATUS_NOT_FOUND;
    else if (file && !file->IsComplete())
        reply.m_status = STATUS_FILE_ERROR;
    const uint32_t converted = m_content.Layout(m_partition).convertedVersion;
    if (reply.m_status == STATUS_SUCCESS && !m_scripted)
        m_content.Change(m_partition, key, [&](SStoredFile& stored) {
            // Versions only go up: with a converted version of 3, a file at 2 becomes 3, and files
            // at 3 or 5 keep theirs.
            if (stored.fileVersion < converted)
                stored.fileVersion = converted;
        });
    Reply(reply);
}

} // namespace Sim
