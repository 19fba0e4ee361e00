#pragma once

#include <functional>
#include <vector>

#include "orsk/soundlibrary/libraryrecords.h"

namespace Orsk::SoundLibrary {

// Called for every file of the catalogue in list order; returning true stops the walk.
using FileVisitor = std::function<bool(const SLibrary&, const SLibraryBank&, const SLibraryItem&,
                                       const SLibraryFile&)>;

// Whether a visit stopped the walk.
bool VisitFiles(const std::vector<SLibrary>& libraries, const FileVisitor& visit);

} // namespace Orsk::SoundLibrary
