/*
 * Sorts submitted sample files into those the current product needs converted and those that can
 * go on unchanged, and starts one conversion list for the former. ConvertIfNeeded asks the user,
 * puts the unchanged files into m_ready and hands the rest to Start, which creates a CJob. The job
 * forwards progress and messages to the owner and ends in OnJobFinished, where the outputs join
 * the same m_ready before the owner is told. A started job stays in m_jobs while it runs and then
 * in m_ended, until the next submission or the end of the helper.
 */
#include "orsk/filemanager/util/soundtransfer/transcodehelper.h"

#include <algorithm>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/transcode/itranscode.h"
#include "orsk/transcode/transcodemulti.h"

namespace Orsk::FileManager::Util {

// One conversion list, which tells the helper its own end.
class CTranscodeHelper::CJob final : public Transcode::ITranscode {
public:
    // The list is given this job's address as its listener, so a job must not move in memory. The
    // helper holds it by unique_ptr, and passing that from m_jobs to m_ended leaves the object
    // where it is.
    CJob(CTranscodeHelper& helper, const Transcode::STranscodeFormat& format, const wxArrayString& inputs)
        : m_helper(helper), m_multi(this, format, inputs, Transcode::CTranscodeMulti::PLACE_TEMPORARY)
    {
    }

    Transcode::CTranscodeMulti& Multi() { return m_multi; }

