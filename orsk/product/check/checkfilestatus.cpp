/*
 * Turns file statuses into a pass or a warning. CheckPartition goes through CheckEachFile to
 * CheckFile, which rewrites m_message on failure, so the message tells of the first failing file;
 * a pass leaves the earlier text in place.
 */
#include "orsk/product/check/checkfilestatus.h"

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::Product {

namespace {

// The noun is a singular and gets its "s" here, while remedyNoun must come as a plural, such as
// "sounds".
wxString SeemBroken(const wxString& noun, const wxString& remedyNoun)
{
    return "Warning: One or more " + noun + "s seem to be broken.\nPlease delete the broken " +
           remedyNoun + " and restart your Ulvo unit.";
}

} // namespace

// This wording holds until CheckFile first fails.
CCheckFileStatus::CCheckFileStatus(const wxString& noun)
    : CCheck(CHECK_FILE_STATUS, SeemBroken(noun, "sounds")), m_noun(noun)
{
}

std::unique_ptr<CCheck> CCheckFileStatus::Clone() const
{
    return std::make_unique<CCheckFileStatus>(*this);
}

bool CCheckFileStatus::CheckFile(const CFile& file)
{
    switch (file.GetFileStatus()) {
    case CFile::FILE_OK:
        return true;
    case CFile::FILE_BROKEN:
        m_message = "Warning: One or more " + m_noun + "s are broken.\nPlease delete the broken " +
                    m_noun + "s and restart your Ulvo unit.";
        return false;
    case CFile::FILE_UNSUPPORTED_VERSION:
    case CFile::FILE_UNSUPPORTED_TYPE:
        m_message = "Warning: One or more " + m_noun + "s are not supported.\nPlease replace those " +
                    m_noun + "s, or upgrade the OS in your Ulvo unit.";
        return false;
    // A status not named above also fails, with the vaguer wording.
    default:
        m_message = SeemBroken(m_noun, m_noun + "s");
        return false;
    }
}

bool CCheckFileStatus::CheckPartition(const CFileMap& files)
{
    return CheckEachFile(files);
}

} // namespace Orsk::Product
