// The particle-system kinds: a blood stream and a line of point particles and
// a large funnel of sprites (teparticlekindeffects.h).
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "cl_dll/clienteffects/tempents/c_teparticlesystem.h"
#include "ostrum1/mathlib/vector.h"

class C_TEBloodStream final : public C_TEParticleSystem
{
public:
	const char *GetClientClassName() override { return "C_TEBloodStream"; }
	ClientClassRegistration *GetClientClass() override;
	// Plays the stream through the temporary-entity system for every player.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	int r = 0;
	int g = 0;
	int b = 0;
	int a = 0;
	int m_nAmount = 0;
};

class C_TELargeFunnel final : public C_TEParticleSystem
{
public:
	const char *GetClientClassName() override { return "C_TELargeFunnel"; }
	ClientClassRegistration *GetClientClass() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nModelIndex = 0;
	int m_nReversed = 0;
};

class C_TEShowLine final : public C_TEParticleSystem
{
public:
	const char *GetClientClassName() override { return "C_TEShowLine"; }
	ClientClassRegistration *GetClientClass() override;
	// Moves the origin along the line as it places the particles.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecEnd{0.0f, 0.0f, 0.0f};
};

// The single receivers of the kinds the server sends.
C_TEBloodStream &TEBloodStreamReceiver();
C_TELargeFunnel &TELargeFunnelReceiver();
C_TEShowLine &TEShowLineReceiver();
