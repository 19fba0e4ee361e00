/*
 * Supplies the wording for command results and queue operations, and chooses between a general
 * reason and a more detailed message. The two tables are indexed by enum value, and numbers
 * outside them get a fixed text.
 */
#include <array>

#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/icommand.h"

namespace Orsk::FileManager {

wxString ICommand::ResultText(EResult result)
{
    // The size follows the enum, so one text too many does not compile, while a missing one would
    // leave a null pointer at the end.
    static const std::array<const char*, RESULT_NOT_IMPLEMENTED + 1> kTexts = {
        "Success",
        "Instrument is not ready",
        "Instrument is up to date",
        "Cancelled by user",
        "Generic error",
        "Input argument error",
        "File already exists",
        "Unable to access local file",
        "File has invalid checksum",
        "File has unsupported version",
        "Unable to access local folder",
        "File is not of the required type",
        "File operations over several partitions not permitted",
        "File system is too small for files",
        "Bank is too small for files",
        "File system is full",
        "Partition is not registered",
        "Partition list is full",
        "Operation is not allowed",
        "Instrument is not connected",
        "Operation is not supported",
    };
    if (result < 0 || static_cast<size_t>(result) >= kTexts.size())
        return wxS("Unknown error");
    return wxString::FromAscii(kTexts[static_cast<size_t>(result)]);
}

wxString ICommand::BoxText(const wxString& detail, const wxString& reason)
{
    // The placeholder detail gives way to the reason, but is still shown when there is no reason
    // either.
    const bool told = !detail.empty() && !detail.StartsWith(wxS("No detailed error"));
    return told || reason.empty() ? detail : reason;
}

wxString ICommand::StatusReason(EResult result, const wxString& detail)
{
    const wxString reason = ResultText(result);
    // Only these two general results take their wording from the detail; the others already say
    // enough.
    if (result != RESULT_ARGUMENT_ERROR && result != RESULT_GENERIC_ERROR)
        return reason;
    if (detail.StartsWith(wxS("No detailed error")))
        return reason;
    // Only the heading line is kept, without its colon: "Cannot read:" followed by a list of files
    // becomes "Cannot read".
    wxString first = detail.BeforeFirst('\n');
    first.Trim();
    if (first.EndsWith(wxS(":")))
        first.RemoveLast();
    return first.empty() ? reason : first;
}

wxString GetOperationName(EFileOperation operation)
{
    // Positions are operation numbers. The null entries hold 11 and 12, which have no name, so
    // that "Get dependency" stays at 13.
    static const std::array<const char*, 20> kNames = {
        "Begin", "End", "Download", "Upload", "Upload (cached)", "Delete", "Swap",
        "Move", "Rename", "Clean", "Format", nullptr, nullptr, "Get dependency",
        "Set dependency", "Select", "Get Selected", "Set category", "Copy", "Convert",
    };
    if (operation < 0 || static_cast<size_t>(operation) >= kNames.size() || !kNames[static_cast<size_t>(operation)])
        return wxS("Unknown command");
    return wxString::FromAscii(kNames[static_cast<size_t>(operation)]);
}

} // namespace Orsk::FileManager
