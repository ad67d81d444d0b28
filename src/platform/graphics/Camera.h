#pragma once
// The perspective camera on its object: it looks along the object's +z (left-handed world), with
// the object's up as up. The main camera is the first enabled camera in scene order.
//
// The view keeps its vertical angle, fieldOfView, on screens at least minimumAspect wide (width /
// height); on narrower ones it keeps the horizontal angle it has at minimumAspect instead, widening
// vertically, so that what is in view on a minimumAspect screen stays in view side to side on a taller
// and narrower one. minimumAspect 0 keeps the vertical angle on every screen.
//
// On screens wider than tall the same rule runs with landscapeFieldOfView and
// landscapeMinimumAspect when landscapeFieldOfView is above 0 (a canvas with a landscapeResolution
// wants its own view of the world to match it); 0 keeps the one rule for every screen.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ts {

class Fields;

class Camera : public Component {
public:
    float fieldOfView = 60;            // vertical, degrees, on screens at least minimumAspect wide
    float minimumAspect = 0;           // width / height
    float landscapeFieldOfView = 0;    // vertical, degrees, on screens wider than tall; 0: fieldOfView
    float landscapeMinimumAspect = 0;  // width / height, on screens wider than tall
    float nearClip = 0.3f;
    float farClip = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // World point to screen pixels for a screen of width × height: x from the left, y from the
    // bottom, z the distance in front of the camera (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world, int width, int height) const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;  // to clip space, z in [-1, 1]
    // The vertical angle of view, degrees, on a screen of this width / height.
    float VerticalFieldOfView(float aspect) const;

    // The first enabled camera in scene order, or nullptr.
    static Camera* Main(Scene& scene);

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "Camera"; }
};

}  // namespace ts
