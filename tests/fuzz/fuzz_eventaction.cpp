// Connection texts and "AddOutput" values: any bytes must give connections with
// bounded fields, fire through the event queue and leave nothing behind when the
// level ends.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_Globals;

// A field of exactly MAX_FIELD_LENGTH characters passes; one character more traps.
void CheckField(string_t field)
{
	if (strlen(STRING(field)) > CEventAction::MAX_FIELD_LENGTH)
		__builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_Globals;
	// The clock is a global that outlives a run, and the loop below leaves it at 1.5, so it is
	// rewound before anything is queued.
	g_Globals.m_flCurTime = 0.0f;

	// The copy supplies the terminator the raw input lacks; through c_str() the parsers see only
	// the bytes before the first NUL.
	const std::string text(reinterpret_cast<const char *>(pData), size);
	CEventAction action(text.c_str());
	CheckField(action.m_iTarget);
	CheckField(action.m_iTargetInput);
	CheckField(action.m_iParameter);

	CBaseEntity *pEntity = CreateEntityByName("info_landmark");
	CBaseEntity *pOther = CreateEntityByName("info_landmark");
	if (pEntity && pOther)
	{
		pEntity->KeyValue("targetname", "self");
		variant_t value;
		value.SetString(AllocPooledString(text.c_str()));
		pEntity->AcceptInput("AddOutput", nullptr, nullptr, value, 0);
		pEntity->AcceptInput("AddContext", nullptr, nullptr, value, 0);
		// The same text also goes straight in as a connection, without passing through the
		// AddOutput input.
		pEntity->m_OnUser1.AddConnectionFromText(text.c_str());
		pEntity->AcceptInput("FireUser1", pOther, pOther, variant_t(), 0);
		pEntity->AcceptInput("FireUser2", pOther, pOther, variant_t(), 0);
		// Services the queue at 0, 0.5, 1 and 1.5 seconds; events due later are left for Clear()
		// below.
		for (int tick = 0; tick < 4; ++tick)
		{
			g_Globals.m_flCurTime = tick * 0.5f;
			g_InputEventQueue.ServiceEvents();
		}
	}
	// Cleanup stands outside the branch, so it also runs when only one entity could be created.
	g_InputEventQueue.Clear();
	gEntList.Clear();
	GameStringPool_LevelShutdown();
	if (gEntList.NumberOfEntities() != 0)
		__builtin_trap();
	return 0;
}
