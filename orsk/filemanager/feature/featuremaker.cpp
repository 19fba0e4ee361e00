/*
 * Builds the features of a connection from one stored set of services and hands each to the
 * caller, who owns it, under its abstract kind. Every method passes the session's commands and
 * report handler straight through. Backup and bundle are made in any case; the other kinds are
 * first checked for the dialogs they need and come back null without them, so the caller must test
 * the result.
 */
#include "orsk/filemanager/feature/featuremaker.h"

#include "orsk/filemanager/feature/backup/backup.h"
#include "orsk/filemanager/feature/bankdownload/bank.h"
#include "orsk/filemanager/feature/bundle/bundle.h"
#include "orsk/filemanager/feature/export/export.h"
#include "orsk/filemanager/feature/conversion/programconvert.h"
#include "orsk/filemanager/feature/replace/replace.h"

namespace Orsk::FileManager::Feature {

std::unique_ptr<CBackupFeature> CFeatureMaker::MakeBackup(ICommandEx* manager, IFeature* handler,
                                                          const SBackupSettings& settings)
{
    return std::make_unique<CBackup>(manager, handler, settings, m_backup);
}

std::unique_ptr<CBundleFeature> CFeatureMaker::MakeBundle(ICommandEx* manager, IFeature* handler,
                                                          bool /*hasSoundPartitions*/)
{
    SBundleServices services;
    services.prompt = m_backup.prompt;
    services.yield = m_backup.yield;
    services.wizard = m_backup.bundleWizard;
    services.launcher = m_backup.launcher;
    services.creator = m_backup.creator;
    services.library = m_backup.library;
    // This is the address of the maker's own member, not a copy, so that successive bundle
    // features share one record; the maker must stay alive while a bundle feature uses it.
    services.owedRelinks = &m_owedRelinks;
    return std::make_unique<CBundle>(manager, handler, services);
}

// Both ask the user through the backup's prompt; without one they are not offered.
std::unique_ptr<CExportFeature> CFeatureMaker::MakeExport(ICommandEx* manager, IFeature* handler)
{
    if (m_backup.prompt == nullptr)
        return nullptr;
    return std::make_unique<CExport>(manager, handler, *m_backup.prompt);
}

std::unique_ptr<CReplaceFeature> CFeatureMaker::MakeReplace(ICommandEx* manager, IFeature* handler)
{
    // The constructor takes both services by reference, so neither pointer may be null when it is
    // dereferenced below.
    if (m_backup.prompt == nullptr || m_backup.replaceDialogs == nullptr)
        return nullptr;
    return std::make_unique<CReplace>(manager, handler, *m_backup.prompt, *m_backup.replaceDialogs);
}

std::unique_ptr<CProgramConvertFeature> CFeatureMaker::MakeProgramConvert(ICommandEx* manager, IFeature* handler)
{
    if (m_backup.prompt == nullptr)
        return nullptr;
    return std::make_unique<CProgramConvert>(manager, handler, *m_backup.prompt);
}

std::unique_ptr<CBankFeature> CFeatureMaker::MakeBank(ICommandEx* manager, IFeature* handler)
{
    // Only the bank dialog decides here; a missing prompt does not keep this feature back.
    if (m_backup.bankDialog == nullptr)
        return nullptr;
    return std::make_unique<CBank>(manager, handler, *m_backup.bankDialog);
}

} // namespace Orsk::FileManager::Feature
