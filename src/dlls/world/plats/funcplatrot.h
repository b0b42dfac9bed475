// CFuncPlatRot ("func_platrot"): a plat that also turns by its "rotation"
// about the axis its spawn flags choose, reaching the turned angles at the
// top and its first angles at the bottom.
#pragma once

#include "dlls/world/plats/funcplat.h"

class CFuncPlatRot : public CFuncPlat
{
public:
	CLASS_ALIASES(CFuncPlatRot, CFuncPlat);
	DATADESC_DECLARE();

	void Spawn() override;
	void GoUp() override;
	void GoDown() override;
	void HitTop() override;
	void HitBottom() override;

	QAngle m_end{0.0f, 0.0f, 0.0f};
	QAngle m_start{0.0f, 0.0f, 0.0f};

protected:
	// m_start and m_end from the angles, the rotation and the axis; a named
	// plat-rot turns to m_end.
	void SetupRotation();
	// Turns toward the angles over the time the pending move takes.
	void RotateMove(const QAngle &destination);
};
