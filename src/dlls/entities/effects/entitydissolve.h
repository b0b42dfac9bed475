// CEntityDissolve ("env_entity_dissolver"): the dissolve effect on an entity.
// This first form keeps what dissolving asks of it: the target, the material
// the client draws it with, the start time and the style; it stands on its
// target, follows it every tenth of a second and goes when the target does. It
// never makes a ragdoll.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CEntityDissolve : public CBaseEntity
{
public:
	CLASS_ALIASES(CEntityDissolve, CBaseEntity);
	DATADESC_DECLARE();

	static constexpr const char *DEFAULT_MATERIAL = "sprites/blueglow1.qmt";
	static constexpr float THINK_INTERVAL = 0.1f;

	// A spawned effect on the target with the material (null or empty: the
	// default), from the start time in the style; null without a target or when
	// none can be made. *pRagdollCreated, when given, tells whether the effect
	// made a ragdoll of the target: it is left as it is, since none is made.
	static CEntityDissolve *Create(CBaseEntity *pTarget, const char *pszMaterialName, float flStartTime,
								   int dissolveType, bool *pRagdollCreated);
	// A new effect on the target with the material, start time and style of
	// the effect dissolving the source (one of its move children, else its
	// effect entity); null when the source is not dissolving.
	static CEntityDissolve *CreateFrom(CBaseEntity *pTarget, CBaseEntity *pSource);

	const char *GetMaterialName() const { return STRING(m_iszMaterialName); }
	CBaseEntity *GetTarget() const { return m_hTarget.Get(); }

	void DissolveThink();

	EHANDLE m_hTarget;
	string_t m_iszMaterialName = STRING_NONE;
	float m_flStartTime = 0.0f;
	int m_nDissolveType = 0;
};

// The effect that keeps a replacement (a ragdoll, a break piece) dissolving
// as the entity it replaces did; null when that entity was not dissolving.
CEntityDissolve *CopyEntityDissolver(CBaseEntity *pNewEntity, CBaseEntity *pSource);
