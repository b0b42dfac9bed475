// CSkyCamera ("sky_camera"): the place and scale of the 3-D skybox, with the
// skybox's own fog. The newest sky camera is the one players draw their sky
// through; every player's local data copies it each frame.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/player/playerlocaldata.h"

class CSkyCamera : public CLogicalEntity
{
public:
	CLASS_ALIASES(CSkyCamera, CLogicalEntity);
	DATADESC_DECLARE();

	CSkyCamera();
	~CSkyCamera() override;

	void Spawn() override;
	void Activate() override;

	sky3dparams_t m_skyboxData;
	bool m_bUseAngles = false;
	// The sky camera list's link.
	CSkyCamera *m_pNext = nullptr;
};

// The newest sky camera of the level, or null; the rest follow through m_pNext.
CSkyCamera *GetFirstSkyCamera();
// The first sky camera whose area is connected to the area, or null.
const CSkyCamera *SkyCameraReaching(int area);
// Marks the entity as lying in the 3-D sky when a sky camera's area reaches
// the area of its centre, clears the mark otherwise, and works its send rule out again;
// answers that camera, or null.
const CSkyCamera *MarkSkyArea(CBaseEntity *pEntity);
