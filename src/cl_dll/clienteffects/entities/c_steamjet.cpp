/*
 * Blows puffs from the entity's origin, ages and moves them, and draws them as steam or heat
 * shimmer coloured by light sampled along the jet. Creation leads to Start, and each network
 * update to SettleJetParameters, which derives the puff lifetime and the timer's rate that Update
 * relies on. Update sets the box, emits through AddPuff and refreshes the light ramp.
 * SimulateParticles and RenderParticles then work on the puffs held in m_ParticleEffect, whose
 * velocity and lifetime are fixed at birth.
 */
#include "cl_dll/clienteffects/entities/c_steamjet.h"

#include "cl_dll/clienteffects/entities/jetparameters.h"
#include "cl_dll/clienteffects/entities/jetpuffpacing.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_SteamJet, DT_BaseParticleEntity)
	MakeRecvPropFloat("m_SpreadSpeed", static_cast<int>(offsetof(C_SteamJet, m_SpreadSpeed))),
	MakeRecvPropFloat("m_Speed", static_cast<int>(offsetof(C_SteamJet, m_Speed))),
	MakeRecvPropFloat("m_StartSize", static_cast<int>(offsetof(C_SteamJet, m_StartSize))),
	MakeRecvPropFloat("m_EndSize", static_cast<int>(offsetof(C_SteamJet, m_EndSize))),
	MakeRecvPropFloat("m_Rate", static_cast<int>(offsetof(C_SteamJet, m_Rate))),
	MakeRecvPropFloat("m_JetLength", static_cast<int>(offsetof(C_SteamJet, m_JetLength))),
	MakeRecvPropInt("m_bEmit", static_cast<int>(offsetof(C_SteamJet, m_bEmit))),
	MakeRecvPropBool("m_bFaceLeft", static_cast<int>(offsetof(C_SteamJet, m_bFaceLeft))),
	MakeRecvPropInt("m_nType", static_cast<int>(offsetof(C_SteamJet, m_nType))),
	MakeRecvPropInt("m_spawnflags", static_cast<int>(offsetof(C_SteamJet, m_spawnflags))),
RECEIVE_TABLE_END(DT_SteamJet);

CLIENT_NETCLASS_REGISTER(C_SteamJet, DT_SteamJet, CSteamJet)

namespace
{
constexpr const char *STEAM_MATERIAL = "particle/particle_smokegrenade";
constexpr const char *HEATWAVE_MATERIAL = "sprites/heatwave";
constexpr float STEAM_PI = 3.14159f;
constexpr float STEAM_ROLL_DELTA = 8.0f;
// Keeps the ramp's index below its last entry while a puff is drawn.
constexpr float STEAM_LIFETIME_SLACK = 0.001f;

CClientEffectMaterials s_PrecacheSteamJet{STEAM_MATERIAL, HEATWAVE_MATERIAL};

// The corner of the box two points span that pick chooses on every axis.
template <class Pick> Vector SteamCorner(const Vector &a, const Vector &b, Pick pick)
{
	return Vector(pick(a.x, b.x), pick(a.y, b.y), pick(a.z, b.z));
}

Vector SteamRenderColour(const Color &colour)
{
	return Vector(static_cast<float>(colour.r()), static_cast<float>(colour.g()), static_cast<float>(colour.b())) /
		   255.0f;
}
} // namespace

CClientEffect &PrecacheSteamJet()
{
	return s_PrecacheSteamJet;
}

C_SteamJet::C_SteamJet()
{
	m_ParticleEffect.SetUnreadFlag(false);
}

C_SteamJet::~C_SteamJet()
{
	// The manager is null until Start has joined it, so a jet that was not started has nothing to
	// take out.
	if (m_pParticleMgr)
		m_pParticleMgr->RemoveEffect(&m_ParticleEffect);
}

void C_SteamJet::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
		Start(&g_ParticleMgr, nullptr);
	SettleJetParameters();
}

void C_SteamJet::Start(CParticleMgr *pParticleMgr, KeyValues *)
{
	pParticleMgr->AddEffect(&m_ParticleEffect, this);
	m_hMaterial =
		pParticleMgr->FindOrAddParticleMaterial(m_nType == STEAM_TYPE_HEATWAVE ? HEATWAVE_MATERIAL : STEAM_MATERIAL);
	// Set before SettleJetParameters, which leaves the lifetime and timer alone while there is no
	// manager. The light ramp comes last because the jet's far end is worked out from that
	// lifetime.
	m_pParticleMgr = pParticleMgr;
	SettleJetParameters();
	UpdateLightRamp();
}

