// IMatSystemSurface, "MatSystemSurface003": the UI surface (IQGuiSurface) as
// the material system offers it, with what only the engine's side uses: the
// cursor shown or hidden by the client's input code, and panels drawn on a
// rectangle in the world.
#pragma once

#include "interfaces/iqguisurface.h"

class Matrix4x4;

#define MATSYSTEMSURFACE_INTERFACE_VERSION "MatSystemSurface003"

class IMatSystemSurface : public IQGuiSurface
{
public:
	virtual void SetCursorVisible(bool bVisible) = 0;
	// Until EndPanelInWorld, what is drawn is the panel's pixels (0..wide,
	// 0..high) laid on a world rectangle flWorldWidth x flWorldHeight units:
	// panelToWorld places its top-left corner, pixel x runs along its first
	// axis and pixel y against its second; drawn in the 3-D view with depth.
	virtual void BeginPanelInWorld(unsigned int nPanel, const Matrix4x4 &panelToWorld, int nPixelsWide,
								   int nPixelsHigh, float flWorldWidth, float flWorldHeight) = 0;
	virtual void EndPanelInWorld() = 0;

protected:
	~IMatSystemSurface() = default;
};
