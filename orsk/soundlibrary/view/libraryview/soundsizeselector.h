#pragma once

#include <functional>
#include <vector>

#include <wx/panel.h>

class wxStaticText;

namespace Orsk::Widget {
class CTabBarButton;
}

namespace Orsk::SoundLibrary {
struct SLibraryItem;
}

namespace Orsk::SoundLibrary::View {

// The row of size buttons below the library list: one button per file of the selected sound
// (its size description and size), the chosen file's button active. A sound with more files
// than buttons offers the rest in the context menu only.
class CSoundSizeSelector : public wxPanel {
public:
    enum {
        ID_SIZE_FIRST = 30013,
        ID_SIZE_LAST = 30017,
    };
    static constexpr int kSizeButtons = ID_SIZE_LAST - ID_SIZE_FIRST + 1;

    // choose hears the index of the file whose button was pressed.
    CSoundSizeSelector(wxWindow* parent, std::function<void(int file)> choose);

    // Shows the label and a button for each of the item's files when it has sizes to choose
    // from (several files, or one with a size description); else, or for none, hides them.
    // True when shown.
    bool ShowChoices(const SLibraryItem* item);
    void HideChoices();
    // Only the file's button is active; none for a file without a button.
    void MarkChosen(int file);

    Widget::CTabBarButton* GetButton(int index) const { return m_buttons[std::size_t(index)]; }
    wxStaticText* GetSizeLabel() const { return m_label; }

private:
    void OnButton(wxCommandEvent& event);

    std::function<void(int)> m_choose;
    wxStaticText* m_label = nullptr;
    std::vector<Widget::CTabBarButton*> m_buttons;
};

} // namespace Orsk::SoundLibrary::View