bool C_SteamJet::GetPropEditInfo(RecvPropTable **ppTable, void **ppObject)
{
	*ppTable = &DT_SteamJet;
	*ppObject = this;
	return true;
}

void C_SteamJet::SettleJetParameters()
{
	// The larger of the two sizes is taken because a jet may shrink its puffs as well as grow
	// them.
	m_ParticleEffect.SetCullRadius(std::max(m_StartSize, m_EndSize));
	if (!m_pParticleMgr || !JetParametersUsable(m_Rate, m_Speed, m_JetLength))
		return;
	// The check above keeps the divisor over 0. With the default length 80 and speed 120 a puff
	// lives about 0.67 seconds.
	m_flPuffLifetime = m_JetLength / m_Speed;
	// An interval above 0 means the timer has its pace already, so later network updates do not
	// set it again.
	if (m_SpawnTimer.m_flInterval <= 0.0f)
		m_SpawnTimer.SetRate(m_Rate);
}

void C_SteamJet::JetBasis(Vector &forward, Vector &right, Vector &up) const
{
	AnglesToVectors(GetAbsAngles(), &forward, &right, &up);
	if (!m_bFaceLeft)
		return;
	// A quarter turn to the left about up: with forward +x and right -y, the jet then blows along
	// +y and its right becomes +x. The old forward has to be kept because it is overwritten first.
	const Vector oldForward = forward;
	forward = -right;
	right = oldForward;
}

void C_SteamJet::UpdateLightRamp()
{
	const Vector &origin = GetAbsOrigin();
	const QAngle &angles = GetAbsAngles();
	// A jet that stands still keeps the light it sampled before.
	if (!m_LightRamp.HasMoved(origin, angles))
		return;
	Vector forward;
	Vector right;
	Vector up;
	JetBasis(forward, right, up);
	// Lifetime times speed gives the jet's length back, 0.67 * 120 = 80 by default, so the samples
	// span the path a puff travels along the jet.
	m_LightRamp.Sample(origin, angles, origin + forward * (m_flPuffLifetime * m_Speed), SteamRenderColour(m_clrRender),
					   (m_spawnflags & SF_STEAM_ADD_LIGHT) != 0);
}

void C_SteamJet::Update(float flTimeDelta)
{
	if (!m_pParticleMgr || !JetParametersUsable(m_Rate, m_Speed, m_JetLength))
		return;
	Vector forward;
	Vector right;
	Vector up;
	JetBasis(forward, right, up);
	// The box is set before the emission test, so it follows the entity also while the jet is
	// switched off or was not drawn.
	SetJetBounds(forward);
	if (m_bEmit == 0 || !m_ParticleEffect.HasFlag(CParticleEffectBinding::FLAGS_DRAWN_LAST_FRAME))
		return;
	PaceJetPuffs(m_SpawnTimer, flTimeDelta, [&] { AddPuff(forward, right, up); });
	UpdateLightRamp();
}

void C_SteamJet::SetJetBounds(const Vector &forward)
{
	const Vector &origin = GetAbsOrigin();
	const Vector end = origin + forward * m_Speed;
	// The corners are sorted axis by axis because a jet blowing towards a negative axis has its
	// end below its origin there.
	m_ParticleEffect.SetBounds(SteamCorner(origin, end, [](float a, float b) { return std::min(a, b); }),
							   SteamCorner(origin, end, [](float a, float b) { return std::max(a, b); }), true);
}

