/*
 * Keeps the sound-library list on disk and feeds it to the catalogue. Fetch leaves the loaded
 * document with its caller, who can pass it to Read and so spare a second load; without one, Read
 * parses the copy.
 */
#include "orsk/soundlibrary/listcache.h"

#include <wx/datetime.h>
#include <wx/xml/xml.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/soundlibrary/catalogue.h"
#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/listparser.h"

namespace Orsk::SoundLibrary {

CListCache::CListCache(const wxString& path, CCatalogue& catalogue)
    : m_path(path), m_catalogue(catalogue)
{
}

std::int64_t CListCache::GetModified() const
{
    if (!FileSystem::FileExists(m_path))
        return -1;
    const wxDateTime time = FileSystem::GetModificationTime(m_path);
    return time.IsValid() ? std::int64_t(time.GetTicks()) : -1;
}

bool CListCache::Fetch(const Download& download, wxXmlDocument& document)
{
    const wxString fetched = m_path + wxS(".new");
    // The short circuit fixes the order: the move comes last, so only a file that has loaded as a
    // list can touch the copy. If just the move fails, the result is false although document
    // already holds the list.
    const bool stored = download(fetched, GetListAddress()).IsDone() && LoadListDocument(fetched, document) &&
                        FileSystem::MoveFile(fetched, m_path);
    if (FileSystem::FileExists(fetched))
        FileSystem::RemoveFile(fetched);
    return stored;
}

std::vector<Prompt::SMessage> CListCache::Read(const wxXmlDocument* fetched)
{
    // Read into a copy and swap it in, so that queries never see half a catalogue and need
    // not wait for the reading.
    SListData data = m_catalogue.StartReading();
    wxArrayString faults;
    const EListReadResult read = fetched ? ReadListDocument(*fetched, data, faults)
                                         : ReadListFile(m_path, data, faults);
    if (read == LIST_PARSED)
        m_catalogue.Replace(std::move(data));

    {
        // Compares the whole array, in order: one new fault shows them all again. A reading
        // without faults stores an empty array, so the same faults are shown anew if they come
        // back later.
        std::lock_guard lock(m_mutex);
        const bool shown = faults == m_lastFaults;
        m_lastFaults = faults;
        if (shown)
            return {};
    }
    std::vector<Prompt::SMessage> messages;
    for (const wxString& text : faults) {
        Prompt::SMessage message;
        message.text = text;
        message.caption = wxS("XML parsing error");
        message.buttons = Prompt::BUTTONS_OK;
        message.icon = Prompt::ICON_INFORMATION;
        messages.push_back(message);
    }
    return messages;
}

} // namespace Orsk::SoundLibrary
