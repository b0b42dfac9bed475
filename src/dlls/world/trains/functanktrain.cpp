/*
 * Gives a track train its own rules of damage and death: health runs down through blasts alone,
 * and Event_Killed marks the train dead and fires an output without running the base class's
 * death.
 */
#include "dlls/world/trains/functanktrain.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/takedamageinfo.h"

ENTITY_FACTORY(func_tanktrain, CFuncTankTrain);

DATADESC_BEGIN(CFuncTankTrain)
	DATADESC_OUTPUT(m_OnDeath, "OnDeath"),
DATADESC_END(CFuncTankTrain)

void CFuncTankTrain::Spawn()
{
	// Full damage, so that its health runs down and it can be killed.
	SetNetworked(m_takedamage, static_cast<int>(DAMAGEMODE_FULL));
	BaseClass::Spawn();
}

int CFuncTankTrain::OnTakeDamage(const CTakeDamageInfo &info)
{
	// Damage of several types passes whole when blast is among them.
	if (!(info.GetDamageType() & DMG_BLAST))
		return 0;
	return BaseClass::OnTakeDamage(info);
}

void CFuncTankTrain::Event_Killed(const CTakeDamageInfo &info)
{
	SetNetworked(m_takedamage, static_cast<int>(DAMAGEMODE_IMMUNE));
	SetNetworked(m_lifeState, static_cast<int>(LIFESTATE_DEAD));
	m_OnDeath.FireOutput(info.GetAttacker(), this);
}
