/*
 * Maps partition names to library types by exact comparison, so a name in other letter case is no
 * library partition and is returned unchanged.
 */
#include "orsk/soundlibrary/view/libraryviewmodel/librarypartition.h"

namespace Orsk::SoundLibrary::View {

wxString LibraryNameForPartition(const wxString& partitionName)
{
    if (partitionName == kSamplePartition)
        return "sample";
    if (partitionName == kPianoPartition)
        return "piano";
    return partitionName;
}

bool IsLibraryPartition(const wxString& partitionName)
{
    return partitionName == kPianoPartition || partitionName == kSamplePartition;
}

} // namespace Orsk::SoundLibrary::View
