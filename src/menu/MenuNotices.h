#pragma once
// What the picture menu tells the screens above it (the flow's UIManager implements it); the menu
// knows them only by this. A scene file refers to it by its object's path, as to any component.
namespace ts {

class MenuNotices {
public:
    // An open tile was pressed (it has played the click): puzzle `num` opens.
    virtual void StartPuzzle(int num) = 0;
    // A tile of a closed stage was pressed: `need` more puzzles open it.
    virtual void ShowPopAlertNeedCompletePuzzles(int need) = 0;

protected:
    virtual ~MenuNotices() = default;
};

}  // namespace ts
