#pragma once
// What the day or night style tells the views drawn in it when it changes (the picture menu
// implements it); the style knows them only by this. A scene file refers to one by its object's path,
// as to any component.
namespace ts {

class StyledView {
public:
    // The saved style has just changed: the view draws itself in it again if its object is on.
    virtual void StyleChanged() = 0;

protected:
    virtual ~StyledView() = default;
};

}  // namespace ts
