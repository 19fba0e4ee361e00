/*
 * Writes files in older formats into a scratch folder: a sample through the shared sample writer,
 * and a program saved from an image, optionally damaged.
 */
#include "tests/orsk/filemanager/view/fileview/oldsample.h"

#include <wx/ffile.h>

#include "programconverter/definitions/brallo3.h"
#include "programconverter/image/programimage.h"
#include "tests/orsk/codec/samplefiles.h"

namespace Sorvel::Test {

Orsk::FileManager::CLocalFilePtr WriteOlderSample(const CScratchFolder& folder, const wxString& name)
{
    return WriteSample(folder, name, Orsk::Codec::SCodecFormat(3, 0, 2, 12));
}

wxString WriteOlderProgram(const CScratchFolder& folder, const wxString& name, bool corrupted)
{
    programConverter::CProgramImage image(programConverter::brallo3::kDefinition);
    image.SetFormatNumber(304);
    const wxString path = folder.Path(name);
    Orsk::FileSystem::MakeDir(wxFileName(path).GetPath());
    EXPECT_TRUE(image.Save(path));
    if (corrupted) {
        wxFFile file(path, "r+b");
        file.Seek(-1, wxFromEnd);
        char last = 0;
        file.Read(&last, 1);
        // XOR with a nonzero value changes whatever byte was there: 0x00 becomes 0x5a.
        last = static_cast<char>(last ^ 0x5a);
        // The read moved past the last byte; without seeking back, the write would not replace it.
        file.Seek(-1, wxFromEnd);
        file.Write(&last, 1);
    }
    return path;
}

} // namespace Sorvel::Test
