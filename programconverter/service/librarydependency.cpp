/*
 * Builds a dependency's library name from three parts: the dependency's folder, the identified
 * name, and the extension at the end of the address.
 */
#include "programconverter/service/librarydependency.h"

#include <wx/filename.h>

#include "orsk/filemanager/feature/backupmeta/bundlemetadata.h"

namespace programConverter {

wxString LibraryDependencyName(const wxString& dependency, const wxString& identifiedName,
                               const wxString& url)
{
    wxString address = url;
    if (address.EndsWith("/"))
        address.RemoveLast();
    // An address ending in "/lib/New 2.ogg" gives "ogg"; with dependency "a/old.wav" and
    // identified name "New" the result is "a/New.ogg" where the separator is a slash.
    const wxString fileName = address.AfterLast('/');
    const int dot = fileName.Find('.', true);
    if (identifiedName.empty() || dot == wxNOT_FOUND || static_cast<size_t>(dot) + 1 == fileName.length())
        return dependency;
    const wxString extension = fileName.Mid(static_cast<size_t>(dot) + 1);

    const wxString separator(wxFileName::GetPathSeparator());
    const int cut = dependency.Find(wxFileName::GetPathSeparator(), true);
    const wxString folder = cut == wxNOT_FOUND ? wxString() : dependency.Left(static_cast<size_t>(cut));
    const wxString renamed = (folder.empty() ? wxString() : folder + separator) + identifiedName + "." + extension;

    // The check gets forward slashes; the returned name keeps the platform's separator.
    wxString archivePath = renamed;
    archivePath.Replace(separator, "/");
    return Orsk::FileManager::Feature::CBundleMetaData::IsSafeArchivePath(archivePath) ? renamed : dependency;
}

} // namespace programConverter
