// CFuncConveyor ("func_conveyor"): a wall that carries what stands on it along
// its direction at its speed, and tells the client the speed for its texture.
#pragma once

#include "dlls/entities/network/serverclasslist.h"
#include "dlls/world/funcwall.h"

class CFuncConveyor : public CFuncWall
{
public:
	CLASS_ALIASES(CFuncConveyor, CFuncWall);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	CFuncConveyor();

	void Spawn() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	Vector GetGroundVelocityToApply() override;
	void SetConveyorSpeed(float speed);

	void InputToggleDirection(inputparams_t &params);
	void InputSetSpeed(inputparams_t &params);

	Vector m_vecMoveDir{0.0f, 0.0f, 0.0f};
	float m_flConveyorSpeed = 0.0f;
};
