/*
 * Fills a piece description from the keys of one "break" block. SetDefaults must run before the
 * block's keys, as it resets both the description and the flag that ParseKeyValue keeps between
 * keys; the helpers turn value texts into bounded names and finite numbers.
 */
#include "game_shared/physics/propdata/breakparser.h"

#include "game_shared/collision/collisiongroups.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Not colliding with debris, but with everything else.
constexpr int BREAK_PIECE_INTERACTIVE_GROUP = 4;

// A number of the text; 0 for one that is not finite.
float BreakNumber(const char *pszText, char **ppszEnd = nullptr)
{
	// The C library's strtof also accepts "inf" and "nan" and returns infinity on overflow; none
	// of these may reach a piece.
	const float value = std::strtof(pszText, ppszEnd);
	return std::isfinite(value) ? value : 0.0f;
}

std::string BreakNameText(const char *pszText)
{
	return std::string(pszText, strnlen(pszText, BREAK_NAME_MAX_LENGTH));
}

// Three numbers separated by spaces or commas (a model source cannot quote the
// value inside its quoted collision text); missing numbers stay 0.
Vector BreakOffset(const char *pszText)
{
	Vector offset(0.0f, 0.0f, 0.0f);
	const char *pszCursor = pszText;
	for (int axis = 0; axis < 3; ++axis)
	{
		while (*pszCursor == ' ' || *pszCursor == ',' || *pszCursor == '\t')
			++pszCursor;
		char *pszEnd = nullptr;
		const float value = BreakNumber(pszCursor, &pszEnd);
		// No number was read, at the end of the text or at a stray word. "10, 0 -5" gives (10, 0,
		// -5), while "10 x 5" stops at the x and gives (10, 0, 0).
		if (pszEnd == pszCursor)
			break;
		offset[axis] = value;
		pszCursor = pszEnd;
	}
	return offset;
}
} // namespace

std::string NormaliseBreakModelName(const char *pszText)
{
	// The text is cut before the prefix and ending are added, so the cut cannot remove them.
	std::string name = BreakNameText(pszText);
	if (strncasecmp(name.c_str(), "models/", 7))
		name = "models/" + name;
	if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".mdl"))
		name += ".mdl";
	return name;
}

CBreakParser::CBreakParser(float flDefaultBurstScale, int nDefaultCollisionGroup)
	: m_flDefaultBurstScale(flDefaultBurstScale), m_nDefaultCollisionGroup(nDefaultCollisionGroup)
{
}

void CBreakParser::SetDefaults(void *pData)
{
	auto &desc = *static_cast<BreakModelDesc_t *>(pData);
	desc = BreakModelDesc_t();
	desc.m_flBurstScale = m_flDefaultBurstScale;
	desc.m_nCollisionGroup = m_nDefaultCollisionGroup;
	// The parser object is reused for the next block, which must not inherit this flag.
	m_bDebrisGiven = false;
}

void CBreakParser::ParseKeyValue(void *pData, const char *pKey, const char *pValue)
{
	auto &desc = *static_cast<BreakModelDesc_t *>(pData);
	if (!strcasecmp(pKey, "model") || !strcasecmp(pKey, "ragdoll"))
	{
		desc.m_ModelName = NormaliseBreakModelName(pValue);
		if (!strcasecmp(pKey, "ragdoll"))
			desc.m_bRagdoll = true;
	}
	else if (!strcasecmp(pKey, "offset"))
		desc.m_Offset = BreakOffset(pValue);
	else if (!strcasecmp(pKey, "health"))
		desc.m_flHealth = BreakNumber(pValue);
	else if (!strcasecmp(pKey, "fadetime"))
	{
		desc.m_flFadeTime = BreakNumber(pValue);
		// The order of the two keys does not matter: with "debris" "0" before "fadetime" this test
		// keeps group 4, and with it after, the "debris" branch overwrites the debris group set
		// here.
		if (!m_bDebrisGiven)
			desc.m_nCollisionGroup = COLGROUP_DEBRIS;
	}
	else if (!strcasecmp(pKey, "debris"))
	{
		// A value that is no number reads as 0 and so selects the interactive group.
		desc.m_nCollisionGroup = std::atoi(pValue) > 0 ? COLGROUP_DEBRIS : BREAK_PIECE_INTERACTIVE_GROUP;
		m_bDebrisGiven = true;
	}
	else if (!strcasecmp(pKey, "burst"))
		desc.m_flBurstScale = BreakNumber(pValue);
	else if (!strcasecmp(pKey, "placementbone") || !strcasecmp(pKey, "placementattachment"))
	{
		// Both keys share one name field, so the later of the two in a block wins.
		desc.m_PlacementName = BreakNameText(pValue);
		desc.m_bPlacementIsBone = !strcasecmp(pKey, "placementbone");
	}
}
