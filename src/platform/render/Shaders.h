// GLSL sources (private). Written as `#version 330 core` but within what OpenGL ES 3.0
// offers, so that the same text serves phones and browsers with only the first line
// changed: no geometry shaders, no texture buffers, explicit precision where ES needs it.
#pragma once

namespace Shaders {
// The surface program: meshes, instanced copies, sprites, text, shapes, trails and
// particles all go through it, switched by uniforms.
inline constexpr const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 aInstance0;
layout(location = 5) in vec4 aInstance1;
layout(location = 6) in vec4 aInstance2;
layout(location = 7) in vec4 aInstance3;
layout(location = 8) in vec4 aInstanceColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
uniform int uInstanced;
uniform float uInflate;
uniform vec3 uInflateCenter;
uniform vec4 uColor;
uniform vec3 uLightDir;  // where the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;        // from the sky, on a face looking straight up
uniform vec3 uAmbientBelow;   // from the ground, on a face looking straight down
uniform vec3 uCameraPos;
// A pixel pays for what must be its own (the shadow lookup, the fog distance, a
// texture) and for blending what the vertices worked out: the colour and the light,
// which are exact per vertex on the flat faces voxels, props and grounds have, and
// whatever is linear across a triangle.
// With FLAT (copies of a mesh welded at its corners, see WeldCorners) the colour and
// the sun are one value a triangle, taken from its last vertex: the mesh's faces are
// flat, so the value every vertex of a face would give is that one.
#if FLAT
flat out vec4 vColor;
#else
out vec4 vColor;  // the surface colour lit by all but the shadowed part of the sun
#endif
#if LIT && SHADOWS
#if FLAT
flat out vec3 vSun;
flat out float vShadowBias;  // a face's, while its corners' positions are shared
#else
out vec3 vSun;        // what the sun adds where nothing shadows it
#endif
out vec3 vShadowPos;  // in the shadow map: texture coordinates, and depth less the bias
#endif
#if FOG
out vec3 vEye;  // from the camera to the point; its length is the fog distance
#endif
#if TEX_MODE != 0
out vec2 vUV;
#endif
void main() {
  mat4 model = uModel;
  vec4 tint = vec4(1.0);
  if (uInstanced == 1) {
    model = mat4(aInstance0, aInstance1, aInstance2, aInstance3);
    tint = aInstanceColor;
  }
  // Outlines grow the mesh about its centre in model space.
  vec3 p = uInflateCenter + (aPosition - uInflateCenter) * (1.0 + uInflate);
  vec4 world = model * vec4(p, 1.0);
  vec4 c = uColor * aColor * tint;
#if LIT
  vec3 n = mat3(model) * aNormal;
  float len = length(n);
  n = len > 0.0 ? n / len : vec3(0.0);
  float ndl = max(dot(n, -uLightDir), 0.0);
  // Ambient from a hemisphere: the sky's from above, the ground's bounce from below.
  vec3 ambient = mix(uAmbientBelow, uAmbient, n.y * 0.5 + 0.5);
#if SHADOWS
  vColor = vec4(c.rgb * ambient, c.a);
  vSun = c.rgb * uLightColor * ndl;
  // The light's projection is orthographic (w = 1), so this is linear too. Surfaces
  // the light grazes get more bias, against shadow acne.
  vShadowPos = (uLightViewProj * world).xyz * 0.5 + 0.5;
  float bias = 0.0015 + 0.004 * (1.0 - ndl);
#if FLAT
  vShadowBias = bias;  // taken off per pixel
#else
  vShadowPos.z -= bias;
#endif
#else
  vColor = vec4(c.rgb * (ambient + uLightColor * ndl), c.a);
#endif
#else
  vColor = c;
#endif
#if FOG
  vEye = world.xyz - uCameraPos;
#endif
#if TEX_MODE != 0
  vUV = aUV;
#endif
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kSurfaceFragment = R"(#version 330 core
precision highp float;
// Variants are compiled with LIT, SHADOWS, FOG, CUT, FLAT (0/1) and TEX_MODE (0 none, 1
// colour texture, 2 alpha from the red channel: text) defined, in both stages, so a
// pixel never pays for a feature its material does not use (software rasterisers run
// both sides of a branch). Only CUT variants (blended materials) may discard a pixel:
// without a discard the depth test runs before the shader, and hidden pixels cost
// nothing.
#if FLAT
flat in vec4 vColor;
#else
in vec4 vColor;
#endif
#if LIT && SHADOWS
#if FLAT
flat in vec3 vSun;
flat in float vShadowBias;
#else
in vec3 vSun;
#endif
in vec3 vShadowPos;
uniform float uShadowStrength;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uShadowRect;  // where casters were drawn in the map: min x, min y, max x, max y
#endif
#if FOG
in vec3 vEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // 1 / (end - start), -start / (end - start): the amount is linear in the distance
#endif
#if TEX_MODE != 0
in vec2 vUV;
uniform sampler2D uTexture;
#endif
uniform float uAlphaCut;
out vec4 fragColor;

void main() {
  vec4 c = vColor;
#if LIT && SHADOWS
  // Only where casters were drawn can anything be shadowed; elsewhere (the rest of the
  // map and outside it) the pixel skips the lookup. One comparing, bilinear fetch: the
  // four nearest texels compared and blended, which softens the edge for one lookup.
  vec3 s = vShadowPos;
#if FLAT
  s.z -= vShadowBias;
#endif
  float lit = 1.0;
  if (s.x > uShadowRect.x && s.x < uShadowRect.z && s.y > uShadowRect.y && s.y < uShadowRect.w && s.z < 1.0)
    lit = texture(uShadowMap, s);
  c.rgb += vSun * (1.0 - (1.0 - lit) * uShadowStrength);
#endif
#if TEX_MODE == 1
  c *= texture(uTexture, vUV);
#elif TEX_MODE == 2
  c.a *= texture(uTexture, vUV).r;
#endif
#if CUT
  if (c.a < uAlphaCut) discard;
#endif
#if FOG
  float d = length(vEye);
  float f = clamp(d * uFogRange.x + uFogRange.y, 0.0, 1.0);
  c.rgb = mix(c.rgb, uFogColor, f);
#endif
  fragColor = c;
}
)";

// The shadow map's pass over instanced copies: depth alone, from the position and the
// copy's matrix (nothing else is fetched or worked out for a vertex).
inline constexpr const char* kInstancedDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aInstance0;
layout(location = 5) in vec4 aInstance1;
layout(location = 6) in vec4 aInstance2;
layout(location = 7) in vec4 aInstance3;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * (mat4(aInstance0, aInstance1, aInstance2, aInstance3) * vec4(aPosition, 1.0));
}
)";

