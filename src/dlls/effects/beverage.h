// The soda dispenser ("env_beverage", CEnvBeverage) and the cans it drops
// ("item_sodacan", CItemSoda). A dispenser holds "health" cans and drops one
// per use while none waits in it; a can falls, becomes a small trigger box after
// half a second and is taken by the first player that touches it, which frees
// the dispenser for the next can.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/baseentity.h"

class CEnvBeverage : public CBaseEntity
{
public:
	CLASS_ALIASES(CEnvBeverage, CBaseEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	void Precache() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void InputActivate(inputparams_t &params);

	bool m_CanInDispenser = false;
	int m_nBeverageType = 0;
	// The last can dropped: once it is gone, however it went, the dispenser
	// holds none.
	EHANDLE m_hCan;
};

class CItemSoda : public CBaseAnimating
{
public:
	CLASS_ALIASES(CItemSoda, CBaseAnimating);
	DATADESC_DECLARE();

	void Spawn() override;
	void Precache() override;
	void CanThink();
	void CanTouch(CBaseEntity *pOther);
};
