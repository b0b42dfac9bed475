// The prop interactions: behaviours a model switches on with a key of its
// "physgun_interactions" or "fire_interactions" block.
#pragma once

class IBreakableWithPropData;
class KeyValues;

// Bit numbers of the interaction set.
enum PropInteraction_t
{
	INTERACTION_WORLD_STICK = 0,
	INTERACTION_FIRST_IMPACT_BREAK,
	INTERACTION_FIRST_IMPACT_PAINT,
	INTERACTION_FIRST_IMPACT_IMPALE,
	INTERACTION_LAUNCH_NO_SPIN,
	INTERACTION_LAUNCH_SPIN_Z,
	INTERACTION_BREAK_EXPLODE_FIRE,
	INTERACTION_NO_DAMAGE,
	INTERACTION_FLAMMABLE,
	INTERACTION_EXPLOSIVE_RESIST,
	INTERACTION_IGNITE_HALF_HEALTH,
	PROP_INTERACTION_COUNT,
};

// One row: the interaction is on when the block's key holds the value
// (compared without regard to case).
struct PropInteractionRule_t
{
	PropInteraction_t m_Interaction;
	const char *m_pszBlock;
	const char *m_pszKey;
	const char *m_pszValue;
};

const PropInteractionRule_t &PropInteractionRule(int interaction);

// Adds every interaction whose block holds the rule's value; the source is the
// first of a run of sibling blocks (a model's top-level blocks, or the keys of
// a data-file section). Interactions are never taken away.
void ApplyPropInteractions(IBreakableWithPropData *pBreakable, KeyValues *pSource);
