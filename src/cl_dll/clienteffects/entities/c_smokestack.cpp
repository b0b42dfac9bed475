/*
 * Turns the settings the server sends into smoke puffs held directly in the entity's own binding.
 * The creation update runs Start, which joins the manager, finds the material and opens the
 * start-up period that ClientThink later closes. Update emits the puffs that are due, then leaves
 * this frame's twist and lighting in members. SimulateParticles ages, turns and moves the puffs
 * with them, and RenderParticles shades and sizes them. Both measure a puff's life with
 * m_flInverseLifetime, which SettleJetParameters derives.
 */
#include "cl_dll/clienteffects/entities/c_smokestack.h"

#include "cl_dll/clienteffects/entities/jetparameters.h"
#include "cl_dll/clienteffects/entities/jetpuffpacing.h"
#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <numbers>
#include <strings.h>

// The table needs one offset from the start of the entity, so a field inside a light is reached by
// adding the light's offset to the field's offset within the light.
#define SMOKESTACK_LIGHT_OFFSET(light, field) \
	static_cast<int>(offsetof(C_SmokeStack, light) + offsetof(ParticleDirectionalLight, field))

RECEIVE_TABLE_BEGIN_DERIVED(DT_SmokeStack, DT_BaseParticleEntity)
	MakeRecvPropFloat("m_SpreadSpeed", static_cast<int>(offsetof(C_SmokeStack, m_SpreadSpeed))),
	MakeRecvPropFloat("m_Speed", static_cast<int>(offsetof(C_SmokeStack, m_Speed))),
	MakeRecvPropFloat("m_StartSize", static_cast<int>(offsetof(C_SmokeStack, m_StartSize))),
	MakeRecvPropFloat("m_EndSize", static_cast<int>(offsetof(C_SmokeStack, m_EndSize))),
	MakeRecvPropFloat("m_Rate", static_cast<int>(offsetof(C_SmokeStack, m_Rate))),
	MakeRecvPropFloat("m_JetLength", static_cast<int>(offsetof(C_SmokeStack, m_JetLength))),
	MakeRecvPropInt("m_bEmit", static_cast<int>(offsetof(C_SmokeStack, m_bEmit))),
	MakeRecvPropFloat("m_flBaseSpread", static_cast<int>(offsetof(C_SmokeStack, m_flBaseSpread))),
	MakeRecvPropFloat("m_flTwist", static_cast<int>(offsetof(C_SmokeStack, m_flTwist))),
	MakeRecvPropIntMinusOne("m_iMaterialModel", static_cast<int>(offsetof(C_SmokeStack, m_iMaterialModel))),
	MakeRecvPropVector("m_AmbientLight.m_vPos", SMOKESTACK_LIGHT_OFFSET(m_AmbientLight, m_vecPosition)),
	MakeRecvPropVector("m_AmbientLight.m_vColor", SMOKESTACK_LIGHT_OFFSET(m_AmbientLight, m_vecColour)),
	MakeRecvPropFloat("m_AmbientLight.m_flIntensity", SMOKESTACK_LIGHT_OFFSET(m_AmbientLight, m_flIntensity)),
	MakeRecvPropVector("m_DirLight.m_vPos", SMOKESTACK_LIGHT_OFFSET(m_DirLight, m_vecPosition)),
	MakeRecvPropVector("m_DirLight.m_vColor", SMOKESTACK_LIGHT_OFFSET(m_DirLight, m_vecColour)),
	MakeRecvPropFloat("m_DirLight.m_flIntensity", SMOKESTACK_LIGHT_OFFSET(m_DirLight, m_flIntensity)),
	MakeRecvPropVector("m_vWind", static_cast<int>(offsetof(C_SmokeStack, m_vWind))),
RECEIVE_TABLE_END(DT_SmokeStack);

#undef SMOKESTACK_LIGHT_OFFSET

CLIENT_NETCLASS_REGISTER(C_SmokeStack, DT_SmokeStack, CSmokeStack)

namespace
{
constexpr const char *SMOKESTACK_UNSET_MATERIAL = "unset_material";
constexpr float SMOKESTACK_PI = std::numbers::pi_v<float>;

// Reads 0 while there is no frame state, so Start would then ask for its think at 5 s.
float SmokeStackClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float SmokeStackFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// The name of the model the index names, cut before its first ".qmt" in any
// case; "unset_material" for a model the engine does not know.
void SmokeStackMaterialName(int iModel, char (&name)[C_SmokeStack::MATERIAL_NAME_SIZE])
{
	// The default index of -1 is turned away before the engine is asked. A model found here also
	// proves that g_pModelInfo is set, which the next line relies on.
	const modeldata_t *pModel = g_pModelInfo && iModel >= 0 ? g_pModelInfo->GetModel(iModel) : nullptr;
	const char *pszModelName = pModel ? g_pModelInfo->GetModelName(pModel) : nullptr;
	// A name of 512 characters or more is cut to 511 and its terminator. The copy is also what
	// lets the extension be cut in place: "smoke/puff.QMT" becomes "smoke/puff".
	std::snprintf(name, sizeof(name), "%s", pszModelName ? pszModelName : SMOKESTACK_UNSET_MATERIAL);
	if (char *pszExtension = strcasestr(name, ".qmt"))
		*pszExtension = '\0';
}
} // namespace

