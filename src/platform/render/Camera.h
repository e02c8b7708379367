// A view into the scene. Perspective cameras keep the vertical field of view and the
// focal length consistent for their sensor size, as a camera body does: setting one
// sets the other. Cameras draw in order of `depth` (higher on top); a camera with a
// full viewport and a clearing flag drawn later replaces the view of the ones before.
//
// Screen coordinates are pixels from the bottom-left corner of the screen
// (Screen::width() x Screen::height()); the viewport `rect` is a fraction of it.
#pragma once

#include "platform/core/Component.h"

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
template <>
struct EnumNames<CameraClearFlags> {
  static constexpr const char* names[] = {"Skybox", "SolidColor", "Depth", "Nothing"};
};

// x, y, width, height.
struct Rect {
  float x = 0.f, y = 0.f, width = 1.f, height = 1.f;
  void Fields(FieldVisitor& v) {
    Visit(v, "x", x);
    Visit(v, "y", y);
    Visit(v, "width", width);
    Visit(v, "height", height);
  }
};

class Camera : public Behaviour {
  CS_OBJECT(Camera)

 public:
  float fieldOfView = 60.f;  // vertical, degrees
  Vec2 sensorSize{36.f, 24.f};  // millimetres; the focal length is measured against its height
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view's height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  float depth = 0.f;
  LayerMask cullingMask = LayerMask::All();
  Rect rect;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};

  void Fields(FieldVisitor& v) override;

  // Focal length in millimetres for the current field of view and sensor height.
  float focalLength() const;
  void SetFocalLength(float millimetres);
  void SetFieldOfView(float degrees) { fieldOfView = degrees; }
  static float FocalLengthToFieldOfView(float focalLength, float sensorHeight);
  static float FieldOfViewToFocalLength(float fieldOfView, float sensorHeight);

  // The viewport in pixels (x, y, width, height) and its aspect.
  Vec4 pixelRect() const;
  float aspect() const;
  Mat4 projectionMatrix() const;  // OpenGL clip space
  Mat4 worldToCameraMatrix() const;  // view space looks down -Z, as OpenGL expects
  // The view the renderer draws with: worldToCameraMatrix() moved by shakeOffset.
  Mat4 renderViewMatrix() const;

  // A ray from the camera through a screen point (pixels from the bottom-left).
  Ray ScreenPointToRay(const Vec2& pixels) const;
  // x, y: pixels from the bottom-left; z: distance in front of the camera along its forward.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // (x, y) in 0..1 across the viewport, z: distance in front of the camera.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;

  // The first enabled camera tagged "MainCamera"; without one, the enabled camera of
  // highest depth. nullptr when there is none.
  static Camera* main();
  // Every enabled camera, in drawing order (depth, then creation).
  static std::vector<Camera*> allCameras();

  // Run-time state, not authored.
  // An offset in the camera's own axes (x right, y up, z back) that only the drawn
  // picture follows: camera shakes add to it, while rays and screen points keep using
  // the transform, so shaking the view never moves an aim.
  Vec3 shakeOffset{0.f};
};
