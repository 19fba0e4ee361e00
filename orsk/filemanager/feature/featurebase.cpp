#include "orsk/filemanager/feature/featurebase.h"

#include "orsk/filemanager/feature/ifeature.h"
#include "orsk/filemanager/icommandex.h"

namespace Orsk::FileManager::Feature {

Prompt::CSameConnection CFeatureBase::SameConnection() const
{
    return Prompt::CSameConnection([manager = m_manager] { return manager->GetConnectionSerial(); });
}

ICommand::EResult CFeatureBase::Synchronise()
{
    const bool begun = m_syncWaiting;
    const ICommand::EResult result = m_manager->RefreshAllPartitions();
    m_syncWaiting = result == ICommand::RESULT_NOT_READY && m_manager->IsReady();
    if (result != ICommand::RESULT_SUCCESS && !m_syncWaiting)
        return result;
    if (!begun)
        m_handler->Begin(this);
    return ICommand::RESULT_SUCCESS;
}

} // namespace Orsk::FileManager::Feature
