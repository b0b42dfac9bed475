// One break piece: a physics prop (or a ragdoll) made from a piece
// description, with the breaking object's velocity, health and fade.
#pragma once

#include "game_shared/physics/propdata/breakparser.h"
#include "ostrum1/mathlib/vector.h"

class CBaseEntity;

// What the breaking entity hands to the making of its pieces.
struct BreakParams_t
{
	const Vector &m_Origin;
	const QAngle &m_Angles;
	const Vector &m_Velocity;
	const Vector &m_AngularVelocity;
	float m_flImpactEnergyScale = 1.0f;
	float m_flDefaultBurstScale = 0.0f;
	int m_nDefaultCollisionGroup = 0;
};

// The most physics objects a piece is asked for.
constexpr int BREAK_PIECE_MAX_OBJECTS = 32;

// The piece, or null when it cannot be made (no ragdolls yet, an unknown model,
// no physics object).
CBaseEntity *CreateBreakPiece(CBaseEntity *pOwner, const BreakModelDesc_t &desc, const Vector &position,
							  const QAngle &angles, const Vector &velocity, const Vector &angularVelocity, int skin,
							  const BreakParams_t &params);
// A "prop_physics" of the piece's model, spawned; null when it did not stay.
CBaseEntity *CreateBreakPhysicsPiece(CBaseEntity *pOwner, const BreakModelDesc_t &desc, const Vector &position,
									 const QAngle &angles, const BreakParams_t &params);
