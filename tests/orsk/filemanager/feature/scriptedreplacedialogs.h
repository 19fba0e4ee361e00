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
        if (m_whileChoosing)
            m_whileChoosing();
        if (m_choices.empty()) {
            ADD_FAILURE() << "unexpected replacement dialog";
            return false;
        }
        const std::optional<SSelection> choice = m_choices.front();
        m_choices.pop_front();
        if (!choice)
            return false;
        selection = *choice;
        return true;
    }
    bool ChooseDependency(Orsk::FileManager::ICommandEx&, const SFileLocation&, unsigned& row) override
    {
        ++m_dependencyQuestions;
        row = m_row;
        return true;
    }
    void CancelChoice() override {}

    std::deque<std::optional<SSelection>> m_choices;
    // What else happens while the user chooses.
    std::function<void()> m_whileChoosing;
    std::vector<SRequest> m_requests;
    unsigned m_row = 0;
    int m_dependencyQuestions = 0;
};

} // namespace Sorvel::Test
