/*
 * Keeps the level's sky cameras in one list, publishes the skybox data of its head for the
 * players, and finds which camera's area connects to a given one. Construction and destruction
 * both change the list and publish again, so the published pointer follows the head. Spawn records
 * the area that SkyCameraReaching tests, so MarkSkyArea gives a useful answer only once the
 * cameras have spawned.
 */
#include "dlls/effects/lights/skycamera.h"

#include "dlls/effects/lights/fogcontroller.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/listservices/entityclasslist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"

namespace
{
CEntityClassList<CSkyCamera> g_SkyCameraList;

// The players draw through the head of the list.
void PublishFirstSkyCamera()
{
	CSkyCamera *pCamera = g_SkyCameraList.Head();
	// This hands out an address inside the camera, not a copy, so it must be called after every
	// change to the list.
	SetCurrentSkyCamera(pCamera ? &pCamera->m_skyboxData : nullptr);
}
} // namespace

CSkyCamera *GetFirstSkyCamera()
{
	return g_SkyCameraList.Head();
}

const CSkyCamera *SkyCameraReaching(int area)
{
	for (const CSkyCamera *pCamera = GetFirstSkyCamera(); pCamera; pCamera = pCamera->m_pNext)
	{
		if (g_pEngineServer->CheckAreasConnected(area, pCamera->m_skyboxData.area))
			return pCamera;
	}
	return nullptr;
}

const CSkyCamera *MarkSkyArea(CBaseEntity *pEntity)
{
	// Before the engine interface exists there is no area to test, and the entity is treated as
	// outside the sky.
	const CSkyCamera *pCamera =
		g_pEngineServer ? SkyCameraReaching(g_pEngineServer->GetArea(pEntity->WorldSpaceCenter())) : nullptr;
	if (pCamera)
		pEntity->AddEFlags(ENTFLAG_IN_SKY_AREA);
	else
		pEntity->RemoveEFlags(ENTFLAG_IN_SKY_AREA);
	pEntity->UpdateTransmitState();
	return pCamera;
}

ENTITY_FACTORY(sky_camera, CSkyCamera);

DATADESC_BEGIN(CSkyCamera)
	DATADESC_KEY(m_skyboxData.scale, FIELD_INTEGER, "scale"),
	DATADESC_MEMBER(m_skyboxData.origin, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_skyboxData.area, FIELD_INTEGER),
	DATADESC_KEY(m_bUseAngles, FIELD_BOOLEAN, "use_angles"),
	DATADESC_KEY(m_skyboxData.fog.enable, FIELD_BOOLEAN, "fogenable"),
	DATADESC_KEY(m_skyboxData.fog.blend, FIELD_BOOLEAN, "fogblend"),
	DATADESC_KEY(m_skyboxData.fog.dirPrimary, FIELD_VECTOR, "fogdir"),
	DATADESC_KEY(m_skyboxData.fog.colorPrimary, FIELD_COLOR32, "fogcolor"),
	DATADESC_KEY(m_skyboxData.fog.colorSecondary, FIELD_COLOR32, "fogcolor2"),
	DATADESC_KEY(m_skyboxData.fog.start, FIELD_FLOAT, "fogstart"),
	DATADESC_KEY(m_skyboxData.fog.end, FIELD_FLOAT, "fogend"),
DATADESC_END(CSkyCamera)

CSkyCamera::CSkyCamera()
{
	g_SkyCameraList.Insert(this);
	PublishFirstSkyCamera();
}

CSkyCamera::~CSkyCamera()
{
	// Unlinking comes first; otherwise this camera could still be the head and its dying data
	// would be published.
	g_SkyCameraList.Remove(this);
	PublishFirstSkyCamera();
}

void CSkyCamera::Spawn()
{
	m_skyboxData.origin = GetLocalOrigin();
	if (g_pEngineServer)
		m_skyboxData.SetNetworked(m_skyboxData.area, g_pEngineServer->GetArea(m_skyboxData.origin));
	Precache();
}

void CSkyCamera::Activate()
{
	BaseClass::Activate();
	// With use_angles set, the entity's angles replace the direction given by "fogdir".
	if (m_bUseAngles)
		m_skyboxData.fog.SetNetworked(m_skyboxData.fog.dirPrimary, FogDirectionOfAngles(GetAbsAngles()));
}
