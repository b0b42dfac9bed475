// SmokeTrail ("env_smoketrail"): the parameters of a smoke trail the client
// emits and draws, placed in a level with keys or made by code and set to
// follow an entity, optionally at one of its attachments.
#pragma once

#include "dlls/effects/baseparticleentity.h"

class SmokeTrail : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(SmokeTrail, CBaseParticleEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// A new trail, activated; null when none could be made.
	static SmokeTrail *Create();

	// "startcolor" and "endcolor" (integers 0..255) and "emittime" (seconds from now).
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;

	void SetEmit(bool bEmit) { SetNetworked(m_bEmit, bEmit); }
	// Follows the entity, at the named attachment when it has a model hierarchy.
	void AttachToEntity(CBaseEntity *pEntity, const char *pszAttachment);

	Vector m_StartColor{0.5f, 0.5f, 0.5f};
	Vector m_EndColor{0.0f, 0.0f, 0.0f};
	float m_Opacity = 0.5f;
	float m_SpawnRate = 10.0f;
	float m_ParticleLifetime = 5.0f;
	float m_StopEmitTime = 0.0f;
	float m_MinSpeed = 2.0f;
	float m_MaxSpeed = 4.0f;
	float m_StartSize = 35.0f;
	float m_EndSize = 55.0f;
	float m_SpawnRadius = 2.0f;
	float m_MinDirectedSpeed = 0.0f;
	float m_MaxDirectedSpeed = 0.0f;
	bool m_bEmit = true;
	int m_nAttachment = 0;
};
