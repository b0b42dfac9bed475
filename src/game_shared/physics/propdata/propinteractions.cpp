/*
 * A fixed table of rules drives this code: a row ties one interaction bit to a block name, a key
 * and the value that switches it on. ApplyPropInteractions walks the rows, looks up the row's
 * block among the sibling blocks it is given and hands matching bits to the breakable.
 */
#include "game_shared/physics/propdata/propinteractions.h"

#include "game_shared/physics/propdata/breakablewithpropdata.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <strings.h>

namespace
{
// Rows stand in enum order because PropInteractionRule uses the interaction number as the row
// index; a row out of place would make it return another interaction's rule.
constexpr PropInteractionRule_t PROP_INTERACTION_RULES[PROP_INTERACTION_COUNT] = {
	{INTERACTION_WORLD_STICK, "physgun_interactions", "onworldimpact", "stick"},
	{INTERACTION_FIRST_IMPACT_BREAK, "physgun_interactions", "onfirstimpact", "break"},
	{INTERACTION_FIRST_IMPACT_PAINT, "physgun_interactions", "onfirstimpact", "paintsplat"},
	{INTERACTION_FIRST_IMPACT_IMPALE, "physgun_interactions", "onfirstimpact", "impale"},
	{INTERACTION_LAUNCH_NO_SPIN, "physgun_interactions", "onlaunch", "spin_none"},
	{INTERACTION_LAUNCH_SPIN_Z, "physgun_interactions", "onlaunch", "spin_zaxis"},
	{INTERACTION_BREAK_EXPLODE_FIRE, "physgun_interactions", "onbreak", "explode_fire"},
	{INTERACTION_NO_DAMAGE, "physgun_interactions", "damage", "none"},
	{INTERACTION_FLAMMABLE, "fire_interactions", "flammable", "yes"},
	{INTERACTION_EXPLOSIVE_RESIST, "fire_interactions", "explosive_resist", "yes"},
	{INTERACTION_IGNITE_HALF_HEALTH, "fire_interactions", "ignite", "halfhealth"},
};

// The first of the source's run of sibling blocks with that name.
KeyValues *PropInteractionBlock(KeyValues *pSource, const char *pszBlock)
{
	for (KeyValues *pBlock = pSource; pBlock; pBlock = pBlock->GetNextKey())
	{
		// A plain key that merely shares the block's name has no subkeys and does not end the
		// search.
		if (pBlock->GetFirstSubKey() && !strcasecmp(pBlock->GetName(), pszBlock))
			return pBlock;
	}
	return nullptr;
}
} // namespace

const PropInteractionRule_t &PropInteractionRule(int interaction)
{
	// The index is used unchecked, so callers must stay within 0..PROP_INTERACTION_COUNT - 1.
	return PROP_INTERACTION_RULES[interaction];
}

void ApplyPropInteractions(IBreakableWithPropData *pBreakable, KeyValues *pSource)
{
	for (const PropInteractionRule_t &rule : PROP_INTERACTION_RULES)
	{
		KeyValues *pBlock = PropInteractionBlock(pSource, rule.m_pszBlock);
		if (!pBlock)
			continue;
		const char *pszValue = pBlock->GetString(rule.m_pszKey, "");
		if (*pszValue && !strcasecmp(pszValue, rule.m_pszValue))
			pBreakable->AddInteraction(rule.m_Interaction);
	}
}
