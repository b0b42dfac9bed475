// C_Func_Dust: the client's dust volume ("func_dustmotes" and
// "func_dustcloud"). While on it fills its brush with particles at the
// server's rate, each at a random point of its box that lies inside the brush
// (a spawn gives up after SPAWN_TRIES misses), with a random speed, size and
// life; a frozen volume fills itself once when it arrives and never changes.
// The entity is never drawn itself: its CDustEffect draws the particles.
#pragma once

#include "cl_dll/clienteffects/entities/dusteffect.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "ostrum1/mathlib/color.h"

class C_Func_Dust : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_Func_Dust, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int DUSTFLAG_ON = 0x1;
	// Sizes are ten-thousandths, drawn times the distance: motes keep their size on screen.
	static constexpr int DUSTFLAG_MOTES = 0x2;
	static constexpr int DUSTFLAG_FROZEN = 0x4;
	static constexpr int SPAWN_TRIES = 10;
	// A longer frame spawns no more than this many seconds' worth.
	static constexpr float MAX_SPAWN_FRAME_TIME = 0.1f;
	static constexpr float SCALED_MOTE_SIZE = 0.0001f;

	C_Func_Dust();

	const char *GetClientClassName() override { return "C_Func_Dust"; }
	bool ShouldDraw() override { return false; }
	// On arrival: the material, the sort origin and a think every frame; a
	// frozen volume fills itself. Every update starts the spawn clock anew.
	void OnDataChanged(DataUpdateType_t updateType) override;
	void ClientThink() override;

	bool IsFrozen() const { return (m_DustFlags & DUSTFLAG_FROZEN) != 0; }
	bool AreMotesScaled() const { return (m_DustFlags & DUSTFLAG_MOTES) != 0; }
	CDustEffect &GetEffect() { return m_DustEffect; }

	Color m_Color;
	int m_SpawnRate = 0;
	float m_flSizeMin = 0.0f;
	float m_flSizeMax = 0.0f;
	int m_LifetimeMin = 0;
	int m_LifetimeMax = 0;
	int m_DustFlags = 0;
	int m_SpeedMax = 0;
	int m_DistMax = 0;

private:
	// Up to SPAWN_TRIES points of the box; one inside the brush gets a particle.
	void AttemptSpawnParticle();
	void SpawnDustParticle(const Vector &position);
	void WorldBounds(Vector &mins, Vector &maxs) const;

	CDustEffect m_DustEffect;
	PMaterialHandle m_hMaterial = nullptr;
	// 0 when the rate spawns nothing.
	float m_flSpawnInterval = 0.0f;
	float m_flNextSpawnIn = 0.0f;
};
