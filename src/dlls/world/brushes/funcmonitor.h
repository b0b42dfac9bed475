// CFuncMonitor ("func_monitor"): a brush screen showing what a point camera
// sees, through a camera link entity the monitor owns.
#pragma once

#include "dlls/entities/network/serverclasslist.h"
#include "dlls/world/brushes/funcbrush.h"
#include "game_shared/entitylist/ehandle.h"

class CFuncMonitor : public CFuncBrush
{
public:
	CLASS_ALIASES(CFuncMonitor, CFuncBrush);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Shows the camera named by "target".
	void Activate() override;
	void UpdateOnRemove() override;

	// Removes the owned link, if any, and forgets the camera's name.
	void ReleaseCameraLink();
	// Drops the current link, then links the first entity of the name when it is
	// a point camera; any other name leaves the monitor without link.
	void SetCameraByName(const char *pszName);
	void InputSetCamera(inputparams_t &params);

	EHANDLE m_hInfoCameraLink;
};
