/*
 * Sets up a prop entity from its model and decides whether it may stay. Spawn loads the model,
 * applies its prop data and hands the result to AcceptsPropDataResult, which may remove the prop;
 * one that passes gets inert defaults: no movement, no damage, no thinking. Debug drawing is
 * separate: a console command flips one overlay bit on the props, and the overlay pass turns that
 * bit into a coloured box.
 */
#include "dlls/physics/props/baseprop.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/props/physicsprop.h"
#include "game_shared/physics/propdata/propdata.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <strings.h>

namespace
{
constexpr const char *BASEPROP_ERROR_MODEL = "models/error.mdl";

void CC_PropDebug()
{
	CBaseProp::TogglePropDebug();
}

ConCommand prop_debug("prop_debug", CC_PropDebug,
					  "Toggle prop debug mode. If on, props will show colorcoded bounding boxes. Red means ignore all "
					  "damage. White means respond physically to damage but never break. Green maps health in the "
					  "range of 100 down to 1.",
					  FCVAR_CHEAT);
} // namespace

void CBaseProp::Spawn()
{
	const char *pszModel = STRING(GetModelName());
	if (!*pszModel)
	{
		const Vector &origin = GetAbsOrigin();
		Warning("prop at %.0f %.0f %0.f missing modelname\n", origin.x, origin.y, origin.z);
		UTIL_Remove(this);
		return;
	}
	PrecacheModel(pszModel);
	Precache();
	SetModel(pszModel);
	if (!AcceptsPropDataResult(ParsePropData()))
		return;
	// These defaults come after the prop data and replace any damage mode it set, so a derived
	// class that wants damage or thinking must set them after this call.
	SetMoveType(MOVETYPE_NONE);
	SetTakeDamage(DAMAGEMODE_IMMUNE);
	SetNextThink(NEVER_THINK_TIME);
	SetAnimTime(CurrentTime());
	SetPlaybackRate(0.0f);
	SetCycle(0.0f);
}

bool CBaseProp::AcceptsPropDataResult(int result)
{
	// The base class answers true here, so the checks below run only for a derived class that
	// answers false.
	if (OverridesPropData())
		return true;
	const char *pszFormat = nullptr;
	// Missing data counts against the exact class name prop_physics only, while applied data is
	// refused for any class not derived from CPhysicsProp. Every other pairing leaves the format
	// null and keeps the prop.
	if (result == PROPDATA_BAD)
		pszFormat = "%s at %.0f %.0f %0.f uses model %s, which has an invalid prop_data type. DELETED.\n";
	else if (result == PROPDATA_NONE && ClassMatches("prop_physics"))
		pszFormat = "%s at %.0f %.0f %0.f uses model %s, which has no propdata which means it must be used on a "
					"prop_static. DELETED.\n";
	else if (result == PROPDATA_APPLIED && !dynamic_cast<CPhysicsProp *>(this))
		pszFormat = "%s at %.0f %.0f %0.f uses model %s, which has propdata which means that it be used on a "
					"prop_physics. DELETED.\n";
	if (!pszFormat)
		return true;
	const Vector &origin = GetAbsOrigin();
	DevWarning(pszFormat, GetClassname(), origin.x, origin.y, origin.z, STRING(GetModelName()));
	UTIL_Remove(this);
	return false;
}

void CBaseProp::Precache()
{
	const char *pszModel = STRING(GetModelName());
	if (!*pszModel)
	{
		const Vector &origin = GetAbsOrigin();
		Msg("%s at (%.3f, %.3f, %.3f) has no model name!\n", GetClassname(), origin.x, origin.y, origin.z);
		// Only the local pointer changes: the error model is precached, but the entity's own model
		// name stays empty.
		pszModel = BASEPROP_ERROR_MODEL;
	}
	PrecacheModel(pszModel);
	PrecacheScriptSound("Metal.SawbladeStick");
	PrecacheScriptSound("PropaneTank.Burst");
	BaseClass::Precache();
}

bool CBaseProp::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// Returning true reports the key as handled, so the value is dropped before the base class
	// sees it.
	if (!strcasecmp(pszKeyName, "health") && !ClassMatches("prop_physics_override") &&
		!ClassMatches("prop_dynamic_override"))
		return true;
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CBaseProp::Activate()
{
	BaseClass::Activate();
	if (m_takedamage == DAMAGEMODE_IMMUNE && m_iHealth != 0)
		Warning("%s has a health specified in model '%s'. Use prop_physics or prop_dynamic instead.\n",
				GetClassname(), STRING(GetModelName()));
}

// Health 100 gives green 100 * 1.91 + 64 = 255, health 50 gives 159 and health 0 gives 64; the
// clamp stops larger values at 255 and far negative ones at 0.
void CBaseProp::PropDebugColour(int takeDamage, int health, int &r, int &g, int &b)
{
	r = g = b = 0;
	if (takeDamage == DAMAGEMODE_IMMUNE)
		r = 255;
	else if (takeDamage == DAMAGEMODE_EVENTS_ONLY)
		r = g = b = 255;
	else
		g = static_cast<int>(std::clamp(static_cast<float>(health) * 1.91f + 64.0f, 0.0f, 255.0f));
}

void CBaseProp::DrawDebugGeometryOverlays()
{
	BaseClass::DrawDebugGeometryOverlays();
	if (!(m_debugOverlays & OVERLAY_PROP_DEBUG))
		return;
	int r;
	int g;
	int b;
	PropDebugColour(m_takedamage, m_iHealth, r, g, b);
	DebugDrawEntityBounds(this, r, g, b, 0, 0.0f);
}

void CBaseProp::TogglePropDebug()
{
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		// The bit is flipped, not set, so a prop whose bit differs from the others' stays opposite
		// to them after each toggle.
		if (dynamic_cast<CBaseProp *>(pEntity))
			pEntity->m_debugOverlays ^= OVERLAY_PROP_DEBUG;
	}
}

int CBaseProp::ParsePropData()
{
	return ParseModelPropData(this);
}
