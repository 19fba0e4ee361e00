/*
 * Lets callers report status, errors and progress without null checks of their own: each call goes
 * on to the progress sink when there is one and is dropped otherwise. The connection check
 * differs, as it hands back an object that carries its own way to ask for the serial.
 */
#include "orsk/filemanager/view/fileview/spaneservices.h"

#include "orsk/application/application.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/progress/iprogress.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/progress/overallprogress.h"

namespace Orsk::FileManager::View {

Prompt::CSameConnection SPaneServices::SameConnection() const
{
    // The lambda copies the manager pointer, not this record, so the manager has to live as long
    // as the check is in use.
    return Prompt::CSameConnection([command = manager]() -> std::optional<unsigned> {
        return command ? command->GetConnectionSerial() : std::nullopt;
    });
}

void SPaneServices::SetStatus(const wxString& text) const
{
    if (progress != nullptr)
        progress->SetStatusText(text);
}

void SPaneServices::ShowError(const wxString& text, const wxString& title) const
{
    if (progress != nullptr)
        progress->ShowError(text, title);
}

void SPaneServices::ReportProgress(double percent) const
{
    if (progress == nullptr)
        return;
    Progress::SOverallProgress overall;
    overall.percent = percent;
    overall.operation = Progress::OVERALL_FEATURE;
    progress->OnProgress(overall);
}

Codec::SEncoderInfo SPaneServices::ApplicationCreator()
{
    const CApplication* application = CApplication::Get();
    // Without an application object a fixed name and build 0 stand in.
    return Util::CreatorOf(application ? application->GetName() : wxString("Sorvel"),
                           application ? application->GetBuild() : 0);
}

} // namespace Orsk::FileManager::View
