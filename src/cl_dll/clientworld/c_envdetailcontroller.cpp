#include "cl_dll/clientworld/c_envdetailcontroller.h"

#include "game_shared/mapdata/entitymapdata.h"
#include "ostrum0/dbg.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
C_EnvDetailController *g_pCurrentDetailController = nullptr;
std::unique_ptr<C_EnvDetailController> g_pLevelDetailController;

// The first block of the class in the text, at the character after its '{'.
const char *FindEntityBlock(const char *pszText, const char *pszClassName)
{
	char token[MAPKEY_MAXLENGTH];
	const char *pszPos = pszText;
	while ((pszPos = MapEntity_ParseToken(pszPos, token)) != nullptr)
	{
		if (token[0] != '{')
			continue;
		char className[MAPKEY_MAXLENGTH];
		if (CEntityMapData(pszPos).ExtractValue("classname", className) && std::strcmp(className, pszClassName) == 0)
			return pszPos;
		pszPos = MapEntity_SkipToEnd(pszPos);
	}
	return nullptr;
}

void ReadDistanceKey(const CEntityMapData &block, const char *pszKey, float &flDistance)
{
	char value[MAPKEY_MAXLENGTH];
	if (!block.ExtractValue(pszKey, value))
		return;
	char *pszEnd = nullptr;
	const float flValue = std::strtof(value, &pszEnd);
	if (pszEnd == value || *pszEnd != '\0' || !std::isfinite(flValue))
	{
		Warning("env_detail_controller: \"%s\" \"%s\" is no number; %g is kept\n", pszKey, value, flDistance);
		return;
	}
	flDistance = flValue;
}
} // namespace

C_EnvDetailController::C_EnvDetailController()
{
	g_pCurrentDetailController = this;
}

C_EnvDetailController::~C_EnvDetailController()
{
	if (g_pCurrentDetailController == this)
		g_pCurrentDetailController = nullptr;
}

C_EnvDetailController *GetDetailController()
{
	return g_pCurrentDetailController;
}

void CreateLevelDetailController(const char *pszEntityText)
{
	ReleaseLevelDetailController();
	const char *pszBlock = pszEntityText ? FindEntityBlock(pszEntityText, "env_detail_controller") : nullptr;
	if (!pszBlock)
		return;
	g_pLevelDetailController = std::make_unique<C_EnvDetailController>();
	const CEntityMapData block(pszBlock);
	ReadDistanceKey(block, "fademindist", g_pLevelDetailController->m_flFadeStartDist);
	ReadDistanceKey(block, "fademaxdist", g_pLevelDetailController->m_flFadeEndDist);
}

void ReleaseLevelDetailController()
{
	g_pLevelDetailController.reset();
}
