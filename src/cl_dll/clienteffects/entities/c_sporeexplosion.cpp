/*
 * Throws bursts of spores, each closed by one larger puff, into an emitter separate from the
 * entity's own binding. On creation OnDataChanged sets the timer and calls Start, which joins the
 * manager and makes the emitter and its materials. Update does nothing until that emitter exists,
 * then runs EmitBurst for each interval that ends. A burst reads the facing once and passes it to
 * AddSpore and AddPuff, so its particles share one direction.
 */
#include "cl_dll/clienteffects/entities/c_sporeexplosion.h"

#include "cl_dll/clienteffects/entities/emittimerloop.h"
#include "cl_dll/clienteffects/entities/sporeeffect.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/enginerandom.h"

#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_SporeExplosion, DT_BaseParticleEntity)
	MakeRecvPropFloat("m_flSpawnRate", static_cast<int>(offsetof(C_SporeExplosion, m_flSpawnRate))),
	MakeRecvPropFloat("m_flParticleLifetime", static_cast<int>(offsetof(C_SporeExplosion, m_flParticleLifetime))),
	MakeRecvPropFloat("m_flStartSize", static_cast<int>(offsetof(C_SporeExplosion, m_flStartSize))),
	MakeRecvPropFloat("m_flEndSize", static_cast<int>(offsetof(C_SporeExplosion, m_flEndSize))),
	MakeRecvPropFloat("m_flSpawnRadius", static_cast<int>(offsetof(C_SporeExplosion, m_flSpawnRadius))),
RECEIVE_TABLE_END(DT_SporeExplosion);

CLIENT_NETCLASS_REGISTER(C_SporeExplosion, DT_SporeExplosion, SporeExplosion)

namespace
{
constexpr const char *SPORE_EMITTER_NAME = "C_SporeExplosion";
constexpr const char *SPORE_MATERIAL = "particle/fire";
constexpr const char *SPORE_PUFF_MATERIAL = "particle/particle_noisesphere";
// Shared by spores and puffs, which differ in material, size, alpha and speed.
constexpr unsigned char SPORE_COLOR[3] = {225, 140, 64};
constexpr float SPORE_DIE_TIME = 2.0f;
constexpr float SPORE_PUFF_DIE_TIME = 1.0f;
constexpr float SPORE_PUFF_MAX_ROLL = 360.0f;
constexpr float SPORE_PUFF_ROLL_RATE = 2.0f;

void SetSporeColor(SimpleParticle &particle)
{
	for (int i = 0; i < 3; ++i)
		particle.m_ucColor[i] = SPORE_COLOR[i];
}
} // namespace

C_SporeExplosion::~C_SporeExplosion()
{
	// Set only once the manager has accepted the binding, so a binding that was refused is not
	// removed.
	if (m_pParticleMgr)
		m_pParticleMgr->RemoveEffect(&m_ParticleEffect);
}

void C_SporeExplosion::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	// Later updates still change the sizes and the radius, which the next burst reads afresh; the
	// timer and the emitter are set up only once.
	if (updateType != DATA_UPDATE_CREATED)
		return;
	m_SpawnTimer.SetRate(m_flSpawnRate);
	Start(&g_ParticleMgr, nullptr);
}

void C_SporeExplosion::Start(CParticleMgr *pParticleMgr, KeyValues *)
{
	// A refusal leaves both the manager pointer and the emitter null, which is what makes Update
	// and the destructor do nothing.
	if (!pParticleMgr->AddEffect(&m_ParticleEffect, this))
		return;
	m_pParticleMgr = pParticleMgr;
	m_pEmitter = SporeEffect::Create(SPORE_EMITTER_NAME);
	CSimpleEmitter &emitter = *GetSporeEmitter();
	// The materials are asked of the emitter rather than the manager because the particles are
	// added to the emitter.
	m_hMaterial = emitter.FindOrAddMaterial(SPORE_MATERIAL);
	m_hPuffMaterial = emitter.FindOrAddMaterial(SPORE_PUFF_MATERIAL);
	emitter.SetSortOrigin(GetAbsOrigin());
	emitter.SetNearClip(SPORE_NEAR_FADE_START, SPORE_NEAR_FADE_END);
}

void C_SporeExplosion::Update(float flTimeDelta)
{
	if (!GetSporeEmitter())
		return;
	// The time left is ignored, so bursts falling in one frame all start round the current origin.
	// At the default 32 a second, a 0.1 s frame holds about three: 12 spores and 3 puffs.
	RunEmitTimer(m_SpawnTimer, flTimeDelta, [this](float) { EmitBurst(); });
}

void C_SporeExplosion::EmitBurst()
{
	Vector forward;
	GetVectors(&forward, nullptr, nullptr);
	for (int i = 0; i < SPORES_PER_BURST; ++i)
	{
		if (!AddSpore(forward))
			return;
	}
	AddPuff(forward);
}

// False tells EmitBurst to stop, which also drops the puff of that burst.
bool C_SporeExplosion::AddSpore(const Vector &forward)
{
	const Vector position = GetAbsOrigin() + Rand15LerpVector(-m_flSpawnRadius, m_flSpawnRadius);
	SimpleParticle *pSpore = GetSporeEmitter()->AddSimpleParticle(m_hMaterial, position, SPORE_DIE_TIME, 1);
	if (!pSpore)
		return false;
	SetSporeColor(*pSpore);
	pSpore->m_ucStartAlpha = static_cast<unsigned char>(EngineRandomInt(128, 255));
	pSpore->m_ucEndAlpha = 0;
	// Replaces the start size of 1 passed to AddSimpleParticle, so a spore either shrinks from 2
	// to 1 or stays at 1.
	pSpore->m_ucStartSize = static_cast<unsigned char>(EngineRandomInt(1, 2));
	pSpore->m_ucEndSize = 1;
	pSpore->m_vecVelocity = forward * EngineRandomFloat(128.0f, 256.0f);
	return true;
}

void C_SporeExplosion::AddPuff(const Vector &forward)
{
	// Half the spores' spread: a radius of 32 keeps the puff's offsets within -16..16.
	const float flRadius = m_flSpawnRadius * 0.5f;
	const Vector position = GetAbsOrigin() + Rand15LerpVector(-flRadius, flRadius);
	const unsigned char ucStartSize = ParticleByte(m_flStartSize);
	SimpleParticle *pPuff =
		GetSporeEmitter()->AddSimpleParticle(m_hPuffMaterial, position, SPORE_PUFF_DIE_TIME, ucStartSize);
	if (!pPuff)
		return;
	pPuff->m_flRoll = EngineRandomFloat(0.0f, SPORE_PUFF_MAX_ROLL);
	pPuff->m_flRollRate = EngineRandomFloat(-SPORE_PUFF_ROLL_RATE, SPORE_PUFF_ROLL_RATE);
	SetSporeColor(*pPuff);
	// Much fainter than the spores, which start at 128 to 255.
	pPuff->m_ucStartAlpha = static_cast<unsigned char>(EngineRandomInt(32, 64));
	pPuff->m_ucEndAlpha = 0;
	pPuff->m_ucEndSize = ParticleByte(m_flEndSize);
	// Half the spores' speed range, so the puff tends to lag behind them.
	pPuff->m_vecVelocity = forward * EngineRandomFloat(64.0f, 128.0f);
}
