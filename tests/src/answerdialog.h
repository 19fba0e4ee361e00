#pragma once

#include <functional>
#include <utility>

#include <wx/testing.h>

namespace Sorvel::Test {

// A modal dialog or chooser: what the user does in it, then the answer.
template <typename T>
class CAnswer : public wxExpectModalBase<T, CAnswer<T>> {
public:
    explicit CAnswer(std::function<int(T&)> answer) : m_answer(std::move(answer)) {}

protected:
    int OnInvoked(T* dialog) const override { return m_answer(*dialog); }

private:
    std::function<int(T&)> m_answer;
};

} // namespace Sorvel::Test
