/*
 * Fixes the codec format handed to WriteSample, so a caller chooses only the folder and the name.
 */
#include "tests/orsk/filemanager/view/oldsample.h"

#include "tests/orsk/filemanager/util/samplefiles.h"

namespace Sorvel::Test {

Orsk::FileManager::CLocalFilePtr WriteOlderSample(const CScratchFolder& folder, const wxString& name)
{
    return WriteSample(folder, name, Orsk::Codec::SCodecFormat(3, 0, 2, 12));
}

} // namespace Sorvel::Test
