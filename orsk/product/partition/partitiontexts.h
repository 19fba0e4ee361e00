#pragma once

#include <cstdint>

#include <wx/string.h>

// The texts the file lists show for a file's raw values. The partition descriptions format
// through these; all are pure text functions.
namespace Orsk::Product {

// 510 gives "5.1", 500 "5.0", 512 "5.12", 99 "99"; 0xFFFFFFFF (no version) an empty text.
wxString FormatVersionText(uint32_t version);

// "4095 B", "4 KB" (rounded as C's printf rounds: 4608 bytes are "4 KB", 5632 "6 KB"),
// and from 1,000,000 bytes on mebibytes with one decimal: "1.0 MB".
wxString FormatSizeText(uint32_t bytes);

// Cuts a trailing version such as 5.1 or 5.12 from a sound's name, leaving the blank
// before it: "Concert 5.1" gives "Concert ". Names without such a version stay as they are.
wxString StripVersion(const wxString& text);

// How the sample-library partitions show a sample's name and the info column derived
// from it. Mode 0 is that of the first sample formats, mode 1 that of formats 3 and 4.
enum ESampleNameMode { SAMPLE_NAMES_V1 = 0, SAMPLE_NAMES_V3 = 1 };
wxString FormatSampleName(const wxString& name, ESampleNameMode mode);
wxString FormatSampleInfo(const wxString& name, ESampleNameMode mode);

// A sample's sound category code (category << 16 | sub-category) as "Ensemble Strings",
// or the category's name alone; code 0 and codes of unknown categories give an empty text.
wxString FormatSoundCategory(uint32_t code);

} // namespace Orsk::Product
