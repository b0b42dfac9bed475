/*
 * Shows a smoke grenade first as a trail behind the flying entity and then as a cloud of puffs on
 * a lattice. The stage from the server triggers the fill, at once if the effect has started and
 * otherwise from Start. After that Update widens the visible radius and works out the fade, and
 * rendering and the fog overlay read both values. Puffs are stored relative to m_vecCentre, which
 * Update refreshes from the entity, so the cloud moves with it.
 */
#include "cl_dll/clienteffects/entities/c_particlesmokegrenade.h"

#include "cl_dll/clienteffects/entities/smokegrenadefades.h"
#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/smokefogoverlay.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "dlls/entities/base/entityflags.h"
#include "interfaces/contents.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>
#include <cstddef>

namespace
{
// The stage goes through ReceiveStage instead of straight into the field, since its change has to
// set off the fill.
void RecvProxy_SmokeGrenadeStage(const RecvValue *pValue, void *pObject, void *)
{
	static_cast<C_ParticleSmokeGrenade *>(pObject)->ReceiveStage(pValue->m_nInt);
}

constexpr const char *SMOKE_GRENADE_MATERIAL = "particle/particle_smokegrenade1";
constexpr const char *SMOKE_GRENADE_FILL_ARGUMENT = "-FillVolume";
constexpr float SMOKE_GRENADE_TRAIL_LIFETIME = 0.5f;
constexpr float SMOKE_GRENADE_TRAIL_RATE = 40.0f;
constexpr float SMOKE_GRENADE_TRAIL_START_SIZE = 3.0f;
constexpr float SMOKE_GRENADE_TRAIL_END_SIZE = 10.0f;
constexpr float SMOKE_GRENADE_ROLL_RATE_SPREAD = 1.2f;
constexpr float SMOKE_GRENADE_ROLL_SPREAD = 12.0f;
// Just under 256: full light stays within a byte.
constexpr float SMOKE_GRENADE_LIGHT_TO_BYTE = 255.9f;

float SmokeGrenadeClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

RECEIVE_TABLE_BEGIN_DERIVED(DT_ParticleSmokeGrenade, DT_BaseParticleEntity)
	MakeRecvPropTime("m_flSpawnTime", static_cast<int>(offsetof(C_ParticleSmokeGrenade, m_flSpawnTime))),
	MakeRecvPropFloat("m_FadeStartTime", static_cast<int>(offsetof(C_ParticleSmokeGrenade, m_FadeStartTime))),
	MakeRecvPropFloat("m_FadeEndTime", static_cast<int>(offsetof(C_ParticleSmokeGrenade, m_FadeEndTime))),
	MakeRecvPropInt("m_CurrentStage", static_cast<int>(offsetof(C_ParticleSmokeGrenade, m_CurrentStage)), 1, 0,
					RecvProxy_SmokeGrenadeStage),
RECEIVE_TABLE_END(DT_ParticleSmokeGrenade);

CLIENT_NETCLASS_REGISTER(C_ParticleSmokeGrenade, DT_ParticleSmokeGrenade, ParticleSmokeGrenade)

C_ParticleSmokeGrenade::~C_ParticleSmokeGrenade()
{
	if (m_pParticleMgr)
		m_pParticleMgr->RemoveEffect(&m_ParticleEffect);
}

void C_ParticleSmokeGrenade::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
		Start(&g_ParticleMgr, nullptr);
}

// Only the step from flying to filled counts; repeats and other values are ignored, so the volume
// fills once. The stage may arrive before Start has registered the effect, and then the fill is
// only noted as pending.
void C_ParticleSmokeGrenade::ReceiveStage(int nStage)
{
	if (m_CurrentStage != STAGE_FLYING || nStage != STAGE_FILLED)
		return;
	if (m_bStarted)
		FillVolume();
	else
		m_CurrentStage = STAGE_FILL_PENDING;
}

void C_ParticleSmokeGrenade::Start(CParticleMgr *pParticleMgr, KeyValues *pArgs)
{
	// On refusal m_bStarted stays false and m_pParticleMgr stays null, so a later stage change
	// does not try to add puffs.
	if (!pParticleMgr->AddEffect(&m_ParticleEffect, this))
		return;
	m_pParticleMgr = pParticleMgr;
	m_SmokeTrail.Start(pParticleMgr, pArgs);
	m_SmokeTrail.m_ParticleLifetime = SMOKE_GRENADE_TRAIL_LIFETIME;
	m_SmokeTrail.SetSpawnRate(SMOKE_GRENADE_TRAIL_RATE);
	// Without speed or spawn radius the trail's particles stay where they are laid, along the path
	// of the grenade.
	m_SmokeTrail.m_MinSpeed = m_SmokeTrail.m_MaxSpeed = 0.0f;
	m_SmokeTrail.m_StartSize = SMOKE_GRENADE_TRAIL_START_SIZE;
	m_SmokeTrail.m_EndSize = SMOKE_GRENADE_TRAIL_END_SIZE;
	m_SmokeTrail.m_SpawnRadius = 0.0f;
	m_SmokeTrail.SetLocalOrigin(GetAbsOrigin());
	// Has to precede the fill below, as FillPoint gives this material to each puff.
	m_hMaterial = pParticleMgr->FindOrAddParticleMaterial(SMOKE_GRENADE_MATERIAL);
	// A fill asked for both ways fills once: a second would leave the first
	// one's puffs outside the lattice.
	if (m_CurrentStage == STAGE_FILL_PENDING || (pArgs && pArgs->FindKey(SMOKE_GRENADE_FILL_ARGUMENT)))
		FillVolume();
	// From here on ReceiveStage may fill directly.
	m_bStarted = true;
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
}

