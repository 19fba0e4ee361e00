#pragma once

#include <cstdint>

#include <wx/string.h>

// The size of a large download as the confirmation boxes show it: whole kB, MB (thousands of
// kB) or GB, always rounded up by one unit so that the text never promises less than is
// needed ("1 kB" for nothing, "2 MB" for 1,048,576 bytes).
wxString FormatDownloadSize(std::int64_t bytes);
