// The trail's prediction description: a predicted trail keeps the sprite's
// state from command to command. Its ring of points is recorded from where
// the trail is drawn, never from a command, so its one entry is a placeholder
// that no copy reaches.
#include "cl_dll/clienteffects/sprites/c_spritetrail.h"

PREDDESC_BEGIN_NAMED(C_SpriteTrail, "CSpriteTrail")
	PredictionField(FIELD_VOID, "m_vecSteps", 0, 0, 0, 0, 0.0f),
PREDDESC_END(C_SpriteTrail)
