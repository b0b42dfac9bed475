// The directional death pose of an animated entity: which side the killing
// blow came from picks the death activity, the body part it hit the frame.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseAnimating;
struct StudioHeader_t;

// The death activity for a blow travelling along the direction: from the
// front, back, left or right side of the entity; -1 without an entity.
int DeathPoseActivityForDirection(CBaseAnimating *pEntity, const Vector &direction);
// Activity and frame of the death pose (-1 and 0 without an entity or model):
// the directional activity and the frame of the hit group.
void SelectDeathPose(CBaseAnimating *pEntity, const StudioHeader_t *pStudioHdr, const Vector &direction, int nHitGroup,
					 int &nActivity, int &nFrame);
