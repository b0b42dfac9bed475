// CFogController ("env_fog_controller"): the level's fog. It is not sent
// itself; the first one registers its record, which every player's local
// data copies each frame.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/player/playerlocaldata.h"

struct inputparams_t;

class CFogController : public CLogicalEntity
{
public:
	CLASS_ALIASES(CFogController, CLogicalEntity);
	DATADESC_DECLARE();

	// Registers as the level's fog controller unless one is registered.
	CFogController();
	~CFogController() override;

	void Activate() override;
	int DrawDebugTextOverlays() override;

	void InputSetStartDist(inputparams_t &params);
	void InputSetEndDist(inputparams_t &params);
	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputSetColor(inputparams_t &params);
	void InputSetColorSecondary(inputparams_t &params);
	void InputSetFarZ(inputparams_t &params);
	void InputSetAngles(inputparams_t &params);

	fogparams_t m_fog;
	bool m_bUseAngles = false;
};

// The registered fog controller, or null.
CFogController *GetFogController();
// Copies the level's fog into the record; without a fog controller the fog is
// off with no far clip (-1) and the rest is left as it is.
void FillWorldFogParams(fogparams_t &fog);
// The fog direction of angles: away from where they look.
Vector FogDirectionOfAngles(const QAngle &angles);
