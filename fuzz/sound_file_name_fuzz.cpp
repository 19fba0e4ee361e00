// Any text as a sound file name through the name parser, read as UTF-8 or as Latin-1 by the
// first byte, split with and without its extension. The parts must keep their rules, and a
// name given another minor version must parse back to that version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/abortonassert.h"
#include "orsk/soundlibrary/soundfilename.h"

namespace {

using Orsk::SoundLibrary::SSoundFileName;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckParts(const SSoundFileName& parsed)
{
    Check(!parsed.m_base.EndsWith(wxS(" ")));
    Check(parsed.m_base.Find('/') == wxNOT_FOUND);
    Check(parsed.m_size.empty() || parsed.m_size == wxS("sml") || parsed.m_size == wxS("med")
          || parsed.m_size == wxS("lrg") || parsed.m_size == wxS("xl") || parsed.m_size == wxS("xxl"));
    if (parsed.m_version.empty()) {
        Check(parsed.m_major == -1 && parsed.m_minor == -1 && parsed.GetVersionCode() == -1);
    } else {
        Check(parsed.m_major >= 0 && parsed.m_minor >= 0 && parsed.GetVersionCode() >= 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AbortOnToolkitAssert();
    if (size == 0)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const wxString name =
        data[0] & 1 ? wxString::From8BitData(text, size - 1) : wxString::FromUTF8(text, size - 1);

    SSoundFileName parsed;
    parsed.Parse(name, true);
    CheckParts(parsed);
    parsed.Parse(name, false);
    CheckParts(parsed);

    const int minor = data[0] >> 1;
    const wxString renamed = Orsk::SoundLibrary::NameForMinorVersion(name, minor);
    if (parsed.m_version.empty()) {
        Check(renamed == name);
        return 0;
    }
    SSoundFileName again;
    again.Parse(renamed, false);
    Check(again.m_minor == minor && again.m_major == parsed.m_major && again.m_base == parsed.m_base
          && again.m_size == parsed.m_size);
    return 0;
}
