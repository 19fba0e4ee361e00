#pragma once

#include <wx/string.h>

#include "programconverter/report/reportentry.h"

namespace programConverter {

// Results of ConvertProgram.
enum EConvertResult : int {
    CONVERT_OK = 0,                     // converted and written
    CONVERT_VERSION_NOT_SUPPORTED = 3,  // the source's format version is not one it converts
    CONVERT_CORRUPTED = 4,              // the source's header or checksum is wrong
    CONVERT_FAILED = 5,                 // anything else; nothing written
};

// Converts one program file into a program of another model or of the current format of its
// own, chosen by the two extensions (exactly four characters, compared case-sensitively):
// "ub3f" to "ub3f" or "ub4p", "uo2p" to "uo2p" or "ul6p", "ul5p" to "ul6p". The report entry
// receives the sections, messages and overall severity; a program with minor issues
// (severity 1) is written, one that failed is not. No pair for the extensions sets the
// entry's severity to 5.
//
// inBundle: set for a program inside a bundle, whose samples are looked up in the sound
// library. Never throws.
int ConvertProgram(const wxString& targetPath, const wxString& sourcePath, SReportEntry& report, bool inBundle);

// The text after the last "." of the path's file name; empty when the name has none.
wxString GetExtension(const wxString& path);

} // namespace programConverter
