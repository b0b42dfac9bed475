// The world's network class "CWorld" with its receive table "DT_World", and the
// client's one world object.
#include "cl_dll/clientworld/clientworld.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/prediction/predictable/precacheregistry.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientworld/commonsprites.h"
#include "cl_dll/view/vieweffects.h"
#include "game_shared/animation/activityregistry.h"
#include "game_shared/animation/eventregistry.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/screenfade.h"

#include <cstddef>

namespace
{
C_World *g_pClientWorld = nullptr;

// A level that starts dark holds black for 1 s, then fades in over 5 s (units of 1/512 s).
constexpr unsigned short kStartDarkFadeDuration = 0x0A00;
constexpr unsigned short kStartDarkFadeHold = 0x0200;
} // namespace

template <> IClientNetworkable *CreateClientClassEntity<C_World>(int entityIndex, int serialNumber)
{
	C_World *pWorld = CreateClientWorldEntity();
	if (!pWorld)
		return nullptr;
	// A world still registered from an earlier creation leaves its slot first.
	if (pWorld->GetRefEHandle().IsValid())
		pWorld->Teardown();
	pWorld->Init(entityIndex, serialNumber);
	return pWorld;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_World, DT_BaseEntity)
	MakeRecvPropFloat("m_flWaveHeight", offsetof(C_World, m_flWaveHeight)),
	MakeRecvPropVector("m_WorldMins", offsetof(C_World, m_WorldMins)),
	MakeRecvPropVector("m_WorldMaxs", offsetof(C_World, m_WorldMaxs)),
	MakeRecvPropBool("m_bStartDark", offsetof(C_World, m_bStartDark)),
	MakeRecvPropFloat("m_flMaxOccludeeArea", offsetof(C_World, m_flMaxOccludeeArea)),
	MakeRecvPropFloat("m_flMinOccluderArea", offsetof(C_World, m_flMinOccluderArea)),
	MakeRecvPropFloat("m_flMaxPropScreenSpaceWidth", offsetof(C_World, m_flMaxPropScreenSpaceWidth)),
	MakeRecvPropFloat("m_flMinPropScreenSpaceWidth", offsetof(C_World, m_flMinPropScreenSpaceWidth)),
RECEIVE_TABLE_END(DT_World);

CLIENT_NETCLASS_REGISTER(C_World, DT_World, CWorld)

C_World::~C_World()
{
	if (g_pClientWorld != this)
		return;
	g_pClientWorld = nullptr;
	EventRegistry_Free();
}

bool C_World::Init(int entityIndex, int serialNumber)
{
	m_flWaveHeight = 0.0f;
	ActivityRegistry_Init();
	EventRegistry_Init();
	return BaseClass::Init(entityIndex, serialNumber);
}

void C_World::Spawn()
{
	Precache();
}

void C_World::Precache()
{
	// Models resolve their activity and event names afresh in every level.
	ActivityRegistry_Clear();
	ActivityRegistry_RegisterSharedActivities();
	EventRegistry_Free();
	EventRegistry_RegisterSharedEvents();
	PrecacheCommonSprites();
	RunPrecacheRegistrations();
}

void C_World::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType != DATA_UPDATE_CREATED)
		return;
	if (m_bStartDark)
	{
		ScreenFade_t fade{};
		fade.duration = kStartDarkFadeDuration;
		fade.holdTime = kStartDarkFadeHold;
		fade.fadeFlags = FADE_FROM_COLOR | FADE_REPLACE_ALL;
		fade.a = 255;
		ViewEffects().AddFade(fade);
	}
	if (g_pEngineClient)
	{
		OcclusionParams_t params;
		params.m_flMaxOccludeeArea = m_flMaxOccludeeArea;
		params.m_flMinOccluderArea = m_flMinOccluderArea;
		g_pEngineClient->SetOcclusionParameters(params);
	}
	if (g_pModelInfo)
		g_pModelInfo->SetLevelScreenFadeRange(m_flMinPropScreenSpaceWidth, m_flMaxPropScreenSpaceWidth);
}

void C_World::Release()
{
	// The level's activity names go with its world: the next level's world
	// registers the shared ones again when it precaches.
	ActivityRegistry_Clear();
	Teardown();
}

C_World *GetClientWorldEntity()
{
	return g_pClientWorld;
}

C_World *CreateClientWorldEntity()
{
	if (!g_pClientWorld)
		g_pClientWorld = new C_World;
	return g_pClientWorld;
}

void DeleteClientWorldEntity()
{
	delete g_pClientWorld;
	g_pClientWorld = nullptr;
}
