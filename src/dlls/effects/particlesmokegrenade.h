// ParticleSmokeGrenade ("env_particlesmokegrenade"): the smoke cloud of a
// grenade, which the client grows and fades by the times sent; the server only
// moves it to its full volume (a level does so through the input "FillVolume").
#pragma once

#include "dlls/effects/baseparticleentity.h"

class ParticleSmokeGrenade : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(ParticleSmokeGrenade, CBaseParticleEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr float DEFAULT_FADE_START = 17.0f;
	static constexpr float DEFAULT_FADE_END = 22.0f;
	// Half the side of the cloud's full volume.
	static constexpr float VOLUME_HALF_SIZE = 50.0f;

	// Stage 0, the default fade window, spawned now.
	ParticleSmokeGrenade();
	// Stage 1, the cloud's box 100 units on every side.
	void ExpandToVolume();
	void SetFadeWindow(float fadeStart, float fadeEnd);
	void InputFillVolume(inputparams_t &params);

	unsigned char m_CurrentStage = 0;
	float m_flSpawnTime = 0.0f;
	float m_FadeStartTime = DEFAULT_FADE_START;
	float m_FadeEndTime = DEFAULT_FADE_END;
};
