// CEnvFunnel ("env_funnel"): one large particle funnel, inwards or (flag 1)
// outwards, for every player on its first use; then it removes itself.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CEnvFunnel : public CBaseEntity
{
public:
	CLASS_ALIASES(CEnvFunnel, CBaseEntity);
	DATADESC_DECLARE();

	static constexpr int SF_FUNNEL_REVERSE = 0x1;

	void Spawn() override;
	void Precache() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;

	int m_iSprite = 0;
};
