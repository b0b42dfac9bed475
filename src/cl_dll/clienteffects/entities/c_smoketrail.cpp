/*
 * Lays smoke puffs along the path covered in each frame, in an emitter that CreatePuffEmitter
 * supplies and the base class hands back through GetPuffEmitter. Update decides whether the trail
 * may emit, rebuilds the frame's path from the current velocity and lets the spawn timer call
 * EmitPuff for each puff due. EmitPuff then fills in the motion, colour, fade and roll.
 * SetSmokePuffColor stands outside the class and works on one particle alone.
 */
#include "cl_dll/clienteffects/entities/c_smoketrail.h"

#include "cl_dll/clienteffects/entities/emittimerloop.h"
#include "cl_dll/clienteffects/entities/smokeparticle.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/enginerandom.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

// The table derives from the base entity's table, so the members inherited through C_PuffTrail
// have to be listed here along with the two directed speeds declared in this class.
RECEIVE_TABLE_BEGIN_DERIVED(DT_SmokeTrail, DT_BaseParticleEntity)
	MakeRecvPropFloat("m_SpawnRate", static_cast<int>(offsetof(C_SmokeTrail, m_SpawnRate))),
	MakeRecvPropVector("m_StartColor", static_cast<int>(offsetof(C_SmokeTrail, m_StartColor))),
	MakeRecvPropVector("m_EndColor", static_cast<int>(offsetof(C_SmokeTrail, m_EndColor))),
	MakeRecvPropFloat("m_ParticleLifetime", static_cast<int>(offsetof(C_SmokeTrail, m_ParticleLifetime))),
	MakeRecvPropFloat("m_StopEmitTime", static_cast<int>(offsetof(C_SmokeTrail, m_StopEmitTime))),
	MakeRecvPropFloat("m_MinSpeed", static_cast<int>(offsetof(C_SmokeTrail, m_MinSpeed))),
	MakeRecvPropFloat("m_MaxSpeed", static_cast<int>(offsetof(C_SmokeTrail, m_MaxSpeed))),
	MakeRecvPropFloat("m_MinDirectedSpeed", static_cast<int>(offsetof(C_SmokeTrail, m_MinDirectedSpeed))),
	MakeRecvPropFloat("m_MaxDirectedSpeed", static_cast<int>(offsetof(C_SmokeTrail, m_MaxDirectedSpeed))),
	MakeRecvPropFloat("m_StartSize", static_cast<int>(offsetof(C_SmokeTrail, m_StartSize))),
	MakeRecvPropFloat("m_EndSize", static_cast<int>(offsetof(C_SmokeTrail, m_EndSize))),
	MakeRecvPropFloat("m_SpawnRadius", static_cast<int>(offsetof(C_SmokeTrail, m_SpawnRadius))),
	MakeRecvPropBool("m_bEmit", static_cast<int>(offsetof(C_SmokeTrail, m_bEmit))),
	MakeRecvPropInt("m_nAttachment", static_cast<int>(offsetof(C_SmokeTrail, m_nAttachment))),
	MakeRecvPropFloat("m_Opacity", static_cast<int>(offsetof(C_SmokeTrail, m_Opacity))),
RECEIVE_TABLE_END(DT_SmokeTrail);

CLIENT_NETCLASS_REGISTER(C_SmokeTrail, DT_SmokeTrail, SmokeTrail)

namespace
{
constexpr float SMOKE_COLOR_VARIATION = 0.2f;
constexpr float SMOKE_ROLL_RATE = 1.0f;
constexpr int SMOKE_MAX_ROLL = 360;
} // namespace

