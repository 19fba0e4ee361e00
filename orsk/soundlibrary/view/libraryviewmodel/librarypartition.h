#pragma once

#include <wx/string.h>

namespace Orsk::SoundLibrary::View {

// The two partitions whose contents the online library offers.
inline constexpr const char* kPianoPartition = "Piano";
inline constexpr const char* kSamplePartition = "Samp Lib";

// The library type that fills a partition: "sample" for the sample partition, "piano" for
// the piano one, any other partition's own name.
wxString LibraryNameForPartition(const wxString& partitionName);

// Whether the library offers files for that partition.
bool IsLibraryPartition(const wxString& partitionName);

} // namespace Orsk::SoundLibrary::View
