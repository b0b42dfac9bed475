// The screen overlay's network class "CEnvScreenOverlay" with its receive table
// "DT_EnvScreenOverlay", and the playing of its list.
#include "cl_dll/clienteffects/entities/c_envscreenoverlay.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/view/iviewrender.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"
#include "qstdlib/commandline.h"

#include <cstddef>

namespace
{
constexpr const char *kScreenOverlayTextureGroup = "ClientEffect textures";

// The named material, or null when the material system has none or only its error material.
IQMaterial *FindScreenOverlayMaterial(const char *pszName)
{
	if (!g_pMaterialSystem)
		return nullptr;
	IQMaterial *pMaterial = g_pMaterialSystem->FindMaterial(pszName, kScreenOverlayTextureGroup, false);
	return pMaterial && !pMaterial->IsErrorMaterial() ? pMaterial : nullptr;
}

void SetScreenOverlay(IQMaterial *pMaterial)
{
	if (g_pViewRender)
		g_pViewRender->SetScreenOverlayMaterial(pMaterial);
}

// Without a view renderer the slot counts as empty.
bool ScreenOverlayIsSet()
{
	return g_pViewRender && g_pViewRender->GetScreenOverlayMaterial();
}

float ScreenOverlayClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

// The names and times are arrays: a property for element 0 comes first, then the array property
// with the count and the distance between elements, 255 bytes for names and one float for times.
RECEIVE_TABLE_BEGIN_DERIVED(DT_EnvScreenOverlay, DT_BaseEntity)
	MakeRecvPropString("m_iszOverlayNames[0]", static_cast<int>(offsetof(C_EnvScreenOverlay, m_iszOverlayNames)),
					   C_EnvScreenOverlay::OVERLAY_NAME_SIZE),
	MakeRecvPropArray(C_EnvScreenOverlay::MAX_SCREEN_OVERLAYS, C_EnvScreenOverlay::OVERLAY_NAME_SIZE,
					  "m_iszOverlayNames"),
	MakeRecvPropFloat("m_flOverlayTimes[0]", static_cast<int>(offsetof(C_EnvScreenOverlay, m_flOverlayTimes))),
	MakeRecvPropArray(C_EnvScreenOverlay::MAX_SCREEN_OVERLAYS, static_cast<int>(sizeof(float)), "m_flOverlayTimes"),
	MakeRecvPropFloat("m_flStartTime", static_cast<int>(offsetof(C_EnvScreenOverlay, m_flStartTime))),
	MakeRecvPropInt("m_iDesiredOverlay", static_cast<int>(offsetof(C_EnvScreenOverlay, m_iDesiredOverlay))),
	MakeRecvPropBool("m_bIsActive", static_cast<int>(offsetof(C_EnvScreenOverlay, m_bIsActive))),
RECEIVE_TABLE_END(DT_EnvScreenOverlay);

CLIENT_NETCLASS_REGISTER(C_EnvScreenOverlay, DT_EnvScreenOverlay, CEnvScreenOverlay)

void C_EnvScreenOverlay::PreDataUpdate(DataUpdateType_t updateType)
{
	BaseClass::PreDataUpdate(updateType);
	// Remembered before the new data arrives, so that WentInactive can recognise the one update
	// that switches the entity off.
	m_bActiveBefore = m_bIsActive;
}

void C_EnvScreenOverlay::PostDataUpdate(DataUpdateType_t updateType)
{
	BaseClass::PostDataUpdate(updateType);
	// Another overlay already in the slot (another entity's or the console's) keeps the list from starting.
	if (m_bIsActive && m_flStartTime > 0.0f && !ScreenOverlayIsSet())
		BeginOverlaySequence();
	// A start time of -1 stops the stepping at once, but the slot is cleared only if this same
	// update took the entity from active to inactive.
	if (m_flStartTime == OVERLAY_TIME_UNLIMITED)
	{
		SetNextClientThink(CLIENT_THINK_REMOVE);
		if (WentInactive())
			SetScreenOverlay(nullptr);
	}
	// If the list was begun above, the last desired index already equals the desired one, so the
	// entry is not shown a second time.
	if (m_iDesiredOverlay != m_iLastDesiredOverlay)
	{
		m_iShownOverlay = m_iLastDesiredOverlay = m_iDesiredOverlay;
		ShowOverlayEntry();
	}
	if (updateType == DATA_UPDATE_CREATED && CommandLine()->CheckParm("-makereslists"))
		LookUpOverlaysForResourceLists();
}

void C_EnvScreenOverlay::ClientThink()
{
	// The comparison is strict: an entry shown at 12.0 for 3 seconds ends at 15.0, stays at a
	// clock of exactly 15.0 and gives way on the first think after it.
	if (m_flShownOverlayEnd == OVERLAY_TIME_UNLIMITED || m_flShownOverlayEnd >= ScreenOverlayClock())
		return;
	++m_iShownOverlay;
	ShowOverlayEntry();
}

void C_EnvScreenOverlay::BeginOverlaySequence()
{
	m_iShownOverlay = 0;
	m_flShownOverlayEnd = 0.0f;
	m_iLastDesiredOverlay = 0;
	// Thinking has to be requested before the entry is shown: ShowOverlayEntry may end the
	// sequence and remove the think, which a later request would undo.
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
	ShowOverlayEntry();
	if (m_iDesiredOverlay != m_iLastDesiredOverlay)
	{
		m_iShownOverlay = m_iLastDesiredOverlay = m_iDesiredOverlay;
		ShowOverlayEntry();
	}
}

void C_EnvScreenOverlay::EndOverlaySequence()
{
	SetNextClientThink(CLIENT_THINK_REMOVE);
	if (WentInactive())
		SetScreenOverlay(nullptr);
}

void C_EnvScreenOverlay::ShowOverlayEntry()
{
	// The index can come straight from the server's desired overlay, so it is checked before it
	// reads the arrays. An empty name ends the list early, as index 10 does.
	const bool bInList = m_iShownOverlay >= 0 && m_iShownOverlay < MAX_SCREEN_OVERLAYS;
	if (!bInList || m_iszOverlayNames[m_iShownOverlay][0] == '\0')
	{
		// Past the list's end: the start time the server sent has been used up.
		m_flStartTime = 0.0f;
		EndOverlaySequence();
		return;
	}
	const float flTime = m_flOverlayTimes[m_iShownOverlay];
	// The unlimited time is kept as it is. Added to the clock it would give an end already past,
	// such as 20 - 1 = 19, and the next think would step on.
	m_flShownOverlayEnd = flTime == OVERLAY_TIME_UNLIMITED ? OVERLAY_TIME_UNLIMITED : ScreenOverlayClock() + flTime;
	const char *pszName = m_iszOverlayNames[m_iShownOverlay];
	IQMaterial *pMaterial = FindScreenOverlayMaterial(pszName);
	if (!pMaterial)
	{
		// Unlike at the list's end, the start time is kept here, so a later update may begin the
		// list again if the slot is empty.
		Warning("env_screenoverlay couldn't find overlay %s.\n", pszName);
		EndOverlaySequence();
		return;
	}
	SetScreenOverlay(pMaterial);
}

void C_EnvScreenOverlay::LookUpOverlaysForResourceLists() const
{
	if (!g_pMaterialSystem)
		return;
	// Empty names are skipped rather than ending the loop, so names after a gap are looked up too,
	// although playing stops at the gap.
	for (const char *pszName : m_iszOverlayNames)
	{
		if (pszName[0] != '\0')
			g_pMaterialSystem->FindMaterial(pszName, kScreenOverlayTextureGroup, false);
	}
}
