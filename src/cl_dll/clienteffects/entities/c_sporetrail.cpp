/*
 * Keeps a small cloud of specks round an attachment point of the entity the trail follows. The
 * specks live in the entity's own binding, with positions relative to that attachment instead of
 * the world. GetAttachedEntityOrigin stores the attachment's transform and StartRender multiplies
 * it into the effect matrix, so the whole cloud moves and turns with the attachment. While m_bEmit
 * is off, spawning, ageing and drawing all stop together.
 */
#include "cl_dll/clienteffects/entities/c_sporetrail.h"

#include "cl_dll/clienteffects/entities/emittimerloop.h"
#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_SporeTrail, DT_BaseParticleEntity)
	MakeRecvPropFloat("m_flSpawnRate", static_cast<int>(offsetof(C_SporeTrail, m_flSpawnRate))),
	MakeRecvPropVector("m_vecEndColor", static_cast<int>(offsetof(C_SporeTrail, m_vecEndColor))),
	MakeRecvPropFloat("m_flParticleLifetime", static_cast<int>(offsetof(C_SporeTrail, m_flParticleLifetime))),
	MakeRecvPropFloat("m_flStartSize", static_cast<int>(offsetof(C_SporeTrail, m_flStartSize))),
	MakeRecvPropFloat("m_flEndSize", static_cast<int>(offsetof(C_SporeTrail, m_flEndSize))),
	MakeRecvPropFloat("m_flSpawnRadius", static_cast<int>(offsetof(C_SporeTrail, m_flSpawnRadius))),
	MakeRecvPropBool("m_bEmit", static_cast<int>(offsetof(C_SporeTrail, m_bEmit))),
RECEIVE_TABLE_END(DT_SporeTrail);

CLIENT_NETCLASS_REGISTER(C_SporeTrail, DT_SporeTrail, SporeTrail)

namespace
{
constexpr const char *SPECK_MATERIAL = "particle/particle_noisesphere";
constexpr unsigned char SPECK_COLOR[3] = {225, 140, 64};
// Spread and speed are measured in the attachment's space, since the specks are stored there.
constexpr float SPECK_SPREAD = 4.0f;
constexpr float SPECK_SPEED = 8.0f;
constexpr int SPECK_MAX_ROLL = 360;
constexpr float SPECK_ROLL_RATE = 2.0f;
} // namespace

C_SporeTrail::~C_SporeTrail()
{
	// The binding dies with this entity, so the manager must drop it first; the pointer is null if
	// it was never accepted.
	if (m_pParticleMgr)
		m_pParticleMgr->RemoveEffect(&m_ParticleEffect);
}

void C_SporeTrail::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
		Start(&g_ParticleMgr, nullptr);
}

void C_SporeTrail::Start(CParticleMgr *pParticleMgr, KeyValues *)
{
	// On refusal the manager pointer stays null, and Update then adds no specks.
	if (!pParticleMgr->AddEffect(&m_ParticleEffect, this))
		return;
	m_hMaterial = pParticleMgr->FindOrAddParticleMaterial(SPECK_MATERIAL);
	m_pParticleMgr = pParticleMgr;
	// The interval comes from a constant, so setting it once at the start is enough.
	m_SpawnTimer.SetRate(SPECK_RATE);
}

void C_SporeTrail::GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles)
{
	// Both a missing entity and one that yields no base entity fall back to the base class, and
	// the stored attachment transform then keeps its last value.
	C_BaseEntity *pBase = pEntity ? pEntity->GetBaseEntity() : nullptr;
	if (!pBase)
	{
		BaseClass::GetAttachedEntityOrigin(pEntity, origin, angles);
		return;
	}
	// Fills the caller's origin and angles, and the same values then build the transform used for
	// drawing.
	pBase->GetAttachment(TRAIL_ATTACHMENT, origin, angles);
	m_mAttachmentTransform.SetFromOriginAngles(origin, angles);
	// The binding keeps the specks' box in the world from the same place but
	// does not draw through it: the drawing takes the place in StartRender.
	Matrix3x4 attachment;
	AnglesOriginToMatrix3x4(angles, origin, attachment);
	m_ParticleEffect.SetLocalTransform(attachment);
	m_ParticleEffect.SetUseLocalTransform(false);
}

