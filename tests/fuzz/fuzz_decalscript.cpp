// Decal scripts: any bytes read as "scripts/decals_subrect.txt" must give
// decals (or none) whose materials precache and whose lookups and impact
// translations answer, for every game material, without crashing, reading out
// of bounds or choosing outside a decal's materials.
#include "fuzzgame.h"

#include "dlls/entities/util/engineservices.h"
#include "engine/services/engineserver.h"
#include "game_shared/decals/decalemittersystem.h"
#include "ostrum0/dbg.h"

#include <cstdint>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// Names a script is likely to define, and some it cannot.
constexpr const char *NAMES[] = {"Impact.Concrete", "impact.concrete", "Blood", "Scorch", "TranslationData", "", "{"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	static const CFuzzGame s_Game("fuzz_decalscript");
	g_pEngineServer = &EngineServer();

	s_Game.Write("decals_subrect.txt", pData, size);
	EngineServer().ClearLevel();
	DecalSystem().LoadDecalsFromScript(s_Game.FileSystem(), CDecalEmitterSystem::DECAL_SCRIPT);
	DecalSystem().LevelInitPreEntity();
	const int decalCount = EngineServer().DecalTable().Count();
	for (const char *pszName : NAMES)
	{
		const int index = DecalSystem().GetDecalIndexForName(pszName);
		if (index < -1 || index >= decalCount)
			__builtin_trap();
		for (int material = 0; material < 256; ++material)
		{
			const char *pszDecal = DecalSystem().TranslateDecalForGameMaterial(pszName, static_cast<char>(material));
			if (!pszDecal)
				__builtin_trap();
			DecalSystem().GetDecalIndexForName(pszDecal);
		}
	}
	DecalSystem().Shutdown();
	return 0;
}
