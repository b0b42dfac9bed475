/*
 * Makes one piece of a broken entity, as a ragdoll or a physics prop, and sets it moving.
 * CreateBreakPiece chooses the kind, then applies skin, health, fading and velocity;
 * CreateBreakPhysicsPiece builds the prop and calls the shared hooks around its spawn. Hooks that
 * are not set are skipped.
 */
#include "game_shared/physics/propdata/breakpiece.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/util/util.h"
#include "game_shared/physics/propdata/breakablewithpropdata.h"
#include "dlls/physics/ragdolls/ragdollcreation.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"

#include <cmath>
#include <limits>

namespace
{
// The physics prop's spawn flag that a piece never takes from its owner.
constexpr int BREAK_PIECE_SF_DROPPED_FLAG = 8;

void CopyBreakDamageScales(CBaseEntity *pOwner, CBaseEntity *pPiece)
{
	// Either entity may lack the interface, or be null, which also casts to null; the piece then
	// keeps its own scales.
	auto *pFrom = dynamic_cast<IBreakableWithPropData *>(pOwner);
	auto *pTo = dynamic_cast<IBreakableWithPropData *>(pPiece);
	if (!pFrom || !pTo)
		return;
	pTo->SetBulletDamageScale(pFrom->GetBulletDamageScale());
	pTo->SetClubDamageScale(pFrom->GetClubDamageScale());
	pTo->SetExplosiveDamageScale(pFrom->GetExplosiveDamageScale());
}

BreakPieceHooks_t &BreakPieceHooks()
{
	static BreakPieceHooks_t s_Hooks;
	return s_Hooks;
}

// The description's health as a whole number, held within an int.
int BreakPieceHealth(float flHealth)
{
	// Converting a float beyond the range of int is undefined. The limit becomes 1073741824 as a
	// float, well inside that range, so a health of 5e9 gives 1073741824.
	constexpr float limit = static_cast<float>(std::numeric_limits<int>::max() / 2);
	return static_cast<int>(std::fmax(-limit, std::fmin(limit, flHealth)));
}
} // namespace

void SetBreakPieceHooks(const BreakPieceHooks_t &hooks)
{
	BreakPieceHooks() = hooks;
}

CBaseEntity *CreateBreakPhysicsPiece(CBaseEntity *pOwner, const BreakModelDesc_t &desc, const Vector &position,
									 const QAngle &angles, const BreakParams_t &params)
{
	CBaseEntity *pPiece = CBaseEntity::CreateNoSpawn("prop_physics", position, angles, pOwner);
	if (!pPiece)
		return nullptr;
	if (pOwner)
	{
		// The piece's own flags are cleared first, so it ends with exactly the owner's minus bit
		// 8: owner flags of 12 give 4.
		pPiece->RemoveSpawnFlags(pPiece->GetSpawnFlags());
		pPiece->AddSpawnFlags(pOwner->GetSpawnFlags() & ~BREAK_PIECE_SF_DROPPED_FLAG);
		CopyBreakDamageScales(pOwner, pPiece);
	}
	// Model and collision group are set before DispatchSpawn, so the spawn code already finds
	// them.
	pPiece->KeyValue("model", desc.m_ModelName.c_str());
	pPiece->SetCollisionGroup(desc.m_nCollisionGroup);
	if (BreakPieceHooks().m_pfnBeforeSpawn)
		BreakPieceHooks().m_pfnBeforeSpawn(pOwner, pPiece, params);
	// Spawning may remove the piece. The handle then gives null, where the raw pointer would
	// dangle, and the caller gets null as well.
	EHANDLE hPiece = pPiece;
	DispatchSpawn(pPiece);
	if (hPiece.Get() && BreakPieceHooks().m_pfnAfterSpawn)
		BreakPieceHooks().m_pfnAfterSpawn(pOwner, hPiece.Get());
	return hPiece.Get();
}

CBaseEntity *CreateBreakPiece(CBaseEntity *pOwner, const BreakModelDesc_t &desc, const Vector &position,
							  const QAngle &angles, const Vector &velocity, const Vector &angularVelocity, int skin,
							  const BreakParams_t &params)
{
	CBaseAnimating *pAnimatedOwner = pOwner ? pOwner->GetBaseAnimating() : nullptr;
	CBaseEntity *pPiece = nullptr;
	if (desc.m_bRagdoll)
	{
		pPiece = CreateRagdollFromModelName(pAnimatedOwner, desc.m_ModelName.c_str(), position, angles,
											desc.m_nCollisionGroup);
		if (!pPiece)
			DevWarning("Break piece %s: no ragdoll could be made; piece skipped\n", desc.m_ModelName.c_str());
	}
	else
		pPiece = CreateBreakPhysicsPiece(pOwner, desc, position, angles, params);
	if (!pPiece)
		return nullptr;
	if (CBaseAnimating *pAnimatedPiece = pPiece->GetBaseAnimating())
		pAnimatedPiece->SetSkin(skin);
	// Set after the spawn, so the description's health replaces whatever the spawn gave.
	pPiece->SetHealth(BreakPieceHealth(desc.m_flHealth));
	if (desc.m_flFadeTime != 0.0f)
	{
		pPiece->StartFadeOut(desc.m_flFadeTime, false);
		if (BreakPieceHooks().m_pfnFading)
			BreakPieceHooks().m_pfnFading(pPiece);
	}
	IPhysicsObject *objects[BREAK_PIECE_MAX_OBJECTS];
	const int count = pPiece->GetPhysicsObjectList(objects, BREAK_PIECE_MAX_OBJECTS);
	// A piece without physics objects could not be thrown, so it is removed and the caller gets
	// null.
	if (count <= 0)
	{
		UTIL_Remove(pPiece);
		return nullptr;
	}
	// A ragdoll can have several objects; all start with the same velocities, so it sets off as
	// one body.
	for (int i = 0; i < count; ++i)
		objects[i]->SetVelocity(&velocity, &angularVelocity);
	return pPiece;
}
