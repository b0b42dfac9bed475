// CPluginBotManager: lets engine plug-ins connect bots and drive them
// ("BotManager001").
#pragma once

#include "interfaces/iplayerinfo.h"

class CPluginBotManager final : public IBotManager
{
public:
	IBotController *GetBotController(entityslot_t *pEdict) override;
	// Null, after a console line, when the engine has no free client slot or
	// puts no player into the one it connected.
	entityslot_t *CreateBot(const char *pszName) override;
};
