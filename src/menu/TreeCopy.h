#pragma once
// Copies of an object tree made in code, for the menu's thousands of identical tiles: a copy is what
// instantiating the same template again would give (names, active flags, local placement, components
// in order with their enabled flags and every setting their Describe declares), about ten times
// faster than building it from the template's file again. References that point into the source
// tree point into the copy; others, and assets, are shared.
//
// Only the kinds a menu template is made of can be copied (the UI widgets and the menu's own kinds),
// and no tree with a material (which an instance owns alone): for any other tree CopyTree gives
// nullptr and makes nothing, and the caller instantiates the template instead.
namespace ts {

class SceneObject;

// A copy of `source` and its subtree at the end of `parent`'s children.
SceneObject* CopyTree(const SceneObject& source, SceneObject& parent);

}  // namespace ts