void SetSmokePuffColor(SimpleParticle &particle, const Vector &startColor, float flVariation)
{
	const float flStrongest = std::max({startColor.x, startColor.y, startColor.z});
	// Guards the division below against a black colour. Written as a negation, the test also
	// catches a strongest channel that is not a number.
	if (!(flStrongest > 0.0f))
	{
		std::fill(std::begin(particle.m_ucColor), std::end(particle.m_ucColor), static_cast<unsigned char>(0));
		return;
	}
	for (int i = 0; i < 3; ++i)
	{
		// Each channel moves in proportion to its share of the strongest, which keeps the hue
		// until clamping sets in. For (0.5, 0.25, 0) and a variation of 0.2 the result is (0.7,
		// 0.35, 0).
		const float flChannel = startColor[i] + (startColor[i] / flStrongest) * flVariation;
		particle.m_ucColor[i] = ParticleByte(std::clamp(flChannel, 0.0f, 1.0f) * 255.0f);
	}
}

void C_SmokeTrail::SetSpawnRate(float flRate)
{
	// Assigning the field alone would leave the timer at its old interval.
	m_SpawnRate = flRate;
	m_SpawnTimer.SetRate(flRate);
}

ParticleEffectPtr C_SmokeTrail::CreatePuffEmitter()
{
	return CSmokeParticle::Create("smokeTrail");
}

bool C_SmokeTrail::HasStopped() const
{
	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	// A stop time of 0 means no limit. Without a frame state the clock reads 0, so a positive stop
	// time has not yet come.
	return m_StopEmitTime != 0.0f && m_StopEmitTime <= flNow;
}

void C_SmokeTrail::Update(float flTimeDelta)
{
	// Returning before the timer runs means time spent switched off builds up no puffs to be
	// released later.
	if (!GetPuffEmitter() || !m_bEmit || HasStopped())
		return;
	const Vector velocity = GetAbsVelocity();
	// Assumes straight motion at the current velocity. At 100 units a second over 0.1 s the path
	// starts 10 units back; a puff with 0.04 s remaining is laid 6 units along it, before the
	// random offset.
	const Vector frameStart = GetAbsOrigin() - velocity * flTimeDelta;
	Vector forward;
	GetVectors(&forward, nullptr, nullptr);
	// The puffs of one frame spread along the frame's path; a rate no frame
	// can keep up with drops the rest of the frame.
	RunEmitTimer(m_SpawnTimer, flTimeDelta, [&](float flRemaining) {
		const Vector offset = Rand15UniformVector(-m_SpawnRadius, m_SpawnRadius);
		EmitPuff(frameStart + offset + velocity * (flTimeDelta - flRemaining), forward);
	});
}

void C_SmokeTrail::EmitPuff(const Vector &position, const Vector &forward)
{
	const PMaterialHandle hMaterial = RandomPuffMaterial();
	SimpleParticle *pPuff =
		GetPuffEmitter()->AddSimpleParticle(hMaterial, position, m_ParticleLifetime, ParticleByte(m_StartSize));
	// A refused particle costs only this puff; the timer carries on with the next.
	if (!pPuff)
		return;
	const Vector velocity = RandomPuffVelocity();
	// The directed part is added to the random velocity and vanishes while both directed speeds
	// are at their default of 0.
	pPuff->m_vecVelocity = velocity + forward * EngineRandomFloat(m_MinDirectedSpeed, m_MaxDirectedSpeed);
	// One variation is drawn for the whole puff, so neighbouring puffs differ in brightness rather
	// than in hue.
	SetSmokePuffColor(*pPuff, m_StartColor, EngineRandomFloat(-SMOKE_COLOR_VARIATION, SMOKE_COLOR_VARIATION));
	pPuff->m_ucEndSize = ParticleByte(m_EndSize);
	pPuff->m_ucStartAlpha = RandomPuffStartAlpha();
	pPuff->m_ucEndAlpha = 0;
	pPuff->m_flRoll = static_cast<float>(EngineRandomInt(0, SMOKE_MAX_ROLL));
	pPuff->m_flRollRate = EngineRandomFloat(-SMOKE_ROLL_RATE, SMOKE_ROLL_RATE);
}
