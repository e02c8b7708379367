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
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out vec4 vShadowPos;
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
  vWorldPos = world.xyz;
  vNormal = mat3(model) * aNormal;
  vColor = aColor * tint;
  vUV = aUV;
  vShadowPos = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kSurfaceFragment = R"(#version 330 core
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in vec4 vShadowPos;
// Variants are compiled with LIT, SHADOWS, FOG (0/1) and TEX_MODE (0 none, 1 colour
// texture, 2 alpha from the red channel: text) defined, so a pixel never pays for a
// feature its material does not use (software rasterisers run both sides of a branch).
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uLightDir;  // where the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end
uniform vec3 uCameraPos;
uniform float uShadowStrength;
uniform highp sampler2DShadow uShadowMap;
uniform float uAlphaCut;
out vec4 fragColor;

#if SHADOWS
float ShadowAt(vec4 lightClip, float ndl) {
  vec3 p = lightClip.xyz / lightClip.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 0.0;
  float bias = 0.0015 + 0.004 * (1.0 - ndl);
  // One comparing, bilinear fetch: the four nearest texels compared and blended, which
  // softens the edge for the price of a single lookup.
  return 1.0 - texture(uShadowMap, vec3(p.xy, p.z - bias));
}
#endif

void main() {
  vec4 c = uColor * vColor;
#if TEX_MODE == 1
  c *= texture(uTexture, vUV);
#elif TEX_MODE == 2
  c.a *= texture(uTexture, vUV).r;
#endif
  if (c.a < uAlphaCut) discard;
#if LIT
  vec3 n = normalize(vNormal);
  float ndl = max(dot(n, -uLightDir), 0.0);
#if SHADOWS
  float shadow = ndl > 0.0 ? ShadowAt(vShadowPos, ndl) : 0.0;
#else
  float shadow = 0.0;
#endif
  c.rgb *= uAmbient + uLightColor * ndl * (1.0 - shadow * uShadowStrength);
#endif
#if FOG
  float d = distance(vWorldPos, uCameraPos);
  float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
  c.rgb = mix(c.rgb, uFogColor, f);
#endif
  fragColor = c;
}
)";

// The sky: one triangle over the whole viewport at the far plane, coloured by the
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
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
#if SKY_TEXTURE
  // An equirectangular picture around the viewer.
  float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
  float v = asin(clamp(dir.y, -1.0, 1.0)) / 3.14159265 + 0.5;
  fragColor = texture(uTexture, vec2(u, v));
#else
  float h = dir.y;
  // The horizon band stays a little wide so the fogged ground meets it softly.
  fragColor = h >= 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, 0.35, h)) : mix(uHorizon, uBottom, smoothstep(0.0, 0.3, -h));
#endif
}
)";
}  // namespace Shaders
