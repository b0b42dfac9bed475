// CDynamicLight ("light_dynamic"): a light the client renders at run time,
// switchable, optionally aimed at a named target.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

struct inputparams_t;

class CDynamicLight : public CBaseEntity
{
public:
	CLASS_ALIASES(CDynamicLight, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// The flags a switched-off light sends: no world and no model lighting.
	static constexpr unsigned char LIGHT_FLAGS_OFF = 3;
	static constexpr float AIM_INTERVAL = 0.1f;

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Spawn() override;

	void DynamicLightThink();
	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputToggle(inputparams_t &params);

	unsigned char m_ActualFlags = 0;
	unsigned char m_Flags = 0;
	unsigned char m_LightStyle = 0;
	bool m_On = false;
	float m_Radius = 0.0f;
	int m_Exponent = 0;
	float m_InnerAngle = 0.0f;
	float m_OuterAngle = 0.0f;
	float m_SpotRadius = 0.0f;
};
