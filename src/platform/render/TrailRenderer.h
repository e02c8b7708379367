// A ribbon left behind a moving object. While `emitting`, the object's position is
// recorded whenever it has moved `minVertexDistance`; each point lives `time` seconds
// (scaled time), narrowing and fading from the start to the end width and colour as it
// ages, so after emitting stops the trail fades away behind the object.
#pragma once

#include <vector>

#include "platform/render/Renderer.h"

class TrailRenderer : public Renderer {
  CS_OBJECT(TrailRenderer)

 public:
  float time = 1.f;
  float startWidth = 0.3f;
  float endWidth = 0.f;
  Color startColor = Color::White();
  Color endColor{1.f, 1.f, 1.f, 0.f};
  float minVertexDistance = 0.1f;
  bool emitting = true;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void LateUpdate() override;
  void Clear() { _points.clear(); }

  struct Point {
    Vec3 position;
    double birth;  // scaled time
  };
  // Recorded points, oldest first (the object's current position is drawn as the head).
  const std::vector<Point>& points() const { return _points; }
  // Width and colour at an age of `age` seconds.
  float WidthAt(float age) const;
  Color ColorAt(float age) const;

 private:
  std::vector<Point> _points;
};
