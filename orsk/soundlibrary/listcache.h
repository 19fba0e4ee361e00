#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/prompt/smessage.h"
#include "orsk/soundlibrary/fetchresult.h"

class wxXmlDocument;

namespace Orsk::SoundLibrary {

class CCatalogue;

// The cached copy of the sound-library list, a file in the user's data folder, and its
// reading into the catalogue. The copy is replaced only by a fetched document that is a
// list: an error page, a cut body or a document the XML loader refuses keeps it.
class CListCache {
public:
    // Fetches url into destination.
    using Download = std::function<SFetchResult(const wxString& destination, const wxString& url)>;

    CListCache(const wxString& path, CCatalogue& catalogue);
    CListCache(const CListCache&) = delete;
    CListCache& operator=(const CListCache&) = delete;

    const wxString& GetPath() const { return m_path; }
    // Seconds since 1970 of the copy's last change; -1 when there is none.
    std::int64_t GetModified() const;
    // Fetches the list from its address into the copy through a file beside it; document
    // then holds it. False, with the copy kept, when the download failed, the fetched file
    // is no list (an error page, an empty or cut body) or it cannot replace the copy.
    bool Fetch(const Download& download, wxXmlDocument& document);
    // Reads the fetched document, or else the copy, into the catalogue, which a list that
    // cannot be read leaves as it was. The faults found, as messages for the user: none when
    // they are those of the last reading (the copy read at start and again after a failed
    // update), which were shown then.
    std::vector<Prompt::SMessage> Read(const wxXmlDocument* fetched = nullptr);

private:
    wxString m_path;
    CCatalogue& m_catalogue;
    std::mutex m_mutex;
    wxArrayString m_lastFaults;
};

} // namespace Orsk::SoundLibrary
