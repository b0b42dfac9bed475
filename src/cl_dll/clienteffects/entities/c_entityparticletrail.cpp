/*
 * Leaves a trail of still, fading particles at random points on the entity's move parent. When the
 * entity arrives it joins the particle manager as an effect; Update then spawns at a steady rate,
 * SimulateParticles ages and removes, and RenderParticles draws. A spawn point comes from a random
 * hitbox, or from the collision box when no hitbox can be used, and must lie inside the constraint
 * entity if there is one. Size and lifetime come from the server, while colour and opacity are
 * fixed here.
 */
#include "cl_dll/clienteffects/entities/c_entityparticletrail.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/materialprecache.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiohitbox.h"
#include "interfaces/ienginetraceclient.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <cstddef>

// Describes the nested settings struct; its offsets are relative to that struct, and the table
// below places it inside the entity.
RECEIVE_TABLE_BEGIN(DT_EntityParticleTrailInfo)
	MakeRecvPropFloat("m_flLifetime", static_cast<int>(offsetof(EntityParticleTrailInfo_t, m_flLifetime))),
	MakeRecvPropFloat("m_flStartSize", static_cast<int>(offsetof(EntityParticleTrailInfo_t, m_flStartSize))),
	MakeRecvPropFloat("m_flEndSize", static_cast<int>(offsetof(EntityParticleTrailInfo_t, m_flEndSize))),
RECEIVE_TABLE_END(DT_EntityParticleTrailInfo);

RECEIVE_TABLE_BEGIN_DERIVED(DT_EntityParticleTrail, DT_BaseParticleEntity)
	MakeRecvPropInt("m_iMaterialName", static_cast<int>(offsetof(C_EntityParticleTrail, m_iMaterialName))),
	MakeRecvPropDataTable("m_Info", static_cast<int>(offsetof(C_EntityParticleTrail, m_Info)), 0,
						  &DT_EntityParticleTrailInfo),
	MakeRecvPropEHandle("m_hConstraintEntity", static_cast<int>(offsetof(C_EntityParticleTrail, m_hConstraintEntity))),
RECEIVE_TABLE_END(DT_EntityParticleTrail);

CLIENT_NETCLASS_REGISTER(C_EntityParticleTrail, DT_EntityParticleTrail, CEntityParticleTrail)

namespace
{
constexpr unsigned char TRAIL_COLOUR[3] = {64, 140, 225};
constexpr unsigned char TRAIL_START_ALPHA = 64;

// A size as a byte; sizes the server sends out of range go to the nearest end, and one that is no number to 0.
unsigned char TrailSizeByte(float flSize)
{
	return static_cast<unsigned char>(flSize > 0.0f ? std::min(flSize, 255.0f) : 0.0f);
}

// Separate statements fix the order of the random draws as x, y, z, which constructor arguments
// would leave open. On an axis from -4 to 12, a draw of 0.25 gives 0.
Vector TrailRandomPointInBox(const Vector &mins, const Vector &maxs)
{
	const float x = mins.x + (maxs.x - mins.x) * EngineRandomFloat(0.0f, 1.0f);
	const float y = mins.y + (maxs.y - mins.y) * EngineRandomFloat(0.0f, 1.0f);
	const float z = mins.z + (maxs.z - mins.z) * EngineRandomFloat(0.0f, 1.0f);
	return Vector(x, y, z);
}
} // namespace

// On failure the point is left unset and the caller must choose another way. An entity that is not
// animated gets set -1 and so fails the same range check as a bad set number.
bool RandomHitboxPoint(C_BaseEntity &entity, Vector &point)
{
	C_BaseAnimating *pAnimating = entity.GetBaseAnimating();
	const StudioHeader_t *pStudioHdr = pAnimating ? pAnimating->GetStudioHeader() : nullptr;
	const int set = pAnimating ? pAnimating->GetHitboxSet() : -1;
	if (!pStudioHdr || set < 0 || set >= pStudioHdr->m_nHitboxSets)
		return false;
	const StudioHitboxSet_t &hitboxes = pStudioHdr->HitboxSet(set);
	const Matrix3x4 *bones[MAX_POSED_BONES] = {};
	if (hitboxes.m_nHitboxes <= 0 || !pAnimating->GetHitboxBoneTransforms(bones))
		return false;
	// Each hitbox is equally likely whatever its size, so small ones such as hands get denser
	// particles than large ones.
	const StudioHitbox_t &hitbox = hitboxes.Hitbox(EngineRandomInt(0, hitboxes.m_nHitboxes - 1));
	if (hitbox.m_nBone < 0 || hitbox.m_nBone >= MAX_POSED_BONES || !bones[hitbox.m_nBone])
		return false;
	TransformPoint(TrailRandomPointInBox(hitbox.m_vecMin, hitbox.m_vecMax), *bones[hitbox.m_nBone], point);
	return true;
}

Vector RandomCollisionBoxPoint(C_BaseEntity &entity)
{
	const CCollisionProperty *pCollision = entity.CollisionProp();
	Vector point;
	// The box is in the entity's own space, so the point is picked there and then turned and moved
	// with the entity.
	TransformPoint(TrailRandomPointInBox(pCollision->OBBMins(), pCollision->OBBMaxs()), entity.EntityToWorldTransform(),
				   point);
	return point;
}

void C_EntityParticleTrail::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	// Later updates do not start the effect again. New sizes and lifetimes still reach particles
	// spawned afterwards, because AddTrailParticle reads them at that time, but the material stays
	// the one found at the start.
	if (updateType == DATA_UPDATE_CREATED)
		Start();
}

