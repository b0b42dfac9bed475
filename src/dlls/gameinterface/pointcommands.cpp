// "point_servercommand" and "point_clientcommand": entities whose "Command"
// input runs its text on the server's console or on one client's.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/datadesc/datadesc.h"
#include "interfaces/iqengineserver.h"

#include <string>

namespace
{
// The text of a "Command" input as a console line; empty for no command.
std::string CommandLine(inputparams_t &inputdata)
{
	const char *pszCommand = inputdata.value.String();
	return pszCommand && *pszCommand ? std::string(pszCommand) + "\n" : std::string();
}
} // namespace

class CPointServerCommand : public CBaseEntity
{
public:
	CLASS_ALIASES(CPointServerCommand, CBaseEntity);
	DATADESC_DECLARE();

	void InputCommand(inputparams_t &inputdata)
	{
		const std::string line = CommandLine(inputdata);
		if (!line.empty() && g_pEngineServer)
			g_pEngineServer->ServerCommand(line.c_str());
	}
};

ENTITY_FACTORY(point_servercommand, CPointServerCommand);

DATADESC_BEGIN(CPointServerCommand)
	DATADESC_INPUT_HANDLER(FIELD_STRING, "Command", InputCommand),
DATADESC_END(CPointServerCommand)

class CPointClientCommand : public CBaseEntity
{
public:
	CLASS_ALIASES(CPointClientCommand, CBaseEntity);
	DATADESC_DECLARE();

	// In single player the command goes to the client of slot 1, otherwise to the
	// activator's client, which must be a player.
	void InputCommand(inputparams_t &inputdata)
	{
		const std::string line = CommandLine(inputdata);
		if (line.empty() || !g_pEngineServer)
			return;
		CBaseEntity *pClient = g_pFrameState && g_pFrameState->m_nMaxClients == 1 ? UTIL_PlayerByIndex(1)
																		  : ToBasePlayer(inputdata.pActivator);
		if (pClient && pClient->edict())
			g_pEngineServer->ClientCommand(pClient->edict(), line.c_str());
	}
};

ENTITY_FACTORY(point_clientcommand, CPointClientCommand);

DATADESC_BEGIN(CPointClientCommand)
	DATADESC_INPUT_HANDLER(FIELD_STRING, "Command", InputCommand),
DATADESC_END(CPointClientCommand)
