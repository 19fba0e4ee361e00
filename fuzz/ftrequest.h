#pragma once

#include <cstdint>
#include <vector>

#include "fuzz/fuzzport.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tests/support/memorystreams.h"

namespace Sorvel::Fuzz {

// Partition 0 opened, as the instrument would acknowledge it, so that every request that
// works on the open partition can be waiting.
inline void OpenPartition(CFuzzPort& port, Orsk::Protocol::FileTransfer::CFileTransfer& client)
{
    client.Begin(0);
    Tavik::Protocol::FileTransfer::CAckBegin ack(&client.Endpoint());
    ack.m_status = 0;
    ack.m_partition = 0;
    std::vector<uint8_t> frame(64);
    Tavik::CBitStreamO out(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    frame.resize(ack.Write(out));
    Tavik::CBitStreamI in(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    port.Receive(in);
}

// Starts one of the file-transfer client's requests on partition 0, by choice, so that a
// fuzzed reply finds a request waiting for it.
inline void StartRequest(Orsk::Protocol::FileTransfer::CFileTransfer& client, unsigned choice,
                         Sorvel::Test::CMemoryInput& input, Sorvel::Test::CMemoryOutput& output,
                         Orsk::Protocol::FileTransfer::CFile& file)
{
    using Orsk::Protocol::FileTransfer::SFileLocation;
    const SFileLocation at(0, 0, 0);
    switch (choice % 16) {
    case 0: client.QueryPartitionList(); break;
    case 1: client.QueryPartitionStateAndFileList(0); break;
    case 2: client.GetFileInfo(at); break;
    case 3: client.GetDependency(at); break;
    case 4: client.Download(file, input); break;
    case 5: client.Upload(at, file, output); break;
    case 6: client.EraseBlock(0, 4); break;
    case 7: client.EraseAll(0); break;
    case 8: client.Delete(at); break;
    case 9: client.Copy(at, {0, 1, 1}); break;
    case 10: client.Move(at, {0, 1, 1}); break;
    case 11: client.Swap(at, {0, 1, 1}); break;
    case 12: client.Rename(at, "Fuzz"); break;
    case 13: client.Convert(at); break;
    case 14: client.GetFocus(0); break;
    default: client.Reset(); break;
    }
}

} // namespace Sorvel::Fuzz
