// CEnvMuzzleFlash ("env_muzzleflash"): a muzzle flash on demand, carried on
// its parent model's attachment when the level names one.
#pragma once

#include "dlls/entities/base/pointentities.h"

struct inputparams_t;

class CEnvMuzzleFlash : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvMuzzleFlash, CPointEntity);
	DATADESC_DECLARE();

	static constexpr int FLASH_TYPE = 1;

	void Spawn() override;
	void InputFire(inputparams_t &params);

	float m_flScale = 0.0f;
	string_t m_iszParentAttachment = STRING_NONE;
};
