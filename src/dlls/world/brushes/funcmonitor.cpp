/*
 * Keeps at most one camera link for the monitor, with the camera's name in m_target. Activate and
 * the "SetCamera" input both go through SetCameraByName, which releases the old link before it
 * looks for the new camera.
 */
#include "dlls/world/brushes/funcmonitor.h"

#include "dlls/effects/infocameralink.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(func_monitor, CFuncMonitor);

DATADESC_BEGIN(CFuncMonitor)
	DATADESC_MEMBER(m_hInfoCameraLink, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetCamera", InputSetCamera),
DATADESC_END(CFuncMonitor)

SEND_TABLE_BEGIN(DT_FuncMonitor)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
SEND_TABLE_END(DT_FuncMonitor);

SERVER_NETCLASS_REGISTER(CFuncMonitor, DT_FuncMonitor)

void CFuncMonitor::Activate()
{
	BaseClass::Activate();
	SetCameraByName(STRING(m_target));
}

void CFuncMonitor::UpdateOnRemove()
{
	// The monitor owns the link, so it must not leave it behind when removed.
	ReleaseCameraLink();
	BaseClass::UpdateOnRemove();
}

void CFuncMonitor::ReleaseCameraLink()
{
	CBaseEntity *pLink = m_hInfoCameraLink.Get();
	// Without a live link, m_target stays as it is.
	if (!pLink)
		return;
	UTIL_Remove(pLink);
	m_hInfoCameraLink = nullptr;
	m_target = STRING_NONE;
}

void CFuncMonitor::SetCameraByName(const char *pszName)
{
	ReleaseCameraLink();
	// The cast gives null both for no match and for an entity of another class. Only the first
	// match is tried, so a camera later in the list with the same name is not found.
	auto *pCamera = dynamic_cast<CPointCamera *>(gEntList.FindEntityByName(nullptr, pszName));
	if (!pCamera)
		return;
	m_target = pszName && *pszName ? AllocPooledString(pszName) : STRING_NONE;
	m_hInfoCameraLink = CreateCameraLink(this, pCamera);
}

void CFuncMonitor::InputSetCamera(inputparams_t &params)
{
	SetCameraByName(params.value.String());
}
