#include "dlls/ai/nodes/ai_networkmanager.h"

#include "dlls/ai/nodes/ai_network.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/gamesystem.h"
#include "interfaces/globalvars.h"

#include <memory>

namespace
{
constexpr const char *NETWORK_MANAGER_CLASS = "ai_network";

// The network the level was given here (null when the graph came from elsewhere).
std::unique_ptr<CAI_Network> &OwnedNetwork()
{
	static std::unique_ptr<CAI_Network> s_pNetwork;
	return s_pNetwork;
}

class CAI_NetworkLevelHook final : public CAutoGameSystem
{
public:
	void LevelInitPreEntity() override { AI_NetworkLevelInitPreEntity(); }
	void LevelInitPostEntity() override { AI_NetworkLevelInitPostEntity(); }
	void LevelShutdownPostEntity() override { AI_NetworkLevelShutdown(); }
};
CAI_NetworkLevelHook g_AINetworkLevelHook;
} // namespace

ENTITY_FACTORY(ai_network, CAI_NetworkManager);

DATADESC_BEGIN(CAI_NetworkManager)
	DATADESC_FUNCTION(DelayedInit),
DATADESC_END(CAI_NetworkManager)

void CAI_NetworkManager::Spawn()
{
	BaseClass::Spawn();
	SetThink(&CAI_NetworkManager::DelayedInit);
	SetNextThink(CurrentTime());
}

void CAI_NetworkManager::DelayedInit()
{
	SetThink(nullptr);
	if (!g_pBigNet)
		AI_NetworkLevelInitPreEntity();
	g_bGraphReady = true;
}

void CAI_NetworkManager::OnRestore()
{
	BaseClass::OnRestore();
	// The level shutdown before the load forgot the graph.
	if (!m_pfnThink && Get() == this)
		g_bGraphReady = true;
}

void CAI_NetworkManager::UpdateOnRemove()
{
	if (Get() == this)
		g_bGraphReady = false;
	BaseClass::UpdateOnRemove();
}

CAI_NetworkManager *CAI_NetworkManager::Get()
{
	return static_cast<CAI_NetworkManager *>(gEntList.FindEntityByClassname(nullptr, NETWORK_MANAGER_CLASS));
}

void AI_NetworkLevelInitPreEntity()
{
	if (g_pBigNet)
		return;
	OwnedNetwork() = std::make_unique<CAI_Network>();
	g_pBigNet = OwnedNetwork().get();
}

void AI_NetworkLevelInitPostEntity()
{
	// A loaded game or a level change brings its manager with the saved entities.
	const bool bRestored = g_pFrameState && (g_pFrameState->m_nLoadType == MapLoad_LoadGame ||
											 g_pFrameState->m_nLoadType == MapLoad_Transition);
	if (bRestored || CAI_NetworkManager::Get())
		return;
	if (CBaseEntity *pManager = CreateEntityByName(NETWORK_MANAGER_CLASS))
		DispatchSpawn(pManager);
}

void AI_NetworkLevelShutdown()
{
	g_bGraphReady = false;
	if (OwnedNetwork() && g_pBigNet == OwnedNetwork().get())
		g_pBigNet = nullptr;
	OwnedNetwork().reset();
}
