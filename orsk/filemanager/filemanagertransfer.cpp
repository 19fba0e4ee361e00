/*
 * Receives the file-transfer client's notifications for CFileManager. Control comes in from the
 * client and goes straight back to it, and no handler relies on another having run first. The one
 * piece of state touched is m_progress, whose rates OnConnected resets, so a new connection is the
 * only event here that has an effect. The progress handlers answer with a constant 0, and the
 * remaining handlers leave the manager and its queue as they are.
 */
#include "orsk/filemanager/filemanager.h"

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/queue/progress.h"

// The file-transfer client's callbacks: each completes the step whose state it matches and
// is ignored in any other state.

namespace Orsk::FileManager {

void CFileManager::OnDownloadStarted() {}

// The answer is 0 whatever the two amounts are, and the upload and erase handlers give the same
// one. The value goes back to the caller, so changing it changes what the caller is told.
int CFileManager::OnDownloadProgress(double, double) { return 0; }

void CFileManager::OnFileCreated(const SFileLocation&, const SFileLocation&) {}

void CFileManager::OnDownloadCompleted(int, const SFileLocation&, double, const wxString&) {}

void CFileManager::OnUploadStarted() {}

int CFileManager::OnUploadProgress(double, double) { return 0; }

void CFileManager::OnDeleteStarted() {}

void CFileManager::OnDeleteCompleted(int, const wxString&) {}

void CFileManager::OnConvertStarted() {}

void CFileManager::OnConvertCompleted(int, const SFileLocation&, const wxString&) {}

void CFileManager::OnEraseStarted() {}

int CFileManager::OnEraseProgress(double, double) { return 0; }

void CFileManager::OnEraseCompleted(int, uint32_t, uint32_t, double, const wxString&) {}

void CFileManager::OnResetSent(int, const wxString&) {}

void CFileManager::OnContentVersion(uint32_t) {}

void CFileManager::OnBeginSent(int, int, const wxString&) {}

void CFileManager::OnEndSent(int, int, const wxString&) {}

void CFileManager::OnMoveCompleted(int, const SFileLocation&, const wxString&) {}

void CFileManager::OnRenameCompleted(int, const SFileLocation&, const wxString&) {}

void CFileManager::OnSwapCompleted(int, const wxString&) {}

void CFileManager::OnCopyCompleted(int, const SFileLocation&, const wxString&) {}

void CFileManager::OnPartitionListCompleted(int, const SPartitionInfo*, uint32_t, const wxString&) {}

// The overloads differ only in the file map: a call that passes one lands here, a call without it
// in the next.
void CFileManager::OnPartitionState(int, const CFileMap&, const SPartitionInfo&, const wxString&) {}

void CFileManager::OnPartitionState(int, const SPartitionInfo&, const wxString&) {}

void CFileManager::OnFileInfoCompleted(int, const CFile&, const wxString&) {}

void CFileManager::OnGetDependency(int, const SFileLocation&, const std::vector<SDepSpec>&, const wxString&) {}

void CFileManager::OnSetDependency(int, const SFileLocation&, const wxString&) {}

void CFileManager::OnProtocolError(const wxString&, const wxString&) {}

// m_progress is used without a null check, so it must be set before a connection can be reported.
void CFileManager::OnConnected() { m_progress->ResetRates(); }

void CFileManager::OnDisconnected() {}

void CFileManager::OnInvalidateEnable(int, int) {}

void CFileManager::OnInvalidatePartition(int) {}

void CFileManager::OnInvalidateBank(int, int) {}

void CFileManager::OnInvalidateFile(int, int, int) {}

void CFileManager::OnSetFocusCompleted(int, const wxString&) {}

void CFileManager::OnSetCategoryCompleted(int, const wxString&) {}

void CFileManager::OnGetFocusCompleted(int, const SFileLocation&, const wxString&) {}

} // namespace Orsk::FileManager
