// NPC relationship text over any bytes, given both as an NPC's "Relationship"
// key (applied when it starts) and through its "SetRelationship" input, in a
// level of a few named NPCs. Nothing may crash or hang, no record may hold the
// "no priority given" marker, a target is never listed twice, and the level
// ends with no entity left behind.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Spawns a small level, lets it think until the keyed NPC has started, then sends the same text to
// another NPC as an input and checks the records of both. The frame state is global and is set
// afresh for each input, while ThinkAll moves its clock. Entities, events and pooled strings are
// cleared at the end, so that one input does not affect the next.
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_Globals;

// Keys must be set before DispatchSpawn, so that the NPC has its name and relationship text when
// it spawns. Null leaves the relationship key unset.
CAI_BaseNPC *SpawnNPC(const char *pszName, const char *pszRelationship)
{
	CBaseEntity *pEntity = CreateEntityByName("generic_actor");
	if (!pEntity)
		__builtin_trap();
	pEntity->KeyValue("targetname", pszName);
	if (pszRelationship)
		pEntity->KeyValue("Relationship", pszRelationship);
	DispatchSpawn(pEntity);
	return static_cast<CAI_BaseNPC *>(pEntity);
}

// Each round moves the clock 7 ticks, 0.105 seconds: three rounds from tick 100 end at tick 121,
// 1.815 seconds.
void ThinkAll(int thinks)
{
	for (int think = 0; think < thinks; ++think)
	{
		g_Globals.m_nTickCount += 7;
		g_Globals.m_flCurTime = static_cast<float>(g_Globals.m_nTickCount) * g_Globals.m_flIntervalPerTick;
		// Thinking may add or remove entities, so the round walks a copy of the list.
		std::vector<CBaseEntity *> entities;
		for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
			entities.push_back(pEntity);
		for (CBaseEntity *pEntity : entities)
		{
			if (!pEntity->IsMarkedForDeletion())
				pEntity->Think();
		}
		g_InputEventQueue.ServiceEvents();
	}
}

// Compares each pair of records. A target is the class and the resolved entity together, so two
// records may share one of them but not both.
void CheckRecords(CAI_BaseNPC *pNPC)
{
	const std::vector<Relationship_t> &records = pNPC->m_Relationship;
	for (size_t i = 0; i < records.size(); ++i)
	{
		if (records[i].priority == DEF_RELATIONSHIP_PRIORITY)
			__builtin_trap();
		for (size_t j = i + 1; j < records.size(); ++j)
		{
			if (records[i].classType == records[j].classType && records[i].entity.Get() == records[j].entity.Get())
				__builtin_trap();
		}
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_Globals;
	g_Globals.m_flIntervalPerTick = 0.015f;
	g_Globals.m_flFrameTime = 0.015f;
	g_Globals.m_nMaxClients = 1;
	g_Globals.m_nTickCount = 100;
	g_Globals.m_flCurTime = 1.5f;

	std::string text(reinterpret_cast<const char *>(pData), size);
	// Cuts the text at its first zero byte, where the C-string calls below would stop.
	text.resize(std::strlen(text.c_str()));

	// Two NPCs share a name, so one name in the text can match more than one entity.
	SpawnNPC("npc_a", nullptr);
	SpawnNPC("npc_a", nullptr);
	SpawnNPC("npc_b", nullptr);
	CAI_BaseNPC *pKeyed = SpawnNPC("keyed", text.c_str());
	CAI_BaseNPC *pInput = SpawnNPC("input", nullptr);
	ThinkAll(3);
	variant_t value;
	value.SetString(AllocPooledString(text.c_str()));
	pInput->AcceptInput("SetRelationship", pInput, pInput, value, 0);
	// The repeat must not add a second record for a target, which CheckRecords would trap on.
	pInput->AcceptInput("SetRelationship", pInput, pInput, value, 0);
	CheckRecords(pKeyed);
	CheckRecords(pInput);

	// Entities go before the string pool, since they may still hold strings from it.
	g_InputEventQueue.Clear();
	gEntList.Clear();
	SimThinkManager().Clear();
	GameStringPool_LevelShutdown();
	EngineServer().ClearLevel();
	if (gEntList.NumberOfEntities() != 0)
		__builtin_trap();
	return 0;
}
