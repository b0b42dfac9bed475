// CPointTeleport ("point_teleport"): on "Teleport" moves the entity its target
// names to a position fixed at activation: its own, or with "use target's
// position" the target's own place at level start.
#pragma once

#include "dlls/entities/base/pointentities.h"

enum PointTeleportSpawnFlags_t
{
	SF_POINT_TELEPORT_TARGET_POSITION = 0x1,
};

class CPointTeleport : public CPointEntity
{
public:
	CLASS_ALIASES(CPointTeleport, CPointEntity);
	DATADESC_DECLARE();

	void Activate() override;
	void InputTeleport(inputparams_t &params);

	Vector m_vSaveOrigin;
	QAngle m_vSaveAngles;
	// Set by the first activation, which fixes the position: the activation of
	// a loaded game keeps the one that was saved.
	bool m_bActivated = false;
};
