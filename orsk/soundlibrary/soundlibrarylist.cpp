#include <wx/datetime.h>
#include <wx/xml/xml.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/soundlibrary/cataloguewalk.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/listparser.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/soundnames.h"

namespace Orsk::SoundLibrary {

namespace {

// A fetched list that is not a list (an error page, an empty or cut body).
constexpr int kNotAList = -2;

// Seconds since 1970 of the file's last change; -1 when there is none.
std::int64_t ModificationSeconds(const wxString& path)
{
    if (!FileSystem::FileExists(path))
        return -1;
    const wxDateTime time = FileSystem::GetModificationTime(path);
    return time.IsValid() ? std::int64_t(time.GetTicks()) : -1;
}

int KindOfLibrary(const wxString& type)
{
    if (type == wxS("piano"))
        return CSoundNames::KIND_PIANO;
    if (type == wxS("sample"))
        return CSoundNames::KIND_SAMPLE;
    return -1;
}

} // namespace

int CSoundLibrary::FetchList(wxXmlDocument& document)
{
    // The cache is replaced only by a list: an error page, a cut body or a document the XML
    // loader refuses keeps it.
    const wxString fetched = m_listFile + wxS(".new");
    int result = DownloadFile(fetched, GetListAddress());
    if (result == TRANSFER_DONE && !LoadListDocument(fetched, document))
        result = kNotAList;
    if (result == TRANSFER_DONE && !FileSystem::MoveFile(fetched, m_listFile))
        result = TRANSFER_WRITE_ERROR;
    if (FileSystem::FileExists(fetched))
        FileSystem::RemoveFile(fetched);
    return result;
}

void CSoundLibrary::UpdateList(bool force)
{
    m_receivers.StatusText(wxS("Updating Sound Library..."), 0);
    const std::int64_t modified = ModificationSeconds(m_listFile);
    int result = -1;
    wxXmlDocument fetched;
    if (force || m_now() - modified > 0)
        result = FetchList(fetched);
    // A fetched list is read from the document its check loaded, not parsed a second time.
    ParseList(result == TRANSFER_DONE ? &fetched : nullptr);
    LearnLibraryNames();
    m_receivers.StatusText(result == 0 ? wxS("Sound Library Updated")
                                       : wxS("Using Cached Sound Library"), 0);
    m_receivers.LibraryUpdated();
}

void CSoundLibrary::ParseList(const wxXmlDocument* fetched)
{
    // Read into a copy and swap it in, so that queries never see half a catalogue and need
    // not wait for the reading.
    SListData data;
    {
        std::lock_guard lock(m_mutex);
        data.m_appUpdate = m_list.m_appUpdate;
        data.m_instrumentUpdates = m_list.m_instrumentUpdates;
    }
    wxArrayString messages;
    const EListReadResult read = fetched ? ReadListDocument(*fetched, data, messages)
                                         : ReadListFile(m_listFile, data, messages);
    if (read == LIST_PARSED) {
        std::lock_guard lock(m_mutex);
        m_list = std::move(data);
    }
    ShowParseMessages(messages);
}

void CSoundLibrary::ShowParseMessages(const wxArrayString& texts)
{
    // The same faults found again (the cached list read at start and once more after a
    // failed update) are not shown twice.
    {
        std::lock_guard lock(m_mutex);
        const bool shown = texts == m_lastParseMessages;
        m_lastParseMessages = texts;
        if (texts.empty() || shown)
            return;
    }
    std::vector<Prompt::SMessage> messages;
    for (const wxString& text : texts) {
        Prompt::SMessage message;
        message.text = text;
        message.caption = wxS("XML parsing error");
        message.buttons = Prompt::BUTTONS_OK;
        message.icon = Prompt::ICON_INFORMATION;
        messages.push_back(message);
    }
    Notify(messages);
}

void CSoundLibrary::LearnLibraryNames()
{
    CSoundNames& names = CSoundNames::Get();
    std::lock_guard lock(m_mutex);
    VisitFiles(m_list.m_libraries, [&](const SLibrary& library, const SLibraryBank&,
                                       const SLibraryItem&, const SLibraryFile& file) {
        const int kind = KindOfLibrary(library.m_type);
        if (kind >= 0)
            names.Learn(kind, StripLibraryExtension(FileNameFromUrl(file.m_url)));
        return false;
    });
}

wxString CSoundLibrary::GetListDateTime() const
{
    std::lock_guard lock(m_mutex);
    return m_list.m_listDate;
}

SUpdateInfo CSoundLibrary::GetAppUpdateInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_list.m_appUpdate;
}

} // namespace Orsk::SoundLibrary
