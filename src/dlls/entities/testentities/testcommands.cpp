// Developer test commands that stand alone: creating an entity by class name
// without spawning it, and sending the local player to a random place in the
// world.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/testentities/testcommandargs.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/random.h"

namespace
{
void Test_CreateEntityCommand()
{
	if (TestCommandArgCount() < 2)
	{
		Msg("Test_CreateEntity: requires entity classname argument.\n");
		return;
	}
	if (!CreateEntityByName(TestCommandArg(1)))
		Msg("Test_CreateEntity( %s ) failed.\n", TestCommandArg(1));
}

// The world's extent is the one its "world_mins" and "world_maxs" keys give.
void Test_RandomPlayerPositionCommand()
{
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	if (!pPlayer)
	{
		Msg("Test_RandomPlayerPosition: no local player entity.\n");
		return;
	}
	CWorld *pWorld = GetWorldEntity();
	if (!pWorld)
	{
		Msg("Test_RandomPlayerPosition: no world entity.\n");
		return;
	}
	const Vector &mins = pWorld->m_WorldMins;
	const Vector &maxs = pWorld->m_WorldMaxs;
	pPlayer->RequestOrigin(
		Vector(RandomFloat(mins.x, maxs.x), RandomFloat(mins.y, maxs.y), RandomFloat(mins.z, maxs.z)));
}
} // namespace

ConCommand Test_CreateEntity("Test_CreateEntity", Test_CreateEntityCommand, nullptr, FCVAR_CHEAT);
ConCommand Test_RandomPlayerPosition("Test_RandomPlayerPosition", Test_RandomPlayerPositionCommand, nullptr,
									 FCVAR_CHEAT);