C_SmokeStack::C_SmokeStack()
{
	// Opaque black until a render colour arrives: RefreshLighting then gives a base colour of 0
	// and an alpha scale of 255.
	SetRenderColor(0, 0, 0, 255);
}

C_SmokeStack::~C_SmokeStack()
{
	// The binding is a member of this entity, so the manager has to let go of it before it is
	// destroyed. The pointer is null if Start never ran.
	if (m_pParticleMgr)
		m_pParticleMgr->RemoveEffect(&m_ParticleEffect);
}

void C_SmokeStack::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
		Start(&g_ParticleMgr, nullptr);
	// Runs on every update because speed and length may have changed. On creation Start has
	// already settled them, and the second call only works out the same lifetime again.
	SettleJetParameters();
}

void C_SmokeStack::ClientThink()
{
	// From here on only having been drawn in the last frame satisfies SeenOrStarting.
	m_ParticleEffect.SetUnreadFlag(false);
}

void C_SmokeStack::Start(CParticleMgr *pParticleMgr, KeyValues *)
{
	pParticleMgr->AddEffect(&m_ParticleEffect, this);
	char name[MATERIAL_NAME_SIZE];
	SmokeStackMaterialName(m_iMaterialModel, name);
	m_hMaterial = pParticleMgr->FindOrAddParticleMaterial(name);
	// Has to be set before SettleJetParameters, which returns at once while the manager is null.
	m_pParticleMgr = pParticleMgr;
	SettleJetParameters();
	if (IQMaterial *pMaterial = ParticleMaterialOf(m_hMaterial))
		m_MaterialState.Init(pParticleMgr, pMaterial);
	RefreshLighting();
	m_ParticleEffect.SetUnreadFlag(true);
	SetNextClientThink(SmokeStackClock() + STARTUP_EMIT_SECONDS);
}

bool C_SmokeStack::GetPropEditInfo(RecvPropTable **ppTable, void **ppObject)
{
	*ppTable = &DT_SmokeStack;
	*ppObject = this;
	return true;
}

void C_SmokeStack::SettleJetParameters()
{
	// Unusable values leave the last good lifetime in place, so puffs already in the air still age
	// out.
	if (!m_pParticleMgr || !JetParametersUsable(m_Rate, m_Speed, m_JetLength))
		return;
	// Life run through per second. With the defaults, 30 / 180 = 1/6, so a puff aged 3 s is at 0.5
	// and is removed on reaching 6 s.
	m_flInverseLifetime = m_Speed / m_JetLength;
	// An interval above 0 means the timer is already running; leaving it alone keeps later updates
	// from restarting it.
	if (m_SpawnTimer.m_flInterval <= 0.0f)
		m_SpawnTimer.SetRate(m_Rate);
}

void C_SmokeStack::RefreshLighting()
{
	// The colour is brought from bytes to 0..1, while the alpha below stays on the 0..255 scale.
	m_vecBaseColour = Vector(static_cast<float>(m_clrRender.r()), static_cast<float>(m_clrRender.g()),
							static_cast<float>(m_clrRender.b())) /
					 255.0f;
	// RenderParticles reads the directional light from the material state, not from m_DirLight, so
	// a changed light shows only after this copy.
	m_MaterialState.m_Light = m_DirLight;
	m_flAlphaScale = static_cast<float>(m_clrRender.a());
}

bool C_SmokeStack::SeenOrStarting() const
{
	return m_ParticleEffect.HasFlag(CParticleEffectBinding::FLAGS_DRAWN_LAST_FRAME) ||
		   m_ParticleEffect.HasFlag(CParticleEffectBinding::FLAGS_UNREAD);
}

void C_SmokeStack::Update(float flTimeDelta)
{
	if (!m_pParticleMgr)
		return;
	// The parameters are tested again because an update can make them unusable after the timer was
	// set. Twist and lighting are refreshed even when nothing is emitted, since older puffs may
	// still be drawn.
	if (m_bEmit != 0 && SeenOrStarting() && JetParametersUsable(m_Rate, m_Speed, m_JetLength))
		EmitPuffs(flTimeDelta);
	SetTwist();
	RefreshLighting();
}

void C_SmokeStack::EmitPuffs(float flTimeDelta)
{
	Vector forward;
	Vector right;
	Vector up;
	// The axes are worked out once and shared by all the puffs of this frame.
	AnglesToVectors(GetAbsAngles(), &forward, &right, &up);
	PaceJetPuffs(m_SpawnTimer, flTimeDelta, [&] { AddPuff(forward, right, up); });
}