void C_SporeTrail::StartRender(Matrix4x4 &effectMatrix)
{
	// The attachment stands on the right so that it acts on a speck first, taking it out of
	// attachment space before the effect matrix applies. Swapping the factors would misplace the
	// cloud.
	effectMatrix = effectMatrix * m_mAttachmentTransform;
}

void C_SporeTrail::Update(float flTimeDelta)
{
	// The timer does not run while the trail is off, so switching it on again releases no backlog.
	if (!m_pParticleMgr || !m_bEmit)
		return;
	RunEmitTimer(m_SpawnTimer, flTimeDelta, [this](float) { AddSpeck(); });
}

void C_SporeTrail::AddSpeck()
{
	// No origin is added here: StartRender supplies the place, and adding it to the position too
	// would count it twice.
	const Vector position = Rand15LerpVector(-SPECK_SPREAD, SPECK_SPREAD);
	// AddParticle is given only a size and a material, so position, age, lifetime and looks are
	// all filled in below.
	auto *pSpeck = static_cast<SimpleParticle *>(m_ParticleEffect.AddParticle(sizeof(SimpleParticle), m_hMaterial));
	if (!pSpeck)
		return;
	pSpeck->m_vecPos = position;
	pSpeck->m_flRoll = static_cast<float>(EngineRandomInt(0, SPECK_MAX_ROLL));
	pSpeck->m_flRollRate = EngineRandomFloat(-SPECK_ROLL_RATE, SPECK_ROLL_RATE);
	pSpeck->m_flAge = 0.0f;
	pSpeck->m_flDieTime = SPECK_DIE_TIME;
	for (int i = 0; i < 3; ++i)
		pSpeck->m_ucColor[i] = SPECK_COLOR[i];
	pSpeck->m_ucStartAlpha = static_cast<unsigned char>(EngineRandomInt(64, 128));
	pSpeck->m_ucEndAlpha = 0;
	pSpeck->m_ucStartSize = 1;
	pSpeck->m_ucEndSize = 1;
	pSpeck->m_ucFlags = 0;
	pSpeck->m_vecVelocity = Rand15LerpVector(-SPECK_SPEED, SPECK_SPEED);
}

void C_SporeTrail::SimulateParticles(ParticleSimulateIterator &iterator)
{
	// Specks keep their place and age while the trail is off and carry on from there when it is
	// switched on again.
	if (!m_bEmit)
		return;
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pSpeck = static_cast<SimpleParticle *>(pNext);
		// Taken before the speck can be removed, so the walk does not step on from a removed
		// particle.
		pNext = iterator.GetNext();
		pSpeck->m_vecPos += pSpeck->m_vecVelocity * dt;
		pSpeck->m_flAge += dt;
		// The age is tested after the move, so a speck that runs out in this step is removed
		// before it can be drawn there.
		if (pSpeck->m_flAge >= pSpeck->m_flDieTime)
			iterator.RemoveParticle(pSpeck);
	}
}

void C_SporeTrail::RenderParticles(ParticleRenderIterator &iterator)
{
	if (!m_bEmit)
		return;
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	for (const Particle *pSpeck = iterator.GetFirst(); pSpeck;)
	{
		Vector position;
		// Only the position is read, and it belongs to the base Particle, so no cast is needed.
		// The effect matrix already includes the attachment from StartRender.
		TransformParticle(effectMatrix, pSpeck->m_vecPos, position);
		RenderParticle_ColorSize(iterator.GetDrawContext(), position, Vector(1.0f, 1.0f, 1.0f), 1.0f,
								 SPECK_DRAWN_SIZE);
		// The step to the next speck needs this one's transformed depth, so it cannot move into
		// the loop header.
		pSpeck = iterator.GetNext(position.z);
	}
}