void C_EntityParticleTrail::Start()
{
	if (!g_ParticleMgr.AddEffect(&m_ParticleEffect, this))
		return;
	const char *pszMaterial = GetMaterialNameFromIndex(m_iMaterialName);
	m_pMaterial = pszMaterial ? g_ParticleMgr.FindOrAddParticleMaterial(pszMaterial) : nullptr;
	// Must stay above 0, because the loop in Update ends only by using up this interval. With the
	// wait below at 0, the first update spawns a particle at once.
	m_flSpawnInterval = 1.0f / SPAWN_RATE;
	m_flTimeToNextParticle = 0.0f;
}

void C_EntityParticleTrail::Update(float flTimeDelta)
{
	C_BaseEntity *pParent = GetMoveParent();
	if (!pParent)
		return;
	float remaining = flTimeDelta;
	// Spends the frame's time one interval at a time, and what is left is the age a particle has
	// already reached by the frame's end. With an interval of 0.01, a frame of 0.025 and no wait
	// left, three particles appear with ages 0.025, 0.015 and 0.005.
	while (remaining >= m_flTimeToNextParticle)
	{
		remaining -= m_flTimeToNextParticle;
		m_flTimeToNextParticle = m_flSpawnInterval;
		AddTrailParticle(*pParent, remaining);
	}
	// Carries the unused part over, so the rate does not depend on the frame rate. In that example
	// 0.005 is left, and the next particle is due after another 0.005.
	m_flTimeToNextParticle -= remaining;
}

bool C_EntityParticleTrail::IsInsideConstraint(const Vector &point)
{
	C_BaseEntity *pConstraint = m_hConstraintEntity.Get();
	// Without a constraint, or without the trace service to test it, the point is accepted.
	if (!pConstraint || !g_pEngineTrace)
		return true;
	raydesc_t ray;
	// The ray has no length, so it asks only whether the point itself lies in the entity, which
	// shows as starting in solid.
	ray.Init(point, point);
	traceresult_t trace{};
	g_pEngineTrace->ClipRayToEntity(ray, 0xFFFFFFFFu, pConstraint, &trace);
	return trace.m_bStartSolid;
}

void C_EntityParticleTrail::AddTrailParticle(C_BaseEntity &parent, float flAge)
{
	Vector point;
	if (!RandomHitboxPoint(parent, point))
		point = RandomCollisionBoxPoint(parent);
	// Tested before a particle is taken from the effect. A rejected point is not drawn again, so a
	// parent partly outside the constraint sheds fewer particles.
	if (!IsInsideConstraint(point))
		return;
	auto *pParticle = static_cast<SimpleParticle *>(m_ParticleEffect.AddParticle(sizeof(SimpleParticle), m_pMaterial));
	if (!pParticle)
		return;
	pParticle->m_vecPos = point;
	pParticle->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	pParticle->m_flRollRate = EngineRandomFloat(-2.0f, 2.0f);
	pParticle->m_flAge = flAge;
	pParticle->m_flDieTime = m_Info.m_flLifetime;
	for (int i = 0; i < 3; ++i)
		pParticle->m_ucColor[i] = TRAIL_COLOUR[i];
	pParticle->m_ucStartAlpha = TRAIL_START_ALPHA;
	pParticle->m_ucEndAlpha = 0;
	pParticle->m_ucStartSize = TrailSizeByte(m_Info.m_flStartSize);
	pParticle->m_ucEndSize = TrailSizeByte(m_Info.m_flEndSize);
	pParticle->m_ucFlags = 0;
	pParticle->m_vecVelocity = Vector(0.0f, 0.0f, 0.0f);
}

void C_EntityParticleTrail::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pParticle = static_cast<SimpleParticle *>(pNext);
		// The iterator moves on before the particle can be removed, since a removed particle must
		// not be used to find the next.
		pNext = iterator.GetNext();
		pParticle->m_vecPos += pParticle->m_vecVelocity * dt;
		pParticle->m_flAge += dt;
		if (pParticle->m_flAge >= pParticle->m_flDieTime)
			iterator.RemoveParticle(pParticle);
	}
}

void C_EntityParticleTrail::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	for (const Particle *pNext = iterator.GetFirst(); pNext;)
	{
		const auto *pParticle = static_cast<const SimpleParticle *>(pNext);
		Vector position;
		TransformParticle(effectMatrix, pParticle->m_vecPos, position);
		// The share of its life the particle has lived; a lifetime of 0 or less counts as fully
		// lived and avoids a division by zero.
		const float f = pParticle->m_flDieTime > 0.0f ? pParticle->m_flAge / pParticle->m_flDieTime : 1.0f;
		// The difference is taken as int, so shrinking works too: from 30 to 10 at half life gives
		// 20.
		const auto size = static_cast<unsigned char>(pParticle->m_ucStartSize +
													 (pParticle->m_ucEndSize - pParticle->m_ucStartSize) * f);
		const float startAlpha = pParticle->m_ucStartAlpha / 255.0f;
		// Runs from the start opacity to the end one: 64 is about 0.25, so at half life a particle
		// is drawn at about 0.125.
		const float alpha = startAlpha + f * (pParticle->m_ucEndAlpha / 255.0f - startAlpha);
		const Vector colour(pParticle->m_ucColor[0] / 255.0f, pParticle->m_ucColor[1] / 255.0f,
							pParticle->m_ucColor[2] / 255.0f);
		RenderParticle_ColorSize(iterator.GetDrawContext(), position, colour, alpha, size);
		// Takes the depth of the particle just drawn, so the position must be transformed before
		// the iterator moves on.
		pNext = iterator.GetNext(position.z);
	}
}