// Takes the entity's present position as the centre, stops the trail's emission and creates the
// whole set of puffs in one go. The radius restarts at zero, so the puffs exist at once but come
// into view only as Expand widens it.
void C_ParticleSmokeGrenade::FillVolume()
{
	m_CurrentStage = STAGE_FILLED;
	m_vecCentre = GetAbsOrigin();
	m_SmokeTrail.SetEmit(false);
	m_flExpandTime = 0.0f;
	m_flExpandRadius = 0.0f;
	// The lattice is opened before FillPoint writes any cell.
	m_Lattice.Open();
	for (int x = 0; x < CSmokeGrenadeLattice::SIDE; ++x)
		for (int y = 0; y < CSmokeGrenadeLattice::SIDE; ++y)
			for (int z = 0; z < CSmokeGrenadeLattice::SIDE; ++z)
				FillPoint(x, y, z);
}

void C_ParticleSmokeGrenade::FillPoint(int x, int y, int z)
{
	const Vector offset = CSmokeGrenadeLattice::PointOffset(x, y, z);
	const Vector point = m_vecCentre + offset;
	// A point inside solid world gets no puff, and its cell stays as Open left it.
	if (ClientPointContents(point) & CONTENTS_SOLID)
		return;
	auto *pPuff =
		static_cast<SmokeGrenadePuff *>(m_ParticleEffect.AddParticle(sizeof(SmokeGrenadePuff), m_hMaterial));
	// The puff may be null when no particle could be had; the cell is still given its light and a
	// null puff.
	if (pPuff)
	{
		// Stored as an offset from the centre, not as a world position; RenderParticles and
		// GetParticlePos add m_vecCentre back.
		pPuff->m_vecPos = offset;
		// Multiplying before dividing keeps the full 0 to 255 range in whole numbers, and a 15-bit
		// draw times 255 fits easily in an int.
		pPuff->m_ucColourBlend = static_cast<unsigned char>(Rand15() * 255 / RAND_15BIT_MAX);
		// Centred on zero, so puffs turn either way: the rate lies within 0.6 and the starting
		// roll within 6 of zero.
		pPuff->m_flRollRate = Rand15Fraction() * SMOKE_GRENADE_ROLL_RATE_SPREAD - SMOKE_GRENADE_ROLL_RATE_SPREAD * 0.5f;
		pPuff->m_flRoll = Rand15Fraction() * SMOKE_GRENADE_ROLL_SPREAD - SMOKE_GRENADE_ROLL_SPREAD * 0.5f;
	}
	SmokeGrenadeCell &cell = m_Lattice.Cell(CSmokeGrenadeLattice::CellIndex(x, y, z));
	// Without an engine interface the puff is taken as fully lit.
	const Vector light = g_pEngineClient ? g_pEngineClient->LightAtPoint(point, true) : Vector(1.0f, 1.0f, 1.0f);
	for (int i = 0; i < 3; ++i)
		cell.m_LightColour[i] = static_cast<unsigned char>(light[i] * SMOKE_GRENADE_LIGHT_TO_BYTE);
	cell.m_pPuff = pPuff;
	cell.m_flAlpha = 1.0f;
	cell.m_iPartner = -1;
	// Until the lattice first churns a puff shows its cell as one without a partner does.
	if (pPuff)
	{
		pPuff->m_flAlpha = cell.m_flAlpha;
		std::copy_n(cell.m_LightColour, 3, pPuff->m_LightColour);
	}
}

void C_ParticleSmokeGrenade::Update(float flTimeDelta)
{
	const float t = SmokeGrenadeClock() - m_flSpawnTime;
	UpdateFlightTrail(flTimeDelta);
	// Opacity also grows with the cloud: at a radius equal to HALF_EXTENT this factor is one half.
	// Expand runs further down, so the radius used here is the one from the previous Update, and
	// the alpha is zero until the first expansion.
	m_flFadeAlpha = SmokeGrenadeFadeAlpha(t, m_FadeStartTime, m_FadeEndTime) * m_flExpandRadius /
					(2.0f * CSmokeGrenadeLattice::HALF_EXTENT);
	const Vector extent(CSmokeGrenadeLattice::HALF_EXTENT, CSmokeGrenadeLattice::HALF_EXTENT,
						CSmokeGrenadeLattice::HALF_EXTENT);
	// The bounds and the light search share one box around the centre, the lattice's full extent
	// even while the visible radius is still small.
	m_ParticleEffect.SetBounds(m_vecCentre - extent, m_vecCentre + extent, true);
	m_Lights.Gather(m_vecCentre - extent, m_vecCentre + extent);
	if (m_CurrentStage == STAGE_FILLED)
		Expand(flTimeDelta);
	m_vecCentre = GetAbsOrigin();
}

