#pragma once

namespace Orsk::FileManager::View {

// The partition page as its file lists see it during a drag: whether one of the page's
// lists is dragging instrument files, and how many locations.
class IParentDragDrop {
public:
    virtual bool IsDragging() const = 0;
    // The left list's count while it drags, else the right list's.
    virtual int GetDragCount() const = 0;
    virtual ~IParentDragDrop() = default;
};

} // namespace Orsk::FileManager::View
