/*
 * Controls which cameras are sent to the client and how their field of view changes. Two flags
 * work together: m_bIsOn is permission, set by spawn flag and inputs, while m_bActive is the
 * actual state, which SetActive raises only with that permission and which decides transmission.
 * "ChangeFOV" works out a speed and leaves the movement to ChangeFOVThink. All cameras share one
 * linked list, which "SetOnAndTurnOthersOff" walks.
 */
#include "dlls/effects/pointcamera.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/listservices/entityclasslist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/edict.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern SendPropTable DT_BaseEntity;

namespace
{
CEntityClassList<CPointCamera> g_PointCameraList;

// The longest "ChangeFOV" text read.
constexpr int MAX_FOV_TEXT = 255;
} // namespace

CPointCamera *GetFirstPointCamera()
{
	return g_PointCameraList.Head();
}

ENTITY_FACTORY(point_camera, CPointCamera);

// The target, the speed and the think are all described, so a change of view under way can go on
// after a restore.
DATADESC_BEGIN(CPointCamera)
	DATADESC_MEMBER(m_TargetFOV, FIELD_FLOAT),
	DATADESC_MEMBER(m_DegreesPerSecond, FIELD_FLOAT),
	DATADESC_KEY(m_FOV, FIELD_FLOAT, "FOV"),
	DATADESC_KEY(m_Resolution, FIELD_FLOAT, "resolution"),
	DATADESC_KEY(m_bFogEnable, FIELD_BOOLEAN, "fogEnable"),
	DATADESC_KEY(m_FogColor, FIELD_COLOR32, "fogColor"),
	DATADESC_KEY(m_flFogStart, FIELD_FLOAT, "fogStart"),
	DATADESC_KEY(m_flFogEnd, FIELD_FLOAT, "fogEnd"),
	DATADESC_MEMBER(m_bActive, FIELD_BOOLEAN),
	DATADESC_KEY(m_bUseScreenAspectRatio, FIELD_BOOLEAN, "UseScreenAspectRatio"),
	DATADESC_MEMBER(m_bIsOn, FIELD_BOOLEAN),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "ChangeFOV", InputChangeFOV),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "SetOnAndTurnOthersOff", InputSetOnAndTurnOthersOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "SetOn", InputSetOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "SetOff", InputSetOff),
	DATADESC_THINK(ChangeFOVThink),
DATADESC_END(CPointCamera)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_PointCamera)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	SendPropFloatNoScale("m_FOV", offsetof(CPointCamera, m_FOV), sizeof(float)),
	SendPropFloatNoScale("m_Resolution", offsetof(CPointCamera, m_Resolution), sizeof(float)),
	SendPropBool("m_bFogEnable", offsetof(CPointCamera, m_bFogEnable), sizeof(bool)),
	MakeSendPropInt("m_FogColor", offsetof(CPointCamera, m_FogColor), sizeof(Color), 32, SENDFLAG_UNSIGNED),
	SendPropFloatNoScale("m_flFogStart", offsetof(CPointCamera, m_flFogStart), sizeof(float)),
	SendPropFloatNoScale("m_flFogEnd", offsetof(CPointCamera, m_flFogEnd), sizeof(float)),
	SendPropBool("m_bActive", offsetof(CPointCamera, m_bActive), sizeof(bool)),
	SendPropBool("m_bUseScreenAspectRatio", offsetof(CPointCamera, m_bUseScreenAspectRatio), sizeof(bool)),
SEND_TABLE_END(DT_PointCamera);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CPointCamera, DT_PointCamera)

CPointCamera::CPointCamera()
{
	// Joining in the constructor lists a restored camera as well as a spawned one; the destructor
	// takes it out again.
	g_PointCameraList.Insert(this);
}

CPointCamera::~CPointCamera()
{
	g_PointCameraList.Remove(this);
}

void CPointCamera::Spawn()
{
	Precache();
	// Being on only permits activation: m_bActive stays false until SetActive is called.
	m_bIsOn = !HasSpawnFlags(kPointCameraFlagStartOff);
}

