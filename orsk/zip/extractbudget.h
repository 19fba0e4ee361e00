#pragma once

#include <cstdint>
#include <wx/string.h>

#include "orsk/zip/zipentry.h"

// What an extraction may write, judged from the archive's directory before anything is written:
// a small archive must not be able to fill the disk.
namespace Orsk::Zip {

// An entry may declare up to this many bytes whatever its compressed size: small files
// compress without bound (a run of zeros) and are harmless.
constexpr std::uint64_t kExpansionAllowance = std::uint64_t(1) << 20;
// Beyond the allowance an entry may declare at most this many times its compressed size.
// Deflate gets near 1:1000 only on runs of one byte; real files stay far below 1:200.
constexpr std::uint64_t kMaxExpansion = 200;

// Whether the entry declares more than the allowance and more than kMaxExpansion times its
// compressed size.
bool ExpandsTooMuch(const SZipEntry& entry);

// The bytes free to the user on the file system that holds folder (or would hold it: the
// nearest existing folder above it is asked); the largest value when it cannot be told.
std::uint64_t FreeSpaceAt(const wxString& folder);

} // namespace Orsk::Zip
