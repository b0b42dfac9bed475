// CEnvPlayerSurfaceTrigger ("env_player_surface_trigger"): fires outputs when
// the player steps onto or off a chosen game material; the server's movement
// reports the ground material through SetPlayerSurface.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/entityoutput.h"

struct inputparams_t;

class CEnvPlayerSurfaceTrigger : public CBaseEntity
{
public:
	CLASS_ALIASES(CEnvPlayerSurfaceTrigger, CBaseEntity);
	DATADESC_DECLARE();

	~CEnvPlayerSurfaceTrigger() override;

	void Spawn() override;
	void OnRestore() override;

	// Tells every trigger of the material under the player; 0 is ignored.
	static void SetPlayerSurface(CBaseEntity *pPlayer, char gameMaterial);
	void PlayerSurfaceChanged(CBaseEntity *pPlayer, char gameMaterial);
	void UpdateMaterialThink();

	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);

	int m_iTargetGameMaterial = 0;
	int m_iCurrentGameMaterial = 0;
	bool m_bDisabled = false;
	COutputNoValue m_OnSurfaceChangedToTarget;
	COutputNoValue m_OnSurfaceChangedFromTarget;
};
