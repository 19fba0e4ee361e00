#pragma once

#include <wx/string.h>

namespace programConverter {

// The name under which a bundle converted without its sounds lists a dependency that the
// sound library identified as identifiedName, whose file lies at url: the library file's
// name and extension in the dependency's folder. The dependency keeps its own name when
// there is no address, the address has no extension, or the new name would not stay below
// the archive's root.
wxString LibraryDependencyName(const wxString& dependency, const wxString& identifiedName,
                               const wxString& url);

} // namespace programConverter
