/*
 * Walks the level's entity text block by block and turns the matching blocks into client-side
 * props. Each block is read through its own CEntityMapData, while the cursor of the outer loop
 * moves on separately.
 */
#include "cl_dll/clientworld/clientsideprops.h"

#include "cl_dll/clientworld/physprops/c_physpropclientside.h"
#include "game_shared/mapdata/entitymapdata.h"
#include "ostrum0/dbg.h"

#include <cstring>

ConVar cl_phys_props_enable("cl_phys_props_enable", "1", FCVAR_NONE,
							"Disable clientside physics props (must be set before loading a level).");
ConVar cl_phys_props_max("cl_phys_props_max", "300", FCVAR_NONE, "Maximum clientside physic props");
ConVar r_propsmaxdist("r_propsmaxdist", "1200", FCVAR_NONE, "Maximum visible distance");

namespace
{
constexpr const char *CLIENTSIDE_PROP_CLASS = "prop_physics_multiplayer";

void MakeClientSidePropFromBlock(CEntityMapData &block)
{
	C_PhysPropClientside *pProp = C_PhysPropClientside::CreateLimited(true);
	pProp->ParseMapData(&block);
	// The map data must be parsed first, since the prop initialises from those values; one that
	// fails is released and does not stop the scan.
	if (!pProp->Initialize())
		pProp->Release();
}
} // namespace

void MapEntity_ParseAllEntities(const char *pszEntityText)
{
	char token[MAPKEY_MAXLENGTH];
	const char *pszCursor = pszEntityText;
	// Null text, or no further token, ends the loop without a warning.
	while (pszCursor && (pszCursor = MapEntity_ParseToken(pszCursor, token)) != nullptr)
	{
		if (strcmp(token, "{") != 0)
		{
			Warning("MapEntity_ParseAllEntities: found %s when expecting {\n", token);
			return;
		}
		CEntityMapData block(pszCursor);
		char className[MAPKEY_MAXLENGTH];
		if (!block.ExtractValue("classname", className))
		{
			Warning("classname missing from entity!\n");
			return;
		}
		if (!strcmp(className, CLIENTSIDE_PROP_CLASS))
			MakeClientSidePropFromBlock(block);
		// Reading the block left this cursor just after its opening brace, so it is moved past the
		// block whether or not a prop was made.
		pszCursor = MapEntity_SkipToEnd(pszCursor);
	}
}