void C_SteamJet::AddPuff(const Vector &forward, const Vector &right, const Vector &up)
{
	auto *pPuff = static_cast<SteamJetParticle *>(m_ParticleEffect.AddParticle(sizeof(SteamJetParticle), m_hMaterial));
	// When no particle is handed out this puff is skipped, and the timer goes on as if it had been
	// made.
	if (!pPuff)
		return;
	pPuff->m_vecPos = GetAbsOrigin();
	// Up and right get separate random speeds, so the jet's cross-section spreads as a square, up
	// to 15 units a second each way by default.
	const float flUpSpeed = Rand15Lerp(-m_SpreadSpeed, m_SpreadSpeed);
	const float flRightSpeed = Rand15Lerp(-m_SpreadSpeed, m_SpreadSpeed);
	pPuff->m_vecVelocity = forward * m_Speed + up * flUpSpeed + right * flRightSpeed;
	pPuff->m_flAge = 0.0f;
	// Each puff carries its own lifetime, so a later change of speed or length leaves the puffs
	// already in the air as they are.
	pPuff->m_flLifetime = m_flPuffLifetime;
	pPuff->m_ucStartSize = ParticleByte(m_StartSize);
	pPuff->m_ucEndSize = ParticleByte(m_EndSize);
	pPuff->m_flRoll = EngineRandomFloat(0.0f, 360.0f);
	pPuff->m_flRollDelta = EngineRandomFloat(-STEAM_ROLL_DELTA, STEAM_ROLL_DELTA);
}

void C_SteamJet::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pPuff = static_cast<SteamJetParticle *>(pNext);
		// The next puff is fetched before this one can be removed, so that the walk does not
		// depend on a removed particle.
		pNext = iterator.GetNext();
		pPuff->m_flAge += dt;
		// A puff whose age equals its lifetime is kept for one more step; by then its alpha has
		// faded to almost nothing.
		if (pPuff->m_flAge > pPuff->m_flLifetime)
		{
			iterator.RemoveParticle(pPuff);
			continue;
		}
		pPuff->m_flRoll += pPuff->m_flRollDelta * dt;
		pPuff->m_vecPos += pPuff->m_vecVelocity * dt;
	}
}

void C_SteamJet::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	const float flAlphaScale = static_cast<float>(m_clrRender.a()) / 255.0f;
	for (const Particle *p = iterator.GetFirst(); p;)
	{
		const auto *pPuff = static_cast<const SteamJetParticle *>(p);
		Vector position;
		TransformParticle(effectMatrix, pPuff->m_vecPos, position);
		// Maps the age to a place on the ramp from 0 to just under 4. A puff of 0.67 seconds is
		// near 2 at half its life and at about 3.99 at its end.
		const float flAlong = pPuff->m_flAge / (pPuff->m_flLifetime + STEAM_LIFETIME_SLACK) * 4.0f;
		const Vector colour = m_LightRamp.Colour(flAlong);
		// Half a sine wave over the puff's life: clear at birth, at the full render alpha halfway
		// and almost clear again at the end.
		const float flAlpha = flAlphaScale * std::sin(pPuff->m_flAge / pPuff->m_flLifetime * STEAM_PI);
		if (m_nType == STEAM_TYPE_HEATWAVE)
			RenderHeatWave(iterator.GetDrawContext(), position, colour, flAlpha, *pPuff);
		else
			RenderSteam(iterator.GetDrawContext(), position, colour, flAlpha, *pPuff);
		// GetNext is given the depth of the puff just drawn, so the position has to be transformed
		// before moving on.
		p = iterator.GetNext(position.z);
	}
}

void C_SteamJet::RenderHeatWave(ParticleDrawContext &context, const Vector &position, const Vector &colour,
								float flAlpha, const SteamJetParticle &puff) const
{
	// The blend runs on the age in seconds: with sizes 10 and 25 a puff 0.5 seconds old is 17.5
	// across. The jet's current sizes are used, so a change shows on puffs already in flight.
	const float flSize = m_StartSize + (m_EndSize - m_StartSize) * puff.m_flAge;
	RenderParticle_ColorSize(context, position, colour, flAlpha, flSize);
}

void C_SteamJet::RenderSteam(ParticleDrawContext &context, const Vector &position, const Vector &colour,
							 float flAlpha, const SteamJetParticle &puff)
{
	// Steam reads the sizes stored in the puff at birth, unlike the heat shimmer, so later size
	// changes reach new puffs alone.
	const float flStart = static_cast<float>(puff.m_ucStartSize);
	const float flSize = flStart + (static_cast<float>(puff.m_ucEndSize) - flStart) * puff.m_flAge;
	RenderParticle_ColorSizeAngle(context, position, colour, flAlpha, flSize, puff.m_flRoll);
}
