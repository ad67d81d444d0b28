/*
 * Writes a scene's state as one JSON object: its time, its screen size and a flat list of objects,
 * parents before their children. DumpSceneState joins the text by hand around entries dumped one
 * at a time, which puts each object on a line of its own, and WriteSceneState puts the result in a
 * file. Nesting shows only in each entry's path.
 */
#include "app/SceneStateDump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/ReplacedFile.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Texture.h"
#include "platform/input/Input.h"
#include "platform/scene/JsonNumber.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGraphic.h"

namespace ts {
namespace {

using Json = nlohmann::ordered_json;  // keys in the order written

// Euler angles read back from a rotation carry float noise (29.999998 for 30).
float TidyDegrees(float degrees) {
    // Rounding must come before the wrap: 359.9998 becomes 360 and then 0, where wrapping first
    // would leave 360.
    float tidy = std::round(degrees * 1000.0f) / 1000.0f;
    if (tidy >= 360.0f) tidy -= 360.0f;
    return tidy == 0.0f ? 0.0f : tidy;  // no "-0"
}

// The keys up to "euler" are in every entry; the later ones appear only when the object has the
// component they come from.
Json Entry(const SceneObject& object) {
    Json entry = Json::object();
    entry["path"] = object.Path();
    entry["active"] = object.ActiveSelf();
    entry["visible"] = object.ActiveInHierarchy();
    Json kinds = Json::array();
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        kinds.push_back(std::string(object.ComponentAt(i).KindName()));
    entry["components"] = std::move(kinds);
    const Transform& transform = object.GetTransform();
    const Vec3 p = transform.Position();
    entry["position"] = JsonNumbers({p.x, p.y, p.z});
    const Vec3 e = transform.EulerAngles();
    entry["euler"] = JsonNumbers({TidyDegrees(e.x), TidyDegrees(e.y), TidyDegrees(e.z)});
    if (const auto* rect = object.GetComponent<RectTransform>()) {
        const UiRect r = rect->LaidOutScreenRect();
        entry["rect"] = JsonNumbers({r.x, r.y, r.width, r.height});
    }
    if (const auto* label = object.GetComponent<TextGraphic>()) entry["text"] = label->text;
    if (const auto* graphic = object.GetComponent<Graphic>()) {
        const Color& c = graphic->color;
        entry["color"] = JsonNumbers({c.r, c.g, c.b, c.a});
    }
    if (const auto* image = object.GetComponent<Image>()) {
        const Sprite* sprite = image->sprite.get();
        // No sprite, no texture and a texture without a name all give null, so the key still shows
        // that there is an Image.
        entry["sprite"] = sprite && sprite->texture && !sprite->texture->name.empty()
                              ? Json(sprite->texture->name)
                              : Json(nullptr);
    }
    if (const auto* button = object.GetComponent<Button>()) entry["interactable"] = button->Interactable();
    return entry;
}

// `out` must not be empty: its last character decides the separator. It is '[' only before the
// first object of the list; after that it is an entry's closing brace, and a comma is needed.
void AppendTree(const SceneObject& object, std::string& out) {
    out += out.back() == '[' ? "\n" : ",\n";
    out += Entry(object).dump();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) AppendTree(object.Child(i), out);
}

}  // namespace

std::string DumpSceneState(Scene& scene) {
    Json head = Json::object();
    head["time"] = scene.Time().time;
    head["screen"] = Json::array({InputOf(scene).ScreenWidth(), InputOf(scene).ScreenHeight()});
    std::string out = head.dump();
    // For example {"time":0.5,"screen":[1080,1920]} loses its last brace, and the text added at
    // the end closes both the list and the object.
    out.pop_back();  // the closing brace: the objects follow
    out += ",\"objects\":[";
    for (std::size_t i = 0; i < scene.RootCount(); ++i) AppendTree(scene.Root(i), out);
    out += "\n]}\n";
    return out;
}

bool WriteSceneState(Scene& scene, const std::filesystem::path& file) {
    // Whole or not at all, and never over something that is not a plain file (/dev/null as root).
    auto out = ReplacedFile::Begin(file, nullptr);
    // Commit runs only if Begin gave a file and the whole text was written; a failure at any step
    // returns false.
    return out && out->Write(DumpSceneState(scene)) && out->Commit(nullptr);
}

}  // namespace ts
