// CSimple3DEmitter: particles that are flat cards in the world rather than
// quads facing the camera. Each turns about all three axes, falls and bounces
// through its collision, lies flat once it has settled, shows a front and a
// back colour and fades out over its last two seconds.
#pragma once

#include "cl_dll/clienteffects/particlecollision/particlecollision.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

struct Particle3D : Particle
{
	Vector m_vecVelocity;
	// Pitch, yaw and roll in degrees.
	QAngle m_angAngles;
	// Degrees a second, added to all three angles.
	float m_flAngularSpeed;
	float m_flLifeLeft;
	unsigned char m_ucFrontColor[3];
	// The length of the card's sides, in units.
	unsigned char m_ucSize;
	unsigned char m_ucBackColor[3];
};
static_assert(sizeof(Particle3D) <= MAX_PARTICLE_SIZE);

class CSimple3DEmitter : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;
	// A new emitter, delete-when-done, drawing in world space.
	static ParticleEffectPtr Create(const char *pszDebugName);

	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

	// The alpha of a particle with that much life left: 1 from two seconds up.
	static float LifeAlpha(float flLifeLeft);
	// The angles a particle comes to rest with.
	static QAngle SettledAngles(const QAngle &angles);

	CParticleCollision m_Collision;
};
