// CRotDoor ("func_door_rotating"): a door that swings about one axis between
// two angle sets instead of sliding. Opened by a player it swings away from
// him unless it always opens the same way.
#pragma once

#include "dlls/world/doors/basedoor.h"

class CRotDoor : public CBaseDoor
{
public:
	CLASS_ALIASES(CRotDoor, CBaseDoor);
	DATADESC_DECLARE();

	void Spawn() override;
	bool CreatePhysics() override;
	void SnapToState(int state) override;
	bool IsRotary() const override { return true; }

	// The open angle set for the activator: m_vecAngle2, or as far the other
	// way from m_vecAngle1 when the activator stands on the other side.
	QAngle OpenAnglesFor(CBaseEntity *pActivator) const;

	bool m_bSolidBsp = false;

protected:
	const char *DefaultMoveSound() const override;
	const char *DefaultArriveSound() const override;
	const char *DefaultLockedSound() const override;
	void MoveToOpen() override;
	void MoveToClosed() override;
};
