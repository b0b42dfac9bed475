/*
 * Turns animation events into particles that ride on a model's attachments. FireEvent parses the
 * names and either creates a particle or marks the ones on an attachment with -1. Marked particles
 * stay linked until SimulateParticles meets them, because only its iterator takes particles out;
 * the others are moved to their attachment's current place there. A change of sequence between
 * OnPreDataChanged and OnDataChanged marks all of them.
 */
#include "cl_dll/clienteffects/entities/c_envparticlescript.h"

#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "interfaces/iqmaterialsystem.h"

#include <cstddef>
#include <cstdio>

RECEIVE_TABLE_BEGIN_DERIVED(DT_EnvParticleScript, DT_BaseAnimating)
	MakeRecvPropFloat("m_flSequenceScale", static_cast<int>(offsetof(C_EnvParticleScript, m_flSequenceScale))),
RECEIVE_TABLE_END(DT_EnvParticleScript);

CLIENT_NETCLASS_REGISTER(C_EnvParticleScript, DT_EnvParticleScript, CEnvParticleScript)

namespace
{
// Gives every particle of the binding to fn; answers how many there were.
template <class Fn> int ForEachScriptParticle(const CParticleEffectBinding &binding, Fn fn)
{
	// The step to the next particle reads m_pNext after fn has run, so fn may change a particle
	// but must not unlink or free it.
	int count = 0;
	const auto &lists = binding.GetMaterialLists();
	for (auto i = lists.Head(); i != lists.InvalidIndex(); i = lists.Next(i))
	{
		const EffectMaterialList *pList = lists.Element(i);
		for (Particle *pParticle = pList->First(); pParticle != pList->End(); pParticle = pParticle->m_pNext)
		{
			fn(*static_cast<C_EnvParticleScript::ScriptParticle *>(pParticle));
			++count;
		}
	}
	return count;
}

// The size is the material's "$spritesize"; a missing material and a missing variable both give
// the default.
float ScriptParticleSize(PMaterialHandle hMaterial)
{
	IQMaterial *pMaterial = ParticleMaterialOf(hMaterial);
	IQMaterialVar *pVar = pMaterial ? FindMaterialVar(pMaterial, "$spritesize", false) : nullptr;
	return pVar ? pVar->GetFloatValue() : C_EnvParticleScript::DEFAULT_PARTICLE_SIZE;
}
} // namespace

void C_EnvParticleScript::FireEvent(const Vector &origin, const QAngle &angles, int event, const char *pszOptions)
{
	char attachment[256];
	char material[256];
	switch (event)
	{
	case EVENT_CREATE_PARTICLE:
		// The width 255 leaves room for the terminator in the 256-byte buffers. Both names must be
		// present, and neither can contain a space, since %s stops at one.
		if (pszOptions && std::sscanf(pszOptions, "%255s %255s", attachment, material) == 2)
			CreateScriptParticle(attachment, material);
		return;
	case EVENT_DESTROY_PARTICLES:
		if (pszOptions && std::sscanf(pszOptions, "%255s", attachment) == 1)
			DestroyParticlesAt(attachment);
		return;
	default:
		BaseClass::FireEvent(origin, angles, event, pszOptions);
	}
}

bool C_EnvParticleScript::ScaledAttachmentPosition(int attachment, Vector &position)
{
	QAngle angles;
	if (!GetAttachment(attachment, position, angles))
		return false;
	if (m_flSequenceScale != 1.0f)
	{
		const Vector &origin = GetAbsOrigin();
		// With the origin at 10, the attachment at 30 and a scale of 0.5, an axis gives 10 + 20 *
		// 0.5 = 20; a scale of 0 puts every particle on the origin.
		position = origin + (position - origin) * m_flSequenceScale;
	}
	return true;
}

void C_EnvParticleScript::CreateScriptParticle(const char *pszAttachment, const char *pszMaterial)
{
	const int attachment = FindAttachment(pszAttachment);
	// Stored attachments are therefore above 0, which keeps them apart from the -1 that marks a
	// particle for removal.
	if (attachment <= 0)
		return;
	PMaterialHandle hMaterial = g_ParticleMgr.FindOrAddParticleMaterial(pszMaterial);
	auto *pParticle = static_cast<ScriptParticle *>(m_ParticleEffect.AddParticle(sizeof(ScriptParticle), hMaterial));
	if (!pParticle)
		return;
	pParticle->m_flSize = ScriptParticleSize(hMaterial);
	// The cull radius follows the largest particle made so far and does not shrink when that
	// particle goes.
	if (pParticle->m_flSize > m_flMaxParticleSize)
	{
		m_flMaxParticleSize = pParticle->m_flSize;
		m_ParticleEffect.SetCullRadius(m_flMaxParticleSize);
	}
	pParticle->m_nAttachment = attachment;
	if (!ScaledAttachmentPosition(attachment, pParticle->m_vecPos))
		pParticle->m_vecPos = GetAbsOrigin();
}

int C_EnvParticleScript::DestroyParticlesAt(const char *pszAttachment)
{
	// A lookup result of 0 or below matches no live particle, so an unknown name changes nothing.
	const int attachment = FindAttachment(pszAttachment);
	return ForEachScriptParticle(m_ParticleEffect, [attachment](ScriptParticle &particle) {
		if (particle.m_nAttachment == attachment)
			particle.m_nAttachment = -1;
	});
}

void C_EnvParticleScript::DestroyAllParticles()
{
	ForEachScriptParticle(m_ParticleEffect, [](ScriptParticle &particle) { particle.m_nAttachment = -1; });
}

void C_EnvParticleScript::OnPreDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnPreDataChanged(updateType);
	// Taken before the update is applied, as OnDataChanged needs the former sequence to notice a
	// change.
	m_nOldSequence = GetSequence();
}

void C_EnvParticleScript::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
		g_ParticleMgr.AddEffect(&m_ParticleEffect, this);
	if (m_nOldSequence != GetSequence())
		DestroyAllParticles();
}

void C_EnvParticleScript::SimulateParticles(ParticleSimulateIterator &iterator)
{
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pParticle = static_cast<ScriptParticle *>(pNext);
		// The iterator moves on before the current particle may be removed, so the walk does not
		// depend on a particle that is gone.
		pNext = iterator.GetNext();
		if (pParticle->m_nAttachment == -1)
			iterator.RemoveParticle(pParticle);
		else
			ScaledAttachmentPosition(pParticle->m_nAttachment, pParticle->m_vecPos);
	}
}

void C_EnvParticleScript::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	for (const Particle *pNext = iterator.GetFirst(); pNext;)
	{
		const auto *pParticle = static_cast<const ScriptParticle *>(pNext);
		Vector position;
		// Positions are kept in world space and go through the effect matrix only for drawing; the
		// resulting depth is handed to the iterator below.
		TransformParticle(effectMatrix, pParticle->m_vecPos, position);
		RenderParticle_ColorSize(iterator.GetDrawContext(), position, Vector(1.0f, 1.0f, 1.0f),
								 1.0f, pParticle->m_flSize);
		pNext = iterator.GetNext(position.z);
	}
}
