/*
 * Swaps the activating player's gravity factor for the entity's own and back again. Both inputs do
 * nothing when the activator is missing or is not a player.
 */
#include "dlls/world/triggers/targetchangegravity.h"

#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(target_changegravity, CTargetChangeGravity);

DATADESC_BEGIN(CTargetChangeGravity)
	DATADESC_KEY(m_iGravity, FIELD_INTEGER, "gravity"),
	DATADESC_MEMBER(m_flOldGravity, FIELD_FLOAT),
	DATADESC_MEMBER(m_bOldGravityStored, FIELD_BOOLEAN),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ChangeGrav", InputChangeGrav),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ResetGrav", InputResetGrav),
DATADESC_END(CTargetChangeGravity)

void CTargetChangeGravity::InputChangeGrav(inputparams_t &params)
{
	CBaseEntity *pPlayer = params.pActivator;
	if (!pPlayer || !pPlayer->IsPlayer())
		return;
	// Only the first change stores; a second "ChangeGrav" would otherwise read back the factor
	// this entity had just set and lose the player's own.
	if (!m_bOldGravityStored)
	{
		m_flOldGravity = pPlayer->m_flGravity;
		m_bOldGravityStored = true;
	}
	pPlayer->m_flGravity = static_cast<float>(m_iGravity);
}

// Without a factor found by "ChangeGrav" the player gets 0, which is normal gravity.
void CTargetChangeGravity::InputResetGrav(inputparams_t &params)
{
	CBaseEntity *pPlayer = params.pActivator;
	if (pPlayer && pPlayer->IsPlayer())
		pPlayer->m_flGravity = m_bOldGravityStored ? m_flOldGravity : 0.0f;
}
