// The network manager's edit-time partial rebuild: node edits only mark the
// graph out of date (CAI_NodeEditor::MarkForRebuild); the first display frame
// that needs links asks for the rebuild, which the manager runs a tenth of a
// second later around the edited nodes, and the links show again.
#include "dlls/ai/nodes/ai_networkmanager.h"

#include "dlls/ai/nodes/ai_dynamiclink.h"
#include "dlls/ai/nodes/ai_graphbuilder.h"
#include "dlls/ai/nodes/ai_graphdebug.h"
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_nodeeditor.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"

namespace
{
constexpr float PARTIAL_REBUILD_DELAY = 0.1f;
} // namespace

void CAI_NetworkManager::StartPartialRebuild()
{
	if (m_pfnThink == static_cast<BASEPTR>(&CAI_NetworkManager::RebuildThink))
		return;
	UTIL_ClientPrintAll(PRINT_TO_CENTER, "Doing partial rebuild of Node Graph...\n");
	SetThink(&CAI_NetworkManager::RebuildThink);
	SetNextThink(CurrentTime() + PARTIAL_REBUILD_DELAY);
}

void CAI_NetworkManager::RebuildThink()
{
	SetThink(nullptr);
	m_pEditState->RemoveDebugFlags(GRAPH_REBUILD_PENDING);
	PartialRebuildNow();
}

void CAI_NetworkManager::PartialRebuildNow()
{
	g_bDynamicLinksReady = false;
	GraphBuilder().PartialBuild(m_pNetwork.get());
	PurgeDynamicLinks();
	UpdateDynamicLinkStates();
	NodeEditor().MarkHullBlockedNodes();
	ClearRebuildMarks();
}