int CPointCamera::UpdateTransmitState()
{
	return SetTransmitState(m_bActive ? EDICTSTATE_ALWAYS : EDICTSTATE_DONTSEND);
}

void CPointCamera::SetActive(bool bActive)
{
	bActive = bActive && m_bIsOn;
	if (bActive == m_bActive)
		return;
	SetNetworked(m_bActive, bActive);
	// Has to follow the write above, because UpdateTransmitState reads m_bActive.
	UpdateTransmitState();
}

void CPointCamera::InputChangeFOV(inputparams_t &params)
{
	// strtok_r writes into the text it splits, so it works on a copy. The form is "target
	// seconds": a missing target means the present view, a missing duration one second.
	char szText[MAX_FOV_TEXT];
	Q_strncpy(szText, params.value.String(), sizeof(szText));
	char *pszSave = nullptr;
	const char *pszTarget = strtok_r(szText, " ", &pszSave);
	const char *pszDuration = pszTarget ? strtok_r(nullptr, " ", &pszSave) : nullptr;
	const float flTarget = pszTarget ? static_cast<float>(atof(pszTarget)) : m_FOV;
	// A target that is no number keeps the view as it is.
	m_TargetFOV = std::isfinite(flTarget) ? flTarget : m_FOV;
	// A duration shorter than one step (or none that makes sense) arrives on the first step.
	const float flDuration = pszDuration ? static_cast<float>(atof(pszDuration)) : 1.0f;
	// An infinite or NaN value would spoil the speed below. If the target is the bad one,
	// m_TargetFOV already equals m_FOV and the view stays; if only the duration is, the view jumps
	// to the target.
	if (!std::isfinite(flTarget) || !std::isfinite(flDuration))
	{
		SetFOVAtOnce();
		return;
	}
	// From 90, "30 2" gives (30 - 90) / 2 = -30 degrees a second, or -1.5 each 0.05 second step,
	// about 40 steps. The lower limit on the duration also prevents division by zero.
	m_DegreesPerSecond = (m_TargetFOV - m_FOV) / std::max(flDuration, FOV_THINK_INTERVAL);
	SetThink(&CPointCamera::ChangeFOVThink);
	SetNextThink(CurrentTime());
}

void CPointCamera::SetFOVAtOnce()
{
	m_DegreesPerSecond = 0.0f;
	// Stops a change that an earlier input may have left running.
	SetThink(nullptr);
	SetNetworked(m_FOV, m_TargetFOV);
}

void CPointCamera::ChangeFOVThink()
{
	SetNextThink(CurrentTime() + FOV_THINK_INTERVAL);
	float flNewFOV = m_FOV + m_DegreesPerSecond * FOV_THINK_INTERVAL;
	// The sign of the speed tells which side the target is approached from. Reaching or passing it
	// snaps to the exact value, so rounding and overshoot do not remain, and a speed of zero ends
	// on the first step.
	if ((m_DegreesPerSecond >= 0.0f && flNewFOV >= m_TargetFOV) ||
		(m_DegreesPerSecond < 0.0f && flNewFOV <= m_TargetFOV))
	{
		flNewFOV = m_TargetFOV;
		SetThink(nullptr);
	}
	SetNetworked(m_FOV, flNewFOV);
}

void CPointCamera::InputSetOnAndTurnOthersOff(inputparams_t &)
{
	// This camera is in the list too, so it is also switched off and made inactive here.
	for (CPointCamera *pCamera = GetFirstPointCamera(); pCamera; pCamera = pCamera->m_pNext)
	{
		pCamera->m_bIsOn = false;
		if (pCamera->m_bActive)
		{
			pCamera->SetNetworked(pCamera->m_bActive, false);
			pCamera->UpdateTransmitState();
		}
	}
	// Must come after the loop, which cleared it. The camera is now allowed to be active but still
	// needs a SetActive call.
	m_bIsOn = true;
}

void CPointCamera::InputSetOn(inputparams_t &)
{
	// Gives permission only; the camera is not activated.
	m_bIsOn = true;
}

void CPointCamera::InputSetOff(inputparams_t &)
{
	m_bIsOn = false;
	SetActive(false);
}
