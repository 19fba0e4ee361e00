/*
 * Gives features their shared dealings with the manager: checking that the connection is still the
 * same, synchronising the partitions, and comparing the instrument with an expected end. Problems
 * are reported through the handler or returned.
 */
#include "orsk/filemanager/feature/featurebase.h"

#include "orsk/filemanager/endcheck/endcheck.h"
#include "orsk/filemanager/feature/ifeature.h"
#include "orsk/filemanager/icommandex.h"

namespace Orsk::FileManager::Feature {

Prompt::CSameConnection CFeatureBase::SameConnection() const
{
    // Captures the manager, not this, so the check may outlive the feature but not the manager.
    return Prompt::CSameConnection([manager = m_manager] { return manager->GetConnectionSerial(); });
}

bool CFeatureBase::SameInstrument(const Prompt::CSameConnection& connection, const wxString& text,
                                  const wxString& caption)
{
    if (connection.Holds())
        return true;
    m_handler->SetStatusText(this, text);
    m_handler->ShowError(this, text, caption);
    return false;
}

ICommand::EResult CFeatureBase::Synchronise()
{
    const bool begun = m_syncWaiting;
    const ICommand::EResult result = m_manager->RefreshAllPartitions();
    // Not ready although the manager is means the refresh is only put off: the caller gets success
    // and must call again later.
    m_syncWaiting = result == ICommand::RESULT_NOT_READY && m_manager->IsReady();
    if (result != ICommand::RESULT_SUCCESS && !m_syncWaiting)
        return result;
    // A repeated call after a wait belongs to the same run, so Begin is not sent twice.
    if (!begun)
        m_handler->Begin(this);
    return ICommand::RESULT_SUCCESS;
}

EndCheck::CInstrumentState CFeatureBase::ReadInstrument() const { return EndCheck::CInstrumentState::Read(*m_manager); }

ICommand::EResult CFeatureBase::ListForEndCheck() { return m_manager->RefreshAllPartitions(); }

EndCheck::CEndCheckResult CFeatureBase::CompareEnd(const EndCheck::CExpectedEnd& end) const
{
    return EndCheck::CEndCheck::Check(*m_manager, end);
}

wxString CFeatureBase::EndDiffers(const EndCheck::CEndCheckResult& result)
{
    return wxS("The instrument does not hold what the run was to leave:\n\n") + result.Text();
}

} // namespace Orsk::FileManager::Feature
