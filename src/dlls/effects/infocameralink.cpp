/*
 * Keeps the list of links between monitors and cameras, and uses it to choose which cameras are
 * active for a player. A link joins the list when constructed and leaves it when destroyed. Its
 * two handles are set either by name on activation or directly by CreateCameraLink, and
 * ActivateVisibleCameras then reads them on each call.
 */
#include "dlls/effects/infocameralink.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"

#include <algorithm>

namespace
{
std::vector<CInfoCameraLink *> &LinkList()
{
	// A local static is built on the first call, so the list exists before any link's constructor
	// adds to it.
	static std::vector<CInfoCameraLink *> s_Links;
	return s_Links;
}
} // namespace

const std::vector<CInfoCameraLink *> &CameraLinks()
{
	return LinkList();
}

ENTITY_FACTORY(info_camera_link, CInfoCameraLink);

DATADESC_BEGIN(CInfoCameraLink)
	DATADESC_KEY(m_strPointCamera, FIELD_STRING, "PointCamera"),
	DATADESC_MEMBER(m_hCamera, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hTargetEntity, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetCamera", InputSetCamera),
DATADESC_END(CInfoCameraLink)

CInfoCameraLink::CInfoCameraLink()
{
	LinkList().push_back(this);
}

CInfoCameraLink::~CInfoCameraLink()
{
	std::vector<CInfoCameraLink *> &links = LinkList();
	// Closes the gap without reordering, so the links left stay in order of creation.
	links.erase(std::remove(links.begin(), links.end(), this), links.end());
}

void CInfoCameraLink::Activate()
{
	BaseClass::Activate();
	// Only empty handles are looked up, so a camera or monitor set beforehand is kept.
	if (!m_hCamera.Get())
		SetCameraByName(STRING(m_strPointCamera));
	if (!m_hTargetEntity.Get())
		m_hTargetEntity = gEntList.FindEntityByName(nullptr, STRING(m_target));
}

void CInfoCameraLink::SetCameraByName(const char *pszName)
{
	// A missing entity and one of another class both give null here. The handle is then cleared,
	// while m_strPointCamera keeps the last name that worked.
	m_hCamera = dynamic_cast<CPointCamera *>(gEntList.FindEntityByName(nullptr, pszName));
	if (m_hCamera.Get() && pszName && *pszName)
		m_strPointCamera = AllocPooledString(pszName);
}

void CInfoCameraLink::InputSetCamera(inputparams_t &params)
{
	SetCameraByName(params.value.String());
}

CInfoCameraLink *CreateCameraLink(CBaseEntity *pMonitor, CPointCamera *pCamera)
{
	auto *pLink = static_cast<CInfoCameraLink *>(CreateEntityByName("info_camera_link"));
	if (!pLink)
		return nullptr;
	// Both handles are filled before the spawn, so the link needs no names to find its ends.
	pLink->m_hCamera = pCamera;
	pLink->m_hTargetEntity = pMonitor;
	DispatchSpawn(pLink);
	return pLink;
}

namespace
{
// Whether the player can see the monitor: drawn, inside the visibility set and
// in an area the engine connects to the player's.
bool IsMonitorVisible(CBaseEntity *pMonitor, const entityslot_t *pViewer, int nPlayerArea, const unsigned char *pPVS,
					  int nPVSSize)
{
	CServerNetworkProperty *pNetwork = pMonitor->NetworkProp();
	// The area check runs last and looks only at the monitor's first area.
	return !pMonitor->IsEffectActive(EF_HIDDEN) && pNetwork->IsVisibleTo(pViewer, pPVS, nPVSSize) &&
		   g_pEngineServer->CheckAreasConnected(nPlayerArea, pNetwork->FirstArea());
}
} // namespace

void ActivateVisibleCameras(CBasePlayer *pPlayer, int nPlayerArea, const unsigned char *pPVS, int nPVSSize)
{
	// All cameras go off before any goes on, because links can share a camera: switching it off
	// link by link could undo what an earlier link had just turned on.
	for (CPointCamera *pCamera = GetFirstPointCamera(); pCamera; pCamera = pCamera->m_pNext)
		pCamera->SetActive(false);
	if (!g_pEngineServer)
		return;
	const entityslot_t *pViewer = pPlayer ? pPlayer->edict() : nullptr;
	// Removal only queues a link for deletion: the list does not change while it is walked.
	for (CInfoCameraLink *pLink : LinkList())
	{
		CBaseEntity *pMonitor = pLink->m_hTargetEntity.Get();
		if (!pMonitor)
		{
			UTIL_Remove(pLink);
			continue;
		}
		CPointCamera *pCamera = pLink->m_hCamera.Get();
		// A link without a camera is skipped but stays, as SetCamera may give it one later.
		if (pCamera && IsMonitorVisible(pMonitor, pViewer, nPlayerArea, pPVS, nPVSSize))
		{
			g_pEngineServer->AddOriginToPVS(pCamera->GetAbsOrigin());
			pCamera->SetActive(true);
		}
	}
}
