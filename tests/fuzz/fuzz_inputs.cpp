// Inputs of the placed effect entities (sprites, beams, lights, fog and sky,
// spotlights, cameras, screen effects, surface triggers, material controls,
// messages): the text "class\ninput\nthinks\nparameter" makes one entity of a
// known class with a common set of keys, sends it the named input with the
// parameter text (converted as a level's connection would be) and lets every
// entity think that many times. Nothing may crash, hang or leave entities
// behind at the level's end.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_Globals;

constexpr const char *FUZZ_INPUT_CLASSES[] = {
	"env_sprite", "env_glow", "env_spritetrail", "spotlight_end", "env_sun", "beam", "env_beam", "env_laser",
	"light", "light_spot", "light_glspot", "light_environment", "light_dynamic", "env_lightglow",
	"env_particlelight", "env_fog_controller", "sky_camera", "shadow_control", "point_spotlight", "point_camera",
	"info_camera_link", "env_fade", "env_zoom", "env_screenoverlay", "env_message", "env_credits", "env_hudhint",
	"env_player_surface_trigger", "material_modify_control", "point_message",
	"func_lod", "func_occluder", "func_monitor",
};

// Keys every fuzzed entity gets: enough for each class to spawn in full.
constexpr const char *FUZZ_INPUT_KEYS[][2] = {
	{"targetname", "fuzzed"},     {"target", "fuzzed"},          {"texture", "sprites/laserbeam"},
	{"LightningStart", "fuzzed"}, {"LightningEnd", "fuzzed"},    {"LaserTarget", "fuzzed"},
	{"style", "32"},              {"pattern", "abc"},            {"OverlayName1", "effects/one"},
	{"OverlayName3", "effects/three"}, {"PointCamera", "fuzzed"}, {"message", "text"},
	{"spawnflags", "1"},          {"scale", "2"},                {"framerate", "10"},
	{"SpotlightLength", "100"},   {"SpotlightWidth", "20"},      {"Radius", "64"},
	{"life", "0.5"},              {"damage", "5"},               {"TouchType", "4"},
};

// The next line of the text, or the rest when no line break is left.
std::string NextLine(std::string &text)
{
	const size_t end = text.find('\n');
	std::string line = text.substr(0, end);
	text = end == std::string::npos ? std::string() : text.substr(end + 1);
	return line;
}

void ThinkAll(int thinks)
{
	for (int think = 0; think < thinks; ++think)
	{
		g_Globals.m_nTickCount += 7;
		g_Globals.m_flCurTime = static_cast<float>(g_Globals.m_nTickCount) * g_Globals.m_flIntervalPerTick;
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
	const std::string className = NextLine(text);
	const std::string inputName = NextLine(text);
	const int thinks = std::clamp(atoi(NextLine(text).c_str()), 0, 30);
	if (std::find_if(std::begin(FUZZ_INPUT_CLASSES), std::end(FUZZ_INPUT_CLASSES),
					 [&](const char *pszClass) { return className == pszClass; }) == std::end(FUZZ_INPUT_CLASSES))
		return 0;

	CBaseEntity *pEntity = CreateEntityByName(className.c_str());
	if (pEntity)
	{
		for (const auto &key : FUZZ_INPUT_KEYS)
			pEntity->KeyValue(key[0], key[1]);
		DispatchSpawn(pEntity);
		if (!pEntity->IsMarkedForDeletion())
			pEntity->Activate();
		if (!pEntity->IsMarkedForDeletion())
		{
			variant_t value;
			value.SetString(AllocPooledString(text.c_str()));
			pEntity->AcceptInput(inputName.c_str(), pEntity, pEntity, value, 0);
		}
		ThinkAll(thinks);
	}
	g_InputEventQueue.Clear();
	gEntList.Clear();
	SimThinkManager().Clear();
	GameStringPool_LevelShutdown();
	EngineServer().ClearLevel();
	if (gEntList.NumberOfEntities() != 0)
		__builtin_trap();
	return 0;
}
