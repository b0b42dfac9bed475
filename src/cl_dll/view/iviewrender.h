// IViewRender: what the rest of the client asks of the view renderer: the
// frame's set-up and drawing, its main view and frustum, pitch drift, extra
// visibility origins, the cheap water distances, the screen overlay and the
// save-game picture. Reached through g_pViewRender.
#pragma once

#include "interfaces/iqenginerenderview.h"
#include "interfaces/viewsetup.h"
#include "interfaces/vrect.h"

class IQMaterial;
class Vector;

class IViewRender
{
public:
	virtual void Init() = 0;
	virtual void LevelInit() = 0;
	virtual void Shutdown() = 0;
	// Computes this frame's main view.
	virtual void SetUpView() = 0;
	// The frame: the main view, the monitors, the scene and the 2-D layer.
	virtual void Render(const vrect_t &rect) = 0;
	virtual void RenderView(const ViewSetup &view, bool bDrawViewModel) = 0;
	// The draw flags of the scene pass being drawn; 0 outside a scene.
	virtual int GetDrawFlags() = 0;
	virtual void StartPitchDrift() = 0;
	virtual void StopPitchDrift() = 0;
	// The planes of the last 3-D view set up.
	virtual const ViewFrustum_t &GetFrustum() = 0;
	virtual bool ShouldDrawBrushModels() = 0;
	virtual const ViewSetup &GetViewSetup() const = 0;
	// Visibility is also computed from the origin this frame (at most 32).
	virtual void AddVisOrigin(const Vector &origin) = 0;
	virtual void DisableVis() = 0;
	// Frames rendered, and world lists built, this level.
	virtual int GetViewCounter() const = 0;
	virtual int GetViewValue() const = 0;
	virtual void SetCheapWaterStartDistance(float flDistance) = 0;
	virtual void SetCheapWaterEndDistance(float flDistance) = 0;
	virtual void GetWaterLODParams(float &flStart, float &flEnd) = 0;
	// Recentres the local player's pitch; once a frame.
	virtual void DriftPitch() = 0;
	virtual void SetScreenOverlayMaterial(IQMaterial *pMaterial) = 0;
	virtual IQMaterial *GetScreenOverlayMaterial() = 0;
	// Renders the save-game picture and writes it under the name.
	virtual void WriteSaveGameScreenshot(const char *pszFileName) = 0;
	virtual ~IViewRender() = default;
	// A speaker quad over every talking player.
	virtual void DrawVoiceSpeakerIcons() = 0;
};

extern IViewRender *g_pViewRender;
