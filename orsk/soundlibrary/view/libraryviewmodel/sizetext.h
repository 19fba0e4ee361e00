#pragma once

#include <cstdint>
#include <wx/string.h>

namespace Orsk::SoundLibrary::View {

// The size of a library file in the list: whole kB, or whole MB above 1024 kB.
wxString FormatSize(std::int64_t bytes);

// The amount a download of unknown size has received: whole kB up to 1000 kB, above that MB
// of 1,024,000 bytes with one decimal.
wxString FormatProgressSize(std::int64_t bytes);

// The size column of the downloads pane: the total, else (negative total) the bytes done,
// else "???"; in B, in kB above 1024 B, in MB from 1025 kB on.
wxString FormatDownloadSize(std::int64_t total, std::int64_t done);

// The whole percent of done in total, truncated; 0 when total is not above 0.
int PercentOf(std::int64_t done, std::int64_t total);

} // namespace Orsk::SoundLibrary::View
