// The electric arcs of a dissolving body: three lightning beams a frame from
// random hitboxes out to whatever lies within 192 units, two aimed a third of
// a turn apart around the body and one anywhere, with a splash and a glow
// where one strikes in sight of the main view.
#pragma once

class C_BaseAnimating;
class Matrix3x4;
struct StudioHeader_t;
struct StudioHitboxSet_t;

// The three arcs from hitboxes of the set; ppBones holds one transform per
// bone of the model.
void DrawDissolveArcs(C_BaseAnimating &parent, const StudioHeader_t &studio, const StudioHitboxSet_t &set,
					  const Matrix3x4 *const *ppBones);
