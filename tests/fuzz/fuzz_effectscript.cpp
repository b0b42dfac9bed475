// Effect scripts: any text read by "env_effectscript" must give entries whose
// text fields end inside their size, no more entries than the text can hold,
// and whose start and stop events (by each entry's name) create and retire
// trails and sprites without crashing; a level end empties the entity list.
#include "dlls/effects/enveffectsscript.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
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

bool FieldEnds(const char (&field)[EffectScriptEntry::NAME_SIZE])
{
	return memchr(field, '\0', sizeof(field)) != nullptr;
}

void SendEvent(CEnvEffectsScript *pScript, int event, const char *pszName)
{
	AnimationEventRecord record;
	record.m_nEvent = event;
	record.m_pszOptions = pszName;
	pScript->OnAnimationEvent(&record);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_Globals;

	auto *pScript = static_cast<CEnvEffectsScript *>(CreateEntityByName("env_effectscript"));
	if (!pScript)
		__builtin_trap();
	const std::string text(reinterpret_cast<const char *>(pData), size);
	pScript->ParseScript(text.c_str());
	// Every entry takes at least "effect" and a name of one character.
	if (pScript->Entries().size() > size / 7 + 1)
		__builtin_trap();
	for (const EffectScriptEntry &entry : pScript->Entries())
	{
		if (!FieldEnds(entry.m_szName) || !FieldEnds(entry.m_szAttachment) || !FieldEnds(entry.m_szMaterial))
			__builtin_trap();
	}
	for (size_t i = 0; i < pScript->Entries().size() && i < 8; ++i)
	{
		const std::string name = pScript->Entries()[i].m_szName;
		for (int event : {CEnvEffectsScript::EVENT_START, CEnvEffectsScript::EVENT_START, CEnvEffectsScript::EVENT_STOP,
						  CEnvEffectsScript::EVENT_STOP})
			SendEvent(pScript, event, name.c_str());
	}
	gEntList.Clear();
	GameStringPool_LevelShutdown();
	EngineServer().ClearLevel();
	if (gEntList.NumberOfEntities() != 0)
		__builtin_trap();
	return 0;
}
