// The decal entities: "infodecal" (CDecal) places a decal on the surface at its
// position, "info_projecteddecal" (CProjectedDecal) casts one along its angles.
// Unnamed ones place their decal when the level activates; named ones wait to be
// used or sent "Activate". Either goes away once its decal is placed.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/util/tracefilters.h"

// What both decal entities share: the "texture" key, the removal of a decal that
// cannot be placed, and the waiting of named ones. Derived supplies m_nTexture,
// StaticDecal and TriggerDecal.
template <typename Derived> class CDecalEntity : public CPointEntity
{
public:
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Spawn() override;
	void Activate() override;
	void InputActivate(inputparams_t &params);

private:
	Derived *Self() { return static_cast<Derived *>(this); }
};

class CDecal : public CDecalEntity<CDecal>
{
public:
	CLASS_ALIASES(CDecal, CDecalEntity<CDecal>);
	DATADESC_DECLARE();

	// Places the decal on what lies within 5 units of the origin, for the rest
	// of the level.
	void StaticDecal();
	void TriggerDecal(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value);

	// What a decal may land on: never an undrawn entity, a weapon, an item or a
	// prop other than a static one.
	class CTraceFilterValidForDecal : public CTraceFilterSimple
	{
	public:
		using CTraceFilterSimple::CTraceFilterSimple;
		bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
	};

	int m_nTexture = 0;
	bool m_bLowPriority = false;
};

class CProjectedDecal : public CDecalEntity<CProjectedDecal>
{
public:
	CLASS_ALIASES(CProjectedDecal, CDecalEntity<CProjectedDecal>);
	DATADESC_DECLARE();

	// Sends the projection to every player, players who join later included.
	void StaticDecal();
	void TriggerDecal(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value);

	int m_nTexture = 0;
	float m_flDistance = 0.0f;
};
