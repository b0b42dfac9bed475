// CSun: the sun of a level, a direction, a colour and a size for the client's
// sun sprite and glow. The server keeps and saves these and sends them in its
// own table, without the base entity's properties.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

struct inputparams_t;

class CSun : public CBaseEntity
{
public:
	CLASS_ALIASES(CSun, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int DEFAULT_SIZE = 16;

	CSun();
	// Always sent.
	int UpdateTransmitState() override;
	// Points away from the angles' direction, or from the target toward the sun.
	void Activate() override;

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputSetColor(inputparams_t &params);

	Vector m_vDirection{0.0f, 0.0f, 1.0f};
	int m_bUseAngles = 0;
	float m_flPitch = 0.0f;
	float m_flYaw = 0.0f;
	int m_nSize = DEFAULT_SIZE;
	bool m_bOn = true;
};
