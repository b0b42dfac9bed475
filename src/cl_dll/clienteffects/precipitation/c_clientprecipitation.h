// CClient_Precipitation: the client's rain or snow inside a "func_precipitation"
// brush (network class "CPrecipitation"). The server sends the volume and the
// kind; every frame the client makes drops around the local player, moves them
// under the shared wind and lets them die in solid, keeping at most
// PRECIPITATION_PARTICLE_LIMIT at a time (it says so once when it fills up).
// With r_RainHack set every volume covers the whole world. The view renderer
// draws every volume's streaks through DrawAll, one batch of view-space quads
// a volume, with ripples where drops crossed water.
#pragma once

#include "cl_dll/clienteffects/precipitation/precipitationparticlelist.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include <vector>

class IQMaterial;

class CClient_Precipitation : public C_BaseEntity
{
public:
	CLASS_ALIASES(CClient_Precipitation, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int PRECIPITATION_SNOW = 1;

	CClient_Precipitation();
	~CClient_Precipitation() override;

	const char *GetClientClassName() override { return "CClient_Precipitation"; }
	// Finds the kind's material, fall speed and streak length, until the
	// material is had.
	void Precache() override;
	// On creation, thinks from then on every frame.
	void OnDataChanged(DataUpdateType_t updateType) override;
	void ClientThink() override;
	void StepParticles(float flFrameTime);

	// Draws the streaks of every live volume into the current view.
	static void DrawAll();
	static const std::vector<CClient_Precipitation *> &LiveVolumes();

	const CPrecipitationParticleList &GetParticles() const { return m_Particles; }
	const std::vector<Vector> &GetSplashPoints() const { return m_SplashPoints; }
	IQMaterial *GetMaterial() const { return m_pMaterial; }
	float GetLifetime() const { return m_flLifetime; }

	int m_nPrecipType = 0;

private:
	bool IsSnow() const { return m_nPrecipType == PRECIPITATION_SNOW; }
	// The entity's box, or the world's with r_RainHack set.
	void GetVolume(Vector &mins, Vector &maxs) const;
	void SpawnDrops(float flFrameTime, float flNow);
	void SimulateParticles(float flFrameTime, float flNow);
	void DrawStreaks();
	void MakeRipples();
	void DrawParticleStreaks();

	IQMaterial *m_pMaterial = nullptr;
	float m_flLifetime = 0.0f;
	float m_flInitialRamp = 1.0f;
	float m_flSpeed = 0.0f;
	float m_flRemainder = 0.0f;
	float m_flHalfScreenWidth = 1.0f;
	bool m_bWarnedFull = false;
	CPrecipitationParticleList m_Particles;
	std::vector<Vector> m_SplashPoints;
};
