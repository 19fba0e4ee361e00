#pragma once

#include <wx/string.h>

#include "orsk/protocol/filetransfer/ifiletransferclient.h"

namespace Orsk::FileManager {

// Why the client did not send a request, in the user's words: the reason that fills the
// "Unable to execute ...: %s" texts the window shows.
wxString RefusalReason(Protocol::FileTransfer::IFileTransferClient::ERequestResult result);

} // namespace Orsk::FileManager
