#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/replace/ireplacedialogs.h"

namespace Sorvel::Test {

using Orsk::FileManager::Feature::IReplaceDialogs;
using Orsk::Protocol::FileTransfer::SFileLocation;

// Answers the replace feature's questions from a script.
class CScriptedReplaceDialogs : public IReplaceDialogs {
public:
    bool ChooseReplacement(Orsk::FileManager::ICommandEx&, const SRequest& request, SSelection& selection) override
    {
        m_requests.push_back(request);
        const int cancels = m_cancels;
        if (m_whileChoosing)
            m_whileChoosing();
        if (m_choices.empty()) {
            ADD_FAILURE() << "unexpected replacement dialog";
            return false;
        }
        const std::optional<SSelection> choice = m_choices.front();
        m_choices.pop_front();
        // Closed meanwhile, as the window is: the answer is a cancel, whatever was scripted.
        if (!choice || (m_cancels != cancels && !m_answerOnceClosed))
            return false;
        selection = *choice;
        return true;
    }
    bool ChooseDependency(Orsk::FileManager::ICommandEx&, const SFileLocation&, unsigned& row) override
    {
        ++m_dependencyQuestions;
        const int cancels = m_cancels;
        if (m_whileChoosingRow)
            m_whileChoosingRow();
        if (m_cancels != cancels && !m_answerOnceClosed)
            return false;
        row = m_row;
        return true;
    }
    void CancelChoice() override { ++m_cancels; }

    std::deque<std::optional<SSelection>> m_choices;
    // What else happens while the user chooses.
    std::function<void()> m_whileChoosing;
    std::function<void()> m_whileChoosingRow;
    // How often an open choice was ended from outside.
    int m_cancels = 0;
    // The answer scripted is given even so: a user who chose as the instrument went.
    bool m_answerOnceClosed = false;
    std::vector<SRequest> m_requests;
    unsigned m_row = 0;
    int m_dependencyQuestions = 0;
};

} // namespace Sorvel::Test