void C_SmokeStack::AddPuff(const Vector &forward, const Vector &right, const Vector &up)
{
	auto *pPuff =
		static_cast<SmokeStackParticle *>(m_ParticleEffect.AddParticle(sizeof(SmokeStackParticle), m_hMaterial));
	if (!pPuff)
		return;
	const float flAngle = Rand15Fraction() * SMOKESTACK_PI;
	// Sine and cosine of one angle put the puff exactly m_flBaseSpread from the origin, 20 units
	// by default, in the plane of forward and right.
	pPuff->m_vecPos = GetAbsOrigin() + forward * (std::sin(flAngle) * m_flBaseSpread) +
					  right * (std::cos(flAngle) * m_flBaseSpread);
	// The two sideways speeds are drawn separately, so a diagonal drift can exceed m_SpreadSpeed:
	// 15 on both axes makes about 21.
	const float flForwardSpeed = Rand15Lerp(-m_SpreadSpeed, m_SpreadSpeed);
	const float flRightSpeed = Rand15Lerp(-m_SpreadSpeed, m_SpreadSpeed);
	pPuff->m_vecVelocity = up * m_Speed + forward * flForwardSpeed + right * flRightSpeed;
	pPuff->m_vecAcceleration = m_vWind;
	pPuff->m_flAge = 0.0f;
}

void C_SmokeStack::SetTwist()
{
	// Degrees a second become this frame's turn in radians: 90 degrees a second over a 0.02 s
	// frame is 1.8 degrees.
	const float flAngle = SmokeStackFrameTime() * m_flTwist * (SMOKESTACK_PI / 180.0f);
	// A zero or non-finite angle switches the twist off. The sine and cosine then keep old values,
	// which is harmless because TwistPuff runs only while m_bTwisting is set.
	m_bTwisting = std::isfinite(flAngle) && flAngle != 0.0f;
	if (!m_bTwisting)
		return;
	m_flTwistCos = std::cos(flAngle);
	m_flTwistSin = std::sin(flAngle);
}

void C_SmokeStack::StartRender(Matrix4x4 &)
{
	if (m_pParticleMgr)
		m_MaterialState.Update();
}

// Turns the puff about the vertical line through the origin. A quarter turn takes an offset of
// (10, 0) to (0, -10); height and velocity are left as they were.
void C_SmokeStack::TwistPuff(SmokeStackParticle &puff) const
{
	const Vector &origin = GetAbsOrigin();
	const float dx = puff.m_vecPos.x - origin.x;
	const float dy = puff.m_vecPos.y - origin.y;
	puff.m_vecPos.x = origin.x + m_flTwistCos * dx + m_flTwistSin * dy;
	puff.m_vecPos.y = origin.y - m_flTwistSin * dx + m_flTwistCos * dy;
}

void C_SmokeStack::SimulateParticles(ParticleSimulateIterator &iterator)
{
	// Only a stack that is switched on freezes while unseen. One switched off goes on simulating,
	// so its remaining puffs run out their lives.
	if (m_bEmit != 0 && !SeenOrStarting())
		return;
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pPuff = static_cast<SmokeStackParticle *>(pNext);
		// The next puff is fetched first because this one may be removed below.
		pNext = iterator.GetNext();
		pPuff->m_flAge += dt;
		if (pPuff->m_flAge * m_flInverseLifetime >= 1.0f)
		{
			iterator.RemoveParticle(pPuff);
			continue;
		}
		if (m_bTwisting)
			TwistPuff(*pPuff);
		// The position uses the velocity from the start of the step, so the velocity has to change
		// afterwards. Wind of 10 over 0.1 s adds 0.05 units here and 1 to the speed.
		pPuff->m_vecPos += pPuff->m_vecVelocity * dt + pPuff->m_vecAcceleration * (dt * dt * 0.5f);
		pPuff->m_vecVelocity += pPuff->m_vecAcceleration * dt;
	}
}

void C_SmokeStack::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	for (const Particle *p = iterator.GetFirst(); p;)
	{
		const auto *pPuff = static_cast<const SmokeStackParticle *>(p);
		const float t = pPuff->m_flAge * m_flInverseLifetime;
		const Vector colour = SmokeStackPuffColour(pPuff->m_vecPos, m_vecBaseColour, m_AmbientLight,
												   m_MaterialState.m_Light, !m_MaterialState.m_bUsingPixelShader);
		// Size runs in a straight line over the life: from 10 to 15 it is 12.5 at t = 0.5.
		const float flSize = m_StartSize + t * (m_EndSize - m_StartSize);
		Vector position;
		TransformParticle(effectMatrix, pPuff->m_vecPos, position);
		RenderParticle_Color255Size(iterator.GetDrawContext(), position, colour,
									m_flAlphaScale * SmokeStackPuffFade(t), flSize);
		// The iterator takes the transformed depth of the puff just drawn, so the step comes after
		// the transform.
		p = iterator.GetNext(position.z);
	}
}
