/*
 * Turns decal entities of a map into decals and then discards the entities. The "texture" key is
 * resolved to an index first, Spawn drops an entity whose lookup failed, and Activate either
 * places the decal or arms TriggerDecal for later. The shared template runs this sequence and
 * reaches the derived class through Self(), without virtual calls. CDecal traces for the surface
 * it lands on, while CProjectedDecal sends its origin, angles and distance without a trace.
 */
#include "dlls/entities/simple/decals.h"

#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "interfaces/contents.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "qstdlib/strtools.h"


ENTITY_FACTORY(infodecal, CDecal);
ENTITY_FACTORY(info_projecteddecal, CProjectedDecal);

// m_nTexture has no key name here because the map gives a decal's name, which KeyValue turns into
// the index.
DATADESC_BEGIN(CDecal)
	DATADESC_MEMBER(m_nTexture, FIELD_INTEGER),
	DATADESC_KEY(m_bLowPriority, FIELD_BOOLEAN, "LowPriority"),
	DATADESC_FUNCTION(StaticDecal),
	DATADESC_USE(TriggerDecal),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Activate", InputActivate),
DATADESC_END(CDecal)

DATADESC_BEGIN(CProjectedDecal)
	DATADESC_MEMBER(m_nTexture, FIELD_INTEGER),
	DATADESC_KEY(m_flDistance, FIELD_FLOAT, "Distance"),
	DATADESC_FUNCTION(StaticDecal),
	DATADESC_USE(TriggerDecal),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Activate", InputActivate),
DATADESC_END(CProjectedDecal)

namespace
{
// In a deathmatch game the decal is left out.
constexpr int SF_DECAL_NOTINDEATHMATCH = 0x800;
// A decal lands within this distance of its origin along each axis.
const Vector DECAL_REACH(5, 5, 5);
// What a used decal is traced against: solid brushes and moveable ones.
constexpr unsigned int MASK_DECAL_SURFACE = MASK_MOVE_SOLID & ~CONTENTS_CREATURE;
// In seconds: a decal triggered at time 12.0 is due for removal at 12.1.
constexpr float DECAL_REMOVE_DELAY = 0.1f;

constexpr const char *DECAL_REFUSED_CLASSES[] = {
	"weapon_*", "item_*", "prop_ragdoll", "prop_dynamic", "prop_static", "prop_physics", "npc_bullseye",
};

void RemoveAfterPlacing(CBaseEntity *pDecal)
{
	pDecal->SetThink(&CBaseEntity::SUB_Remove);
	pDecal->SetNextThink(CurrentTime() + DECAL_REMOVE_DELAY);
}
} // namespace

template <typename Derived> bool CDecalEntity<Derived>::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "texture") != 0)
		return CPointEntity::KeyValue(pszKeyName, pszValue);
	// A name that is not found leaves a negative index, which Spawn takes as the sign to remove
	// the entity. The key still counts as handled, so the answer is true.
	Self()->m_nTexture = UTIL_PrecacheDecal(pszValue, true);
	if (Self()->m_nTexture < 0)
		Warning("Can't find decal %s\n", pszValue);
	return true;
}

// A decal without a texture, or one kept out of deathmatch, removes itself.
template <typename Derived> void CDecalEntity<Derived>::Spawn()
{
	// Without game rules the level counts as no deathmatch, and the spawn flag has no effect.
	bool deathmatch = g_pGameRules && g_pGameRules->IsDeathmatch();
	if (Self()->m_nTexture < 0 || (deathmatch && HasSpawnFlags(SF_DECAL_NOTINDEATHMATCH)))
		UTIL_Remove(this);
}

// An unnamed decal is placed at once; a named one waits for a use or "Activate".
template <typename Derived> void CDecalEntity<Derived>::Activate()
{
	CPointEntity::Activate();
	if (GetEntityName() == STRING_NONE)
	{
		Self()->StaticDecal();
		return;
	}
	// Clears the way for waiting: the think does nothing, and the use function alone leads to the
	// decal.
	SetThink(&CBaseEntity::SUB_DoNothing);
	m_pfnUse = static_cast<USEPTR>(&Derived::TriggerDecal);
}

