// The sparks and flashes a dissolving body gives off at each hitbox every
// frame: small sparks rising from random points across the hitbox as the view
// sees it, and bright flashes while the model has not yet faded.
#pragma once

#include "cl_dll/clienteffects/entities/dissolvehitboxaxes.h"
#include "cl_dll/clienteffects/entities/dissolvetimeline.h"
#include "ostrum1/mathlib/vector.h"

class CSimpleEmitter;

// What the frame's sparks share: their size factor, the flashes per hitbox
// and the push along the view's forward vector.
struct DissolveSparkLook
{
	float m_flScale = 1.0f;
	int m_nFlashes = 0;
	Vector m_vecSkew{0.0f, 0.0f, 0.0f};
};

// The look at that moment, pushed along the current view's forward vector.
DissolveSparkLook DissolveSparkLookAt(const DissolveTimeline &timeline, float flTime);

// Two sparks, each made one time in three, then the flashes, at random points
// of the hitbox's face; false as soon as the emitter refuses a particle.
bool EmitDissolveHitboxSparks(CSimpleEmitter &emitter, const DissolveHitboxFace &face, const DissolveSparkLook &look);
