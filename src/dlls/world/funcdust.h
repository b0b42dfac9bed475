// CFunc_Dust: a brush volume the client fills with floating dust, as motes
// ("func_dustmotes", CFunc_DustMotes) or a cloud ("func_dustcloud",
// CFunc_DustCloud). The server keeps the particle settings and the on, motes
// and frozen flags, which inputs switch, and sends them.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"
#include "ostrum1/mathlib/color.h"

struct inputparams_t;

class CFunc_Dust : public CBaseEntity
{
public:
	CLASS_ALIASES(CFunc_Dust, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int DUSTFLAG_ON = 0x1;
	static constexpr int DUSTFLAG_MOTES = 0x2;
	static constexpr int DUSTFLAG_FROZEN = 0x4;

	CFunc_Dust() { m_DustFlags = DUSTFLAG_ON; }

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Spawn() override;
	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);

	Color m_Color;
	int m_SpawnRate = 0;
	float m_flSizeMin = 0.0f;
	float m_flSizeMax = 0.0f;
	int m_SpeedMax = 0;
	int m_LifetimeMin = 0;
	int m_LifetimeMax = 0;
	int m_DistMax = 0;
	int m_DustFlags = 0;
	int m_iAlpha = 0;

private:
	void SetDustFlag(int flag, bool bSet);
};

class CFunc_DustMotes : public CFunc_Dust
{
public:
	CLASS_ALIASES(CFunc_DustMotes, CFunc_Dust);
	CFunc_DustMotes() { m_DustFlags |= DUSTFLAG_MOTES; }
};

class CFunc_DustCloud : public CFunc_Dust
{
public:
	CLASS_ALIASES(CFunc_DustCloud, CFunc_Dust);
};
