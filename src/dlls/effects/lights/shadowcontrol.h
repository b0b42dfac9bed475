// CShadowControl ("shadow_control"): the direction, colour and reach of the
// dynamic shadows the client casts; always sent, never carried to another level.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

struct inputparams_t;

class CShadowControl : public CBaseEntity
{
public:
	CLASS_ALIASES(CShadowControl, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Angles "0 0 0" stand for these.
	static constexpr float DEFAULT_PITCH = 80.0f;
	static constexpr float DEFAULT_YAW = 30.0f;

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Spawn() override;
	int UpdateTransmitState() override;
	int ObjectCaps() override;

	void InputSetAngles(inputparams_t &params);

	Vector m_shadowDirection{0.2f, 0.2f, -2.0f};
	Color m_shadowColor{64, 64, 64, 0};
	float m_flShadowMaxDist = 50.0f;
};
