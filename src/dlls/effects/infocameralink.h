// CInfoCameraLink ("info_camera_link"): ties a monitor (its target entity) to
// the point camera it shows. Every link of the level is on one list, in order
// of creation, for the per-frame choice of the cameras to render.
#pragma once

#include "dlls/effects/pointcamera.h"
#include "dlls/entities/base/pointentities.h"
#include "game_shared/entitylist/ehandle.h"

#include <vector>

class CBasePlayer;
struct inputparams_t;

class CInfoCameraLink : public CLogicalEntity
{
public:
	CLASS_ALIASES(CInfoCameraLink, CLogicalEntity);
	DATADESC_DECLARE();

	CInfoCameraLink();
	~CInfoCameraLink() override;

	// Finds the camera by name, and finds the monitor named by "target" when
	// the link has none yet.
	void Activate() override;
	// The first entity of the name becomes the camera when it is a point camera
	// (else the link has none); a found camera's name is kept.
	void SetCameraByName(const char *pszName);
	void InputSetCamera(inputparams_t &params);

	string_t m_strPointCamera = STRING_NONE;
	CHandle<CPointCamera> m_hCamera;
	EHANDLE m_hTargetEntity;
};

// Every link of the level, oldest first.
const std::vector<CInfoCameraLink *> &CameraLinks();

// A spawned link from the monitor to the camera (either may be null); null when
// no link could be made.
CInfoCameraLink *CreateCameraLink(CBaseEntity *pMonitor, CPointCamera *pCamera);

// A client's per-frame choice of the cameras to render, run after its
// visibility set is built: every camera is made inactive, then each camera whose
// monitor is drawn, inside the set and in an area connected to the player's
// becomes active again and its position is added to the set. Links whose
// monitor is gone are removed.
void ActivateVisibleCameras(CBasePlayer *pPlayer, int nPlayerArea, const unsigned char *pPVS, int nPVSSize);
