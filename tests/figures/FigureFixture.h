// A small figure described in code, for the figure tests.
#pragma once

#include "figures/FigureDescription.h"

inline void FillTestFigure(FigureDescription& d) {
  d.displayName = "Tester";
  d.voxelSize = 0.1f;
  using P = BodyPartType;
  d.parts = {
      {P::Head, Vec3(4, 4, 4)},         {P::Torso, Vec3(6, 7, 3)},        {P::ArmUpperLeft, Vec3(2, 4, 2)},
      {P::ArmUpperRight, Vec3(2, 4, 2)}, {P::ArmLowerLeft, Vec3(2, 3, 2)}, {P::ArmLowerRight, Vec3(2, 3, 2)},
      {P::LegUpperLeft, Vec3(3, 4, 3)},  {P::LegUpperRight, Vec3(3, 4, 3)}, {P::LegLowerLeft, Vec3(3, 5, 3)},
      {P::LegLowerRight, Vec3(3, 5, 3)},
  };
  // A sub-mesh order other than the type order, so the test sees it applied.
  d.subMeshOrder = {P::Torso,        P::Head,          P::LegLowerLeft, P::LegLowerRight, P::LegUpperLeft,
                    P::LegUpperRight, P::ArmUpperLeft, P::ArmUpperRight, P::ArmLowerLeft, P::ArmLowerRight};
}