// The same for mesh renderers and skinned meshes, with the model matrix of the draw.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
precision mediump float;
void main() {}
)";

// The sky gradient: a grid over the viewport whose vertices carry the gradient's colour
// for the direction they look in (worked out on the CPU, see SkyGrid), blended across
// each cell. A pixel pays for nothing but that blend; with the depth test off and no
// depth buffer bound, a software rasteriser such as llvmpipe fills it on its 8-bit
// path, about as fast as a clear.
inline constexpr const char* kSkyGridVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;  // normalised device coordinates
layout(location = 1) in vec3 aColor;
uniform float uDepth;  // 1 at the far plane, behind everything
out vec3 vColor;  // the sky is opaque: three colours a pixel to blend, not four
void main() {
  vColor = aColor;
  gl_Position = vec4(aPosition, uDepth, 1.0);
}
)";

inline constexpr const char* kSkyGridFragment = R"(#version 330 core
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// A sky picture: one triangle over the whole viewport at the far plane, coloured by the
// direction each pixel looks in.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  // The view ray through each corner; interpolated, it is the ray through each pixel
  // (normalised per pixel), which keeps the per-pixel work to a few operations.
  vec4 nearP = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 farP = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = farP.xyz / farP.w - nearP.xyz / nearP.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
precision highp float;
in vec3 vDir;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
  // An equirectangular picture around the viewer.
  float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
  float v = asin(clamp(dir.y, -1.0, 1.0)) / 3.14159265 + 0.5;
  fragColor = texture(uTexture, vec2(u, v));
}
)";
}  // namespace Shaders
