#pragma once

#include "tavik/protocol/filetransfer/filemessages.h"

namespace Orsk::Protocol::FileTransfer {

class CFile;
class CPartitionTable;

// Takes into file what a file-information reply says of a file of the open partition: its
// place, name, CRC (where the partition's are valid), size, type, time, version, category
// and status.
void FillFromFileInfo(CFile& file, const Tavik::Protocol::FileTransfer::CRpyFileInfo& reply,
                      const CPartitionTable& partitions);

} // namespace Orsk::Protocol::FileTransfer
