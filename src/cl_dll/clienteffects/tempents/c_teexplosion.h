// C_TEExplosion: the receiver of a blast. Its arrival pushes the ragdolls and
// other client-simulated models near it away, flashes a short warm glow
// unless the server asked for none or the blast is under water, and plays the
// explosion effect: the water one when the blast's point is in water.
#pragma once

#include "cl_dll/clienteffects/tempents/c_teparticlesystem.h"
#include "ostrum1/mathlib/vector.h"

class ParticleSimulateIterator;

class C_TEExplosion final : public C_TEParticleSystem
{
public:
	const char *GetClientClassName() override { return "C_TEExplosion"; }
	ClientClassRegistration *GetClientClass() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	// The two operations this kind adds after the base's: the first does
	// nothing, the second drops every particle the iterator yields.
	virtual void ExplosionHook(int) {}
	virtual void RemoveExplosionParticles(ParticleSimulateIterator &iterator);

	// The sprite, its frame rate, the normal and the material are not used by the arrival.
	int m_nModelIndex = 0;
	float m_fScale = 0.0f;
	int m_nFrameRate = 0;
	// Every bit goes to the effect.
	int m_nFlags = 0;
	Vector m_vecNormal{0.0f, 0.0f, 0.0f};
	unsigned char m_chMaterialType = 'C';
	// How far and how hard the blast pushes.
	int m_nRadius = 0;
	int m_nMagnitude = 0;
};

// The single receiver; the local form fills it and runs its arrival.
C_TEExplosion &TEExplosionReceiver();