template <typename Derived> void CDecalEntity<Derived>::InputActivate(inputparams_t &)
{
	// TriggerDecal ignores its four arguments, so the input needs no activator or caller to pass
	// on.
	Self()->TriggerDecal(nullptr, nullptr, USEMODE_SWITCH_ON, 0.0f);
}

// The template's bodies live in this source file, so both versions are instantiated here for other
// files to link against.
template class CDecalEntity<CDecal>;
template class CDecalEntity<CProjectedDecal>;

// Refuses hidden entities and the listed classes first, then leaves the decision to the simple
// filter. A handle that yields no entity skips straight to that filter.
bool CDecal::CTraceFilterValidForDecal::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	if (pEntity)
	{
		if (pEntity->IsEffectActive(EF_HIDDEN))
			return false;
		for (const char *pszClass : DECAL_REFUSED_CLASSES)
		{
			if (pEntity->ClassMatches(pszClass))
				return false;
		}
	}
	return CTraceFilterSimple::ShouldHitEntity(pHandleEntity, contentsMask);
}

void CDecal::StaticDecal()
{
	const Vector &origin = GetAbsOrigin();
	CTraceFilterValidForDecal filter(this, 0);
	traceresult_t trace;
	// Traces one diagonal through the origin, not a whole box: from origin (100, 200, 50) it runs
	// from (95, 195, 45) to (105, 205, 55).
	UTIL_TraceLineFiltered(origin - DECAL_REACH, origin + DECAL_REACH, MASK_MOVE_SOLID, &filter, &trace);

	Vector position = origin;
	int entityIndex = 0;
	int modelIndex = 0;
	CBaseEntity *pHit = trace.m_pEntity;
	// Entity 0 is the world, for which the position stays in world space and both indices stay 0.
	if (pHit && pHit->entindex() != 0)
	{
		entityIndex = pHit->entindex();
		modelIndex = pHit->GetModelIndex();
		// On another entity the position is given in that entity's own space: with an unrotated
		// entity at (100, 0, 0), an origin of (103, 0, 0) becomes (3, 0, 0).
		InverseTransformPoint(origin, pHit->EntityToWorldTransform(), position);
		if (modelIndex == 0)
		{
			Warning("Suppressed StaticDecal which would have hit entity %i (class:%s, name:%s) with modelindex = 0\n",
					entityIndex, pHit->GetClassname(), STRING(pHit->GetEntityName()));
			UTIL_Remove(this);
			return;
		}
	}
	g_pEngineServer->StaticDecal(position, m_nTexture, entityIndex, modelIndex, m_bLowPriority);
	SUB_Remove();
}

// Unlike StaticDecal, this uses no class filter, passes the origin in world space whatever was
// hit, and falls back to entity 0 when the trace meets nothing.
void CDecal::TriggerDecal(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	const Vector &origin = GetAbsOrigin();
	traceresult_t trace;
	UTIL_TraceLine(origin - DECAL_REACH, origin + DECAL_REACH, MASK_DECAL_SURFACE, this, 0, &trace);
	CBroadcastRecipientFilter filter;
	int entityIndex = trace.m_pEntity ? trace.m_pEntity->entindex() : 0;
	g_TempEnts->BSPDecal(filter, 0.0f, origin, entityIndex, m_nTexture);
	RemoveAfterPlacing(this);
}

void CProjectedDecal::StaticDecal()
{
	CBroadcastRecipientFilter filter;
	// Marking the message as an initial one is what lets later joiners get the projection;
	// TriggerDecal leaves this out.
	filter.MakeInitMessage();
	g_TempEnts->ProjectedDecal(filter, 0.0f, GetAbsOrigin(), GetAbsAngles(), m_flDistance, m_nTexture);
	SUB_Remove();
}

// Needs no surface test here: the projection is sent as it stands to the broadcast filter's
// recipients.
void CProjectedDecal::TriggerDecal(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	CBroadcastRecipientFilter filter;
	g_TempEnts->ProjectedDecal(filter, 0.0f, GetAbsOrigin(), GetAbsAngles(), m_flDistance, m_nTexture);
	RemoveAfterPlacing(this);
}
