// What the bank feature answers its caller for each answer of the dialog, and how it reports
// a bank download that cannot be queued.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/bankdownload/bank.h"
#include "orsk/filemanager/feature/bankdownload/ibankdownloaddialog.h"
#include "orsk/filemanager/feature/ifeature.h"
#include "orsk/product/currentproduct.h"
#include "tests/support/partitionscommand.h"

using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::ICommandEx;
using Orsk::FileManager::Feature::CBank;
using Orsk::FileManager::Feature::CFeatureBase;
using Orsk::FileManager::Feature::IBankDownloadDialog;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// The dialog's answer, fixed by the test.
class CAnsweringDialog : public IBankDownloadDialog {
public:
    bool ChooseBankDownload(ICommandEx&, const CLocalFileCollection& files, const SRequest& request,
                            SAnswer& answer) override
    {
        m_requests.push_back(request);
        answer = m_answer;
        answer.files = files;
        return m_download;
    }
    bool m_download = true;
    SAnswer m_answer;
    std::vector<SRequest> m_requests;
};

// The session's side: what the feature reports.
class CReports : public Orsk::FileManager::Feature::IFeature {
public:
    void Begin(CFeatureBase*) override { m_lines.push_back("Begin"); }
    bool End(CFeatureBase*) override
    {
        m_lines.push_back("End");
        return true;
    }
    void SetStatusText(CFeatureBase*, const wxString& text) override { m_lines.push_back("Status " + text.ToStdString()); }
    void ShowError(CFeatureBase*, const wxString& text, const wxString& title) override
    {
        m_lines.push_back("Error " + title.ToStdString() + ": " + text.ToStdString());
    }
    Orsk::Progress::EProgressAnswer Progress(CFeatureBase*, const Orsk::FileManager::SQueueProgress&) override
    {
        return Orsk::Progress::PROGRESS_CONTINUE;
    }
    void SetProgressMode(CFeatureBase*, bool) override {}
    void RefreshLocations(CFeatureBase*, const std::vector<SFileLocation>&) override {}
    std::vector<std::string> m_lines;
};

// Live partitions whose bank download is refused.
class CRefusingCommand : public Sorvel::Test::CPartitionsCommand {
public:
    wxString GetErrorDetail() override { return m_detail; }
    EResult DownloadBank(const CLocalFileCollection&, int, int) override { return m_result; }
    wxString m_detail = "The bank is in use.";
    EResult m_result = RESULT_NOT_IMPLEMENTED;
};

class BankFeature : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{46, 100, 30, 10, 0}), 0);
        m_command.AddPartition("Program", {}, {"A", "B"});
        m_files.AddFile("/nowhere/One.ub4p");
    }

    CRefusingCommand m_command;
    CAnsweringDialog m_dialog;
    CReports m_reports;
    CBank m_bank{&m_command, &m_reports, m_dialog};
    CLocalFileCollection m_files;
};

} // namespace

TEST_F(BankFeature, EachAnswerOfTheDialogTellsTheCallerWhatIsLeft)
{
    m_dialog.m_download = false;
    EXPECT_EQ(m_bank.DownloadBank(m_files, SFileLocation(0, 1, -1)), CBank::BANK_DONE);
    ASSERT_EQ(m_dialog.m_requests.size(), 1u);
    EXPECT_EQ(m_dialog.m_requests[0].noun, "program");
    EXPECT_EQ(m_dialog.m_requests[0].bank, 1);
    EXPECT_EQ(m_bank.GetSelectedBank(), -1) << "nothing chosen yet";

    // Adding: the caller downloads the files itself; every bank reads as any bank.
    m_dialog.m_download = true;
    m_dialog.m_answer.bank = -2;
    EXPECT_EQ(m_bank.DownloadBank(m_files, SFileLocation(0, 1, -1)), CBank::BANK_ADD_FILES);
    EXPECT_EQ(m_bank.GetSelectedBank(), -1);
    EXPECT_EQ(m_bank.GetFiles().Size(), 1u);
    m_dialog.m_answer.bank = 1;
    EXPECT_EQ(m_bank.DownloadBank(m_files, SFileLocation(0, 0, -1)), CBank::BANK_ADD_FILES);
    EXPECT_EQ(m_bank.GetSelectedBank(), 1);

    // A target outside the instrument's partitions asks nothing.
    EXPECT_EQ(m_bank.DownloadBank(m_files, SFileLocation(5, 0, -1)), CBank::BANK_DONE);
    EXPECT_EQ(m_dialog.m_requests.size(), 3u);
    EXPECT_TRUE(m_reports.m_lines.empty());
}

// The box gives the session's detail; where the session has none, the reason the status
// line gives, never the words that say there is none.
TEST_F(BankFeature, AReplaceThatCannotBeQueuedIsReported)
{
    const std::string reason = m_command.GetResultText(ICommandEx::RESULT_NOT_IMPLEMENTED).ToStdString();
    const struct {
        const char* detail;
        std::string box;
    } cases[] = {
        {"The bank is in use.", "The bank is in use."},
        {"No detailed error information available (USB::CManager).", reason},
        {"", reason},
    };
    m_dialog.m_answer.bank = 0;
    m_dialog.m_answer.replace = true;
    for (const auto& c : cases) {
        m_reports.m_lines.clear();
        m_command.m_detail = c.detail;
        EXPECT_EQ(m_bank.DownloadBank(m_files, SFileLocation(0, 0, -1)), CBank::BANK_REFUSED);
        EXPECT_EQ(m_reports.m_lines, (std::vector<std::string>{"Status Bank download failed: " + reason,
                                                               "Error Bank Download Failed: " + c.box}))
            << c.detail;
    }
}

// A refusal whose result only says that the file layer refused its call is told on the
// status line by the detail's first sentence, which says why.
TEST_F(BankFeature, ARefusalOfTheCallIsToldByItsReason)
{
    const struct {
        ICommandEx::EResult result;
        const char* detail;
        const char* status;
    } cases[] = {
        {ICommandEx::RESULT_ARGUMENT_ERROR,
         "These files do not name a bank of the Program partition, so they have no bank to go to:\n\"One.ub4p\"",
         "These files do not name a bank of the Program partition, so they have no bank to go to"},
        {ICommandEx::RESULT_GENERIC_ERROR, "Internal Error: Download location unspecified.",
         "Internal Error: Download location unspecified."},
        {ICommandEx::RESULT_ARGUMENT_ERROR, "", "Input argument error"},
        {ICommandEx::RESULT_BANK_TOO_SMALL, "You tried to download 3 files, but the bank holds 2.",
         "Bank is too small for files"},
    };
    m_dialog.m_answer.bank = 0;
    m_dialog.m_answer.replace = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        m_reports.m_lines.clear();
        m_command.m_result = c.result;
        m_command.m_detail = c.detail;
        EXPECT_EQ(m_bank.DownloadBank(m_files, SFileLocation(0, 0, -1)), CBank::BANK_REFUSED);
        ASSERT_FALSE(m_reports.m_lines.empty());
        EXPECT_EQ(m_reports.m_lines[0], std::string("Status Bank download failed: ") + c.status);
    }
}