    void OnFinished(Transcode::ETranscodeResult result, const Codec::Util::SEncodeStatistics&) override
    {
        m_helper.OnJobFinished(*this, result);
    }
    void OnProgress(int percent) override
    {
        if (m_helper.m_owner != nullptr)
            m_helper.m_owner->OnTranscodeProgress(percent);
    }
    void OnMessage(int, const wxString& text) override
    {
        if (m_helper.m_owner != nullptr)
            m_helper.m_owner->OnTranscodeMessage(text);
    }

private:
    CTranscodeHelper& m_helper;
    Transcode::CTranscodeMulti m_multi;
};

CTranscodeHelper::CTranscodeHelper(ITranscodeHelper* owner, Prompt::IPrompt& prompt,
                                   const Codec::SEncoderInfo& creator)
    : m_owner(owner), m_prompt(prompt), m_creator(creator)
{
}

// Defined here, where CJob is complete: the header only declares it, and unique_ptr needs the full
// type to delete the jobs.
CTranscodeHelper::~CTranscodeHelper() = default;

ITranscodeHelper::EResult CTranscodeHelper::ConvertIfNeeded(const CLocalFileCollection& files, bool silent)
{
    m_ended.clear();
    const Product::CProductBase* product = Product::GetProduct();
    std::vector<CLocalFilePtr> toConvert;
    CLocalFileCollection passThrough;
    wxString extension;
    for (const CLocalFilePtr& file : files) {
        if (product != nullptr && product->NeedsSampleConversion(file->GetFullPath())) {
            toConvert.push_back(file);
            extension = file->GetExt();
        } else if (!m_ready.Contains(file) && !passThrough.Contains(file)) {
            passThrough.Add(file);
        }
    }
    if (toConvert.empty())
        return ITranscodeHelper::RESULT_NOT_NEEDED;

    if (!silent) {
        Prompt::SMessage question;
        // product cannot be null here: without one no file enters toConvert, and the method has
        // already returned.
        question.text = Question(*product, files, toConvert, extension);
        question.caption = "Sample Conversion Required";
        question.buttons = Prompt::BUTTONS_YES_NO;
        question.icon = Prompt::ICON_QUESTION;
        if (m_prompt.ShowMessage(question) != Prompt::ANSWER_YES)
            return ITranscodeHelper::RESULT_DECLINED;
    }
    // Added only now, so that a refusal leaves m_ready as it was. These files stay in it even if
    // Start then fails.
    for (const CLocalFilePtr& file : passThrough)
        m_ready.Add(file);
    return Start(toConvert);
}

// A single file is asked about by name. Otherwise the count is compared with the submission: 3 out
// of 3 gives "these 3 samples", 2 out of 5 gives "2 of the samples".
wxString CTranscodeHelper::Question(const Product::CProductBase& product, const CLocalFileCollection& submitted,
                                    const std::vector<CLocalFilePtr>& toConvert, const wxString& extension) const
{
    wxString text = product.GetName() + " does not support samples in ." + extension + " format.\n\n";
    if (toConvert.size() == 1)
        text += wxString::Format("Do you want to convert \"%s\"", toConvert.front()->GetName());
    else if (toConvert.size() == submitted.Size())
        text += wxString::Format("Do you want to convert these %d samples", int(toConvert.size()));
    else
        text += wxString::Format("Do you want to convert %d of the samples", int(toConvert.size()));
    return text + " to the supported format before download?";
}

ITranscodeHelper::EResult CTranscodeHelper::Start(const std::vector<CLocalFilePtr>& toConvert)
{
    wxArrayString paths;
    for (const CLocalFilePtr& file : toConvert)
        paths.Add(file->GetFullPath());
    const Transcode::STranscodeFormat format = ConversionFormatFor(*Product::GetProduct(), m_creator);
    if (m_owner != nullptr)
        m_owner->OnTranscodeMessage(paths.size() == 1 ? "Converting sample..." : "Converting samples...");

    // The local pointer owns the job until its list has started, so IsBusy does not count one that
    // failed to start. That job is deleted on return, which is why its result text is copied into
    // m_resultText first.
    auto job = std::make_unique<CJob>(*this, format, paths);
    const Transcode::ETranscodeResult started = job->Multi().Start();
    if (started != Transcode::TRANSCODE_SUCCESS) {
        // A list that did not start reports nothing more: it need not be kept.
        m_resultText = job->Multi().GetResultText(started);
        if (m_owner != nullptr)
            m_owner->OnTranscodeMessage(m_resultText);
        return ITranscodeHelper::RESULT_FAILED;
    }
    m_jobs.push_back(std::move(job));
    return ITranscodeHelper::RESULT_STARTED;
}

void CTranscodeHelper::Cancel()
{
    for (const auto& job : m_jobs)
        job->Multi().Cancel();
}

void CTranscodeHelper::OnJobFinished(CJob& job, int result)
{
    const auto found = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const auto& held) { return held.get() == &job; });
    if (found == m_jobs.end())
        return;
    // The job is still inside this call: it is deleted at the next submission or with
    // the helper.
    m_ended.push_back(std::move(*found));
    // Only the emptied pointer is erased, so job stays valid below. Because this happens before
    // the owner is told, IsBusy no longer counts this job during the callbacks.
    m_jobs.erase(found);

    if (result == Transcode::TRANSCODE_SUCCESS) {
        for (const wxString& output : job.Multi().GetOutputPaths())
            m_ready.AddFile(output);
        m_resultText = "Success";
        if (m_owner != nullptr) {
            m_owner->OnTranscodeMessage("Conversion finished");
            m_owner->OnTranscodeFinished(ITranscodeHelper::RESULT_SUCCESS, &m_ready);
        }
        return;
    }
    m_resultText = job.Multi().GetResultText(Transcode::ETranscodeResult(result));
    const bool cancelled = result == Transcode::TRANSCODE_CANCELLED;
    if (m_owner != nullptr) {
        m_owner->OnTranscodeMessage(cancelled ? "Conversion cancelled" : "Conversion failed");
        // The collection is handed over here too: this job added nothing to it, but it may hold
        // unchanged files and the outputs of earlier conversions.
        m_owner->OnTranscodeFinished(cancelled ? ITranscodeHelper::RESULT_CANCELLED : ITranscodeHelper::RESULT_FAILED,
                                     &m_ready);
    }
}

} // namespace Orsk::FileManager::Util