void C_ParticleSmokeGrenade::UpdateFlightTrail(float flTimeDelta)
{
	// The trail is moved and updated only while the entity is attached to a parent and follows its
	// bones.
	if (!IsEffectActive(EF_FOLLOW_PARENT_BONES) || !GetMoveParent())
		return;
	// The trail takes half the light at the grenade while it flies; after the fill its colours
	// stay as they were.
	if (m_CurrentStage == STAGE_FLYING && g_pEngineClient)
	{
		const Vector light = g_pEngineClient->LightAtPoint(GetAbsOrigin(), true) * 0.5f;
		m_SmokeTrail.m_StartColor = m_SmokeTrail.m_EndColor = light;
	}
	m_SmokeTrail.SetLocalOrigin(GetAbsOrigin());
	m_SmokeTrail.Update(flTimeDelta);
}

void C_ParticleSmokeGrenade::Expand(float flTimeDelta)
{
	// The clamped time makes the radius settle at its value for EXPAND_SECONDS, while the lattice
	// goes on churning.
	m_flExpandTime = std::min(m_flExpandTime + flTimeDelta, EXPAND_SECONDS);
	m_flExpandRadius = SmokeGrenadeExpandRadius(m_flExpandTime);
	m_Lattice.Churn(flTimeDelta);
}

void C_ParticleSmokeGrenade::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float flTimeDelta = iterator.GetTimeDelta();
	// Only the roll changes. No puff is removed by age; the cloud vanishes through m_flFadeAlpha
	// instead.
	for (Particle *p = iterator.GetFirst(); p; p = iterator.GetNext())
	{
		auto *pPuff = static_cast<SmokeGrenadePuff *>(p);
		pPuff->m_flRoll += pPuff->m_flRollRate * flTimeDelta;
	}
}

void C_ParticleSmokeGrenade::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	const float flRadius = m_flExpandRadius;
	for (const Particle *p = iterator.GetFirst(); p;)
	{
		const auto *pPuff = static_cast<const SmokeGrenadePuff *>(p);
		const float flDistance = pPuff->m_vecPos.Length();
		Vector position;
		// Puffs beyond the radius are not drawn, and the negated test skips a distance that is not
		// a number as well. They are still transformed because the iterator needs a depth for each
		// particle.
		if (!(flDistance <= flRadius))
		{
			TransformParticle(effectMatrix, m_vecCentre + pPuff->m_vecPos, position);
			p = iterator.GetNext(position.z);
			continue;
		}
		// Puffs in the outer half are pulled in to half the radius. With a radius of 100 a puff at
		// 80 is scaled by 50 / 80 = 0.625 and drawn at 50, while one at 40 stays put. As the
		// radius grows they slide outwards to their own places.
		const Vector drawn = flDistance > flRadius * 0.5f
								 ? m_vecCentre + pPuff->m_vecPos * (flRadius * 0.5f / flDistance)
								 : m_vecCentre + pPuff->m_vecPos;
		const Vector colour = m_Lights.Lit(
			SmokeGrenadePuffColour(m_vecLeastColour, m_vecGreatestColour, pPuff->m_ucColourBlend,
								   pPuff->m_LightColour),
			drawn);
		TransformParticle(effectMatrix, drawn, position);
		// The edge factor takes the puff's true distance, not the pulled-in one, so the outer
		// puffs can still fade differently although they are drawn at the same distance.
		const float flAlpha = SmokeGrenadeEdgeFactor(flDistance, flRadius) * m_flFadeAlpha * pPuff->m_flAlpha *
							  SmokeGrenadeNearFade(-position.z);
		RenderParticle_ColorSizeAngle(iterator.GetDrawContext(), position, colour, flAlpha, PUFF_SIZE,
									  pPuff->m_flRoll);
		p = iterator.GetNext(position.z);
	}
}

void C_ParticleSmokeGrenade::NotifyRemove()
{
	// The lattice's cells keep raw pointers to puffs that belong to the particle effect, so the
	// lattice is closed on removal.
	m_Lattice.Close();
}

const Vector *C_ParticleSmokeGrenade::GetParticlePos(const Particle *pParticle)
{
	// The result lives in a member, so the returned pointer holds one position at a time and the
	// next call overwrites it.
	m_vecParticleWorldPos = pParticle->m_vecPos + m_vecCentre;
	return &m_vecParticleWorldPos;
}

void C_ParticleSmokeGrenade::ClientThink()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (m_CurrentStage != STAGE_FILLED || !pPlayer)
		return;
	const float flDistance = (pPlayer->EyePosition() - m_vecCentre).Length();
	// Adds to the overlay's present alpha instead of replacing it, so several clouds around the
	// eye build up together. The radius and fade are the ones the last Update left.
	SetSmokeFogOverlayAlpha(SmokeFogOverlayAlpha() +
							SmokeGrenadeFogStrength(flDistance, m_flExpandRadius, m_flFadeAlpha));
}
