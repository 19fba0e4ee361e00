// A program that does nothing but load the toolkit's base library, which the sample codec
// links, and use it once: the least a whole encode or decode of ours can cost, for
// bench/compare_flac.sh to print beside the whole runs.
#include <wx/string.h>

int main(int argc, char**)
{
    const wxString used = wxString::Format("%d", argc);
    return used.empty() ? 1 : 0;
}
