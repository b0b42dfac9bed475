// The detail controller's network class "CEnvDetailController" with its
// receive table "DT_DetailController", its level-text name
// "env_detail_controller", and the level's controller.
#include "cl_dll/clientworld/c_envdetailcontroller.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "game_shared/mapdata/entitymapdata.h"
#include "ostrum0/dbg.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// Not an owner: the constructor sets it and the destructor clears it, so it can also point at a
// controller other than the one held below.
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
		// The match is on the whole name and is case-sensitive. The position returned is still at
		// the start of the block's keys, so the caller can read them from there.
		if (CEntityMapData(pszPos).ExtractValue("classname", className) && std::strcmp(className, pszClassName) == 0)
			return pszPos;
		pszPos = MapEntity_SkipToEnd(pszPos);
	}
	return nullptr;
}

// flDistance goes in holding the default and is written only once the whole value has passed, so
// every early return leaves it as it was.
void ReadDistanceKey(const CEntityMapData &block, const char *pszKey, float &flDistance)
{
	char value[MAPKEY_MAXLENGTH];
	if (!block.ExtractValue(pszKey, value))
		return;
	char *pszEnd = nullptr;
	const float flValue = std::strtof(value, &pszEnd);
	// strtof stops at the first character it can't use: "abc" leaves pszEnd at value, "400x"
	// leaves it at 'x', and both are refused. "inf", "nan" and an overflowing "1e999" parse to the
	// end, so isfinite has to catch them.
	if (pszEnd == value || *pszEnd != '\0' || !std::isfinite(flValue))
	{
		Warning("env_detail_controller: \"%s\" \"%s\" is no number; %g is kept\n", pszKey, value, flDistance);
		return;
	}
	flDistance = flValue;
}

C_BaseEntity *CreateMapDetailController()
{
	return new C_EnvDetailController;
}

// The initializer runs the registration during static initialization; the 1 only gives the
// constant a value.
[[maybe_unused]] const int s_nMapDetailControllerRegistered = [] {
	GetClassMap().Add("env_detail_controller", "CEnvDetailController",
					  static_cast<int>(sizeof(C_EnvDetailController)), CreateMapDetailController);
	return 1;
}();
} // namespace

// Only the two distances: the controller is no placed entity.
RECEIVE_TABLE_BEGIN(DT_DetailController)
	MakeRecvPropFloat("m_flFadeStartDist", offsetof(C_EnvDetailController, m_flFadeStartDist)),
	MakeRecvPropFloat("m_flFadeEndDist", offsetof(C_EnvDetailController, m_flFadeEndDist)),
RECEIVE_TABLE_END(DT_DetailController);

CLIENT_NETCLASS_REGISTER(C_EnvDetailController, DT_DetailController, CEnvDetailController)

C_EnvDetailController::C_EnvDetailController()
{
	g_pCurrentDetailController = this;
}

C_EnvDetailController::~C_EnvDetailController()
{
	// With A made and then B, destroying A must leave B current, hence the test.
	if (g_pCurrentDetailController == this)
		g_pCurrentDetailController = nullptr;
}

C_EnvDetailController *GetDetailController()
{
	return g_pCurrentDetailController;
}

void CreateLevelDetailController(const char *pszEntityText)
{
	// Comes before the search, so a null text or one without the block still drops the previous
	// level's controller.
	ReleaseLevelDetailController();
	const char *pszBlock = pszEntityText ? FindEntityBlock(pszEntityText, "env_detail_controller") : nullptr;
	if (!pszBlock)
		return;
	// The constructor already makes it current, with default distances until the keys are read.
	g_pLevelDetailController = std::make_unique<C_EnvDetailController>();
	const CEntityMapData block(pszBlock);
	ReadDistanceKey(block, "fademindist", g_pLevelDetailController->m_flFadeStartDist);
	ReadDistanceKey(block, "fademaxdist", g_pLevelDetailController->m_flFadeEndDist);
}

void ReleaseLevelDetailController()
{
	// The destructor run here also clears the current pointer if it is this controller; with none
	// held, nothing happens.
	g_pLevelDetailController.reset();
}
