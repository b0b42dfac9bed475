/*
 * Counts down each leaf's remaining life and lets FallLeaf turn and move the survivors through the
 * shared m_LeafCollision. Contact with a surface replaces the tumbling angles by ones taken from
 * the trace's plane.
 */
#include "cl_dll/clienteffects/particles/leafemitter.h"

#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "ostrum1/mathlib/angleconversion.h"

namespace
{
// Moves a leaf that is still falling; one that stops or meets a surface is
// laid flat along the surface's normal.
void FallLeaf(Particle3D &leaf, CLeafCollision &collision, float dt)
{
	leaf.m_angAngles.x += dt * leaf.m_flAngularSpeed;
	leaf.m_angAngles.y += dt * leaf.m_flAngularSpeed;
	leaf.m_angAngles.z += dt * leaf.m_flAngularSpeed;
	// A leaf without velocity skips the trace, so the angles it was given on landing are not
	// worked out again.
	if (leaf.m_vecVelocity == Vector(0.0f, 0.0f, 0.0f))
		return;
	traceresult_t trace{};
	// Preset to a full move, so that another value afterwards means a surface was met.
	trace.m_flFraction = 1.0f;
	collision.MoveParticle(leaf.m_vecPos, leaf.m_vecVelocity, &leaf.m_flAngularSpeed, dt, trace);
	if (leaf.m_flAngularSpeed == 0.0f || trace.m_flFraction != 1.0f)
	{
		VectorToAngles(trace.m_Plane.m_vecNormal, leaf.m_angAngles);
		leaf.m_angAngles.z = 0.0f;
	}
}
} // namespace

ParticleEffectPtr CLeafEmitter::Create(const char *pszDebugName)
{
	auto *pEmitter = new CLeafEmitter(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	pEmitter->GetBinding().SetCameraSpace(false);
	return ParticleEffectPtr(pEmitter);
}

void CLeafEmitter::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pLeaf = static_cast<Particle3D *>(pNext);
		pNext = iterator.GetNext();
		pLeaf->m_flLifeLeft -= dt;
		// Strictly below zero: a leaf with exactly 0 seconds left lives one more step.
		if (pLeaf->m_flLifeLeft < 0.0f)
			iterator.RemoveParticle(pLeaf);
		else
			FallLeaf(*pLeaf, m_LeafCollision, dt);
	}
}
