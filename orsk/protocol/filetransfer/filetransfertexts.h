#pragma once

#include <cstdint>

#include <wx/string.h>

#include "tavik/protocol/filetransfer/filetransferdefs.h"

// The texts the client's flows share; only the client's own sources see them.
namespace Orsk::Protocol::FileTransfer {

inline const char* const kSuccess = "Success";
// A follow-up message of a running request that the port did not take.
inline const char* const kSendFailed = "Unable to send to synth";
// The port could not carry a request or its reply (the cable went, the device failed).
inline const char* const kLinkFailed = "The USB connection to the instrument failed";

// A failure text for the user: what the instrument could not do, then the reason its
// status gives ("The instrument could not move the file: File exists").
wxString StatusFailure(const char* what, int32_t status);

// A name as the instrument stores it: 8-bit text, at most 127 bytes and the terminator in
// the field's 128.
void ToNameField(char (&field)[Tavik::Protocol::FileTransfer::kTextSize], const wxString& name);
// A name as the instrument sent it, up to its terminator or the field's end.
wxString FromNameField(const char (&field)[Tavik::Protocol::FileTransfer::kTextSize]);

} // namespace Orsk::Protocol::FileTransfer
