#pragma once

#include <vector>

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::View {

class CFileListModel;
class CItem;

// Finding the rows a file list shows for instrument locations. A row is matched by bank and
// location; the partition is not compared, as a list shows one partition only.

// The first row in display order with that bank and location; -1 when none.
long FindRow(const CFileListModel& model, const Protocol::FileTransfer::SFileLocation& where);
// The row of the location in row (null when the list has none); whether there is one.
bool FindRowItem(const CFileListModel& model, const Protocol::FileTransfer::SFileLocation& where, CItem*& row);
// The row of each location found, in the locations' order; in time linear in the rows and
// the locations.
std::vector<long> FindRows(const CFileListModel& model,
                           const std::vector<Protocol::FileTransfer::SFileLocation>& locations);
// Whether the location shows the first row of a file of several locations, or one of its
// continuation rows.
bool IsMultiLocationHeadAt(const CFileListModel& model, const Protocol::FileTransfer::SFileLocation& where);
bool IsContinuationAt(const CFileListModel& model, const Protocol::FileTransfer::SFileLocation& where);

} // namespace Orsk::FileManager::View
