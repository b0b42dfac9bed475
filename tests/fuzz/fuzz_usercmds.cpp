// User-command packets: any bytes given to the server's client interface as one
// client's packet of commands are decoded and queued on the client's player, or
// refused with the reader's overflow flag, without reading outside the packet,
// crashing, hanging or queueing more than a packet may hold; the player's next
// simulation then runs whatever was queued.
// Input: the total count (byte 0, as -2 .. 30), the new count (byte 1, the same),
// the dropped-packet count (byte 2, signed), the ignore and paused flags (bits 0
// and 1 of byte 3), then the packet's bytes.
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "interfaces/iservergameclients.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/network/bitbuf.h"

#include <cstdint>

namespace
{
constexpr size_t HEADER_BYTES = 4;
constexpr int COUNT_RANGE = 33;
constexpr int COUNT_OFFSET = 2;

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_Globals;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pBytes, size_t size)
{
	if (size < HEADER_BYTES)
		return 0;
	SpewOutputFunc(QuietSpew);
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_Globals;
	auto *pClients = static_cast<IServerGameClients *>(CreateInterface(IFACE_NAME_SERVER_CLIENTS, nullptr));
	if (!pClients)
		__builtin_trap();

	entityslot_t *pEdict = EngineServer().CreateEdict(1);
	pClients->ClientPutInServer(pEdict, "fuzzer");
	CBasePlayer *pPlayer = ToBasePlayer(EntityFromEdict(pEdict));
	if (!pPlayer)
		__builtin_trap();

	const int totalCmds = pBytes[0] % COUNT_RANGE - COUNT_OFFSET;
	const int numCmds = pBytes[1] % COUNT_RANGE - COUNT_OFFSET;
	const int dropped = static_cast<int8_t>(pBytes[2]);
	const bool bIgnore = pBytes[3] & 1;
	const bool bPaused = pBytes[3] & 2;
	CBitReader reader(pBytes + HEADER_BYTES, static_cast<int>(size - HEADER_BYTES));
	const float seconds = pClients->ProcessUsercmds(pEdict, &reader, numCmds, totalCmds, dropped, bIgnore, bPaused);

	// A paused batch runs at once and leaves nothing queued.
	const bool bQueued = !pPlayer->CommandContexts().empty();
	if (bQueued != (seconds > 0.0f && !bPaused))
		__builtin_trap();
	if (bQueued)
	{
		const PlayerCommandContext &context = pPlayer->CommandContexts().back();
		if (reader.IsOverflowed() || context.m_nTotalCommands > MAX_USERCMDS_PER_PACKET ||
			context.m_nNewCommands < 0 || context.m_nNewCommands > context.m_nTotalCommands ||
			context.m_nDroppedPackets < 0)
			__builtin_trap();
	}
	++g_Globals.m_nTickCount;
	pPlayer->PhysicsSimulate();
	if (!pPlayer->CommandContexts().empty() || pPlayer->GetActiveCommand())
		__builtin_trap();
	gEntList.Clear();
	GameStringPool_LevelShutdown();
	return 0;
}
