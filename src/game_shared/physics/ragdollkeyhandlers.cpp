/*
 * Turns the text of two collision-text blocks into ragdoll state: permitted pairs go to the pair
 * rules, friction values to the list's ramp. Keys are handled one at a time in text order, which
 * matters because "selfcollisions" affects only what follows. Numbers are read leniently, so text
 * without digits becomes 0 instead of an error.
 */
#include "game_shared/physics/ragdollkeyhandlers.h"

#include "game_shared/physics/ragdoll.h"
#include "interfaces/iqphysics.h"
#include "ostrum0/dbg.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// An integer of the text as integer conversion reads it (0 without digits),
// held within int.
int RagdollKeyInteger(const char *pszText)
{
	// Clamping keeps a huge number out of range; a plain cast could wrap it into a valid element
	// index.
	const long value = std::strtol(pszText, nullptr, 10);
	return static_cast<int>(value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : value));
}

float RagdollKeyFloat(const char *pszText)
{
	// Infinite, overflowing or not-a-number text counts as 0, so the ramp holds finite times.
	const float value = std::strtof(pszText, nullptr);
	return std::isfinite(value) ? value : 0.0f;
}
} // namespace

CRagdollCollisionRules::CRagdollCollisionRules(IPhysicsSolidPairRules *pRules, int elementCount,
											   const char *pszModelName)
	: m_pRules(pRules), m_nElementCount(elementCount), m_pszModelName(pszModelName ? pszModelName : "")
{
}

void CRagdollCollisionRules::ParseKeyValue(void *, const char *pKey, const char *pValue)
{
	if (!strcasecmp(pKey, "selfcollisions"))
	{
		// Pairs enabled before this key stay enabled.
		m_bSelfCollisions = false;
		return;
	}
	if (strcasecmp(pKey, "collisionpair") || !m_bSelfCollisions)
		return;
	const char *pszComma = strchr(pValue, ',');
	// "2,5" gives elements 2 and 5; without a comma, "3" pairs element 3 with element 0.
	const std::string first = pszComma ? std::string(pValue, pszComma) : std::string(pValue);
	const int element0 = RagdollKeyInteger(first.c_str());
	const int element1 = pszComma ? RagdollKeyInteger(pszComma + 1) : 0;
	if (element0 < 0 || element0 >= m_nElementCount || element1 < 0 || element1 >= m_nElementCount)
	{
		DevWarning("Ragdoll %s: collision pair \"%.64s\" names an element outside 0..%d; ignored\n", m_pszModelName,
				   pValue, m_nElementCount - 1);
		return;
	}
	// Without rules, pairs are still checked and warned about but enable nothing.
	if (m_pRules)
		m_pRules->EnableCollisions(element0, element1);
}

void CRagdollAnimatedFriction::ParseKeyValue(void *, const char *pKey, const char *pValue)
{
	RagdollFrictionRamp &ramp = m_Ragdoll.frictionRamp;
	if (!strcasecmp(pKey, "animfrictionmin"))
		ramp.frictionMin = RagdollKeyInteger(pValue);
	else if (!strcasecmp(pKey, "animfrictionmax"))
		ramp.frictionMax = RagdollKeyInteger(pValue);
	else if (!strcasecmp(pKey, "animfrictiontimein"))
		ramp.timeIn = RagdollKeyFloat(pValue);
	else if (!strcasecmp(pKey, "animfrictiontimeout"))
		ramp.timeOut = RagdollKeyFloat(pValue);
	else if (!strcasecmp(pKey, "animfrictiontimehold"))
		ramp.timeHold = RagdollKeyFloat(pValue);
}
