// The render modes an entity's "rendermode" holds: how its model is blended
// with what lies behind it. Numbered as level text and the network carry them.
#pragma once

// Drawn solid.
constexpr int RENDERMODE_NORMAL = 0;
// Blended by the render alpha over the model's own texture.
constexpr int RENDERMODE_TRANS_TEXTURE = 2;
// Added to what lies behind, weighted by the render alpha.
constexpr int RENDERMODE_TRANS_ALPHA_ADD = 4;
