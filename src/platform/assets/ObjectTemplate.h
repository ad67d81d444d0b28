#pragma once
// Something that can be instantiated into the scene: a model (.glb) or a designer template (.json).
#include <string>

namespace ts {

class Scene;
class SceneObject;

class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    // Creates a new object tree under `parent` (nullptr: the top level) and returns its root. The
    // new objects wake as any added component does (at once under an active parent).
    virtual SceneObject& Instantiate(Scene& scene, SceneObject* parent = nullptr) const = 0;
    std::string name;  // the resource path
};

}  // namespace ts
