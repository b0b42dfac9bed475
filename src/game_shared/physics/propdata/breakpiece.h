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

// What a breakable owner adds to the making of its pieces; the breakable
// props fill these in, since they live beside the code that makes pieces.
struct BreakPieceHooks_t
{
	// Before the piece spawns: it takes the parameters' impact-energy scale
	// and the owner's fade.
	void (*m_pfnBeforeSpawn)(CBaseEntity *pOwner, CBaseEntity *pPiece, const BreakParams_t &params) = nullptr;
	// After it spawned: a piece of a burning owner burns too.
	void (*m_pfnAfterSpawn)(CBaseEntity *pOwner, CBaseEntity *pPiece) = nullptr;
	// When the piece is set to fade out: a fading piece breaks no further.
	void (*m_pfnFading)(CBaseEntity *pPiece) = nullptr;
};
void SetBreakPieceHooks(const BreakPieceHooks_t &hooks);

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
