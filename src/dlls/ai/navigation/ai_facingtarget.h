// FacingTarget: one thing an NPC wants to face or look at for a while, with a
// weight that ramps in and out over its time span. Kept in the motor's facing
// queue and saved with the motor's fields.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

class CBaseEntity;

enum FacingTargetKind : int
{
	// An entity's eyes.
	FACING_ENTITY_EYES = 0,
	// A fixed position.
	FACING_POSITION = 1,
	// An entity, at a given position.
	FACING_ENTITY_AT = 2,
};

struct FacingTarget
{
	int kind = FACING_POSITION;
	EHANDLE hEntity;
	// The fixed position; for an entity's eyes the last eye position read.
	Vector position{0.0f, 0.0f, 0.0f};
	float start = 0.0f;
	float end = 0.0f;
	// Ramp time over duration.
	float ramp = 0.0f;
	// Weight at full strength.
	float importance = 0.0f;

	// The handle resolves to the entity (a stale handle matches only null).
	bool IsThis(CBaseEntity *pEntity) const;
	// Its end has not passed and, for an entity's eyes, the entity exists.
	bool IsActive() const;
	// The entity's eye position for a live entity's eyes (stored back), else the stored position.
	const Vector &GetPosition();
	// The weight now: 0 outside the span, ramped in and out with a ramp.
	float GetWeight() const;
};
