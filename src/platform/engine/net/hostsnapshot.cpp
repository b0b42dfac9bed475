/*
 * Gathers what a snapshot for one client is made from and owns the one channel that snapshots
 * travel through. CollectSnapshotSources lists the networked entities, has the server choose which
 * of them the client gets, and then takes the change flags off the listed edicts, so a call uses
 * up the changes marked before it. The console commands, the temporary entity listener and the
 * closing report all reach the same channel through HostSnapshotChannel, which reads its settings
 * from the command line on the first call.
 */
#include "engine/net/hostsnapshot.h"

#include "engine/console/hostconsole.h"
#include "engine/host/localclient.h"
#include "engine/net/snapshotchannel.h"
#include "engine/services/engineserver.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/icollideable.h"
#include "interfaces/irecipientfilter.h"
#include "interfaces/iservergameclients.h"
#include "interfaces/iservergameents.h"
#include "interfaces/iservernetworkable.h"
#include "interfaces/iserverunknown.h"
#include "interfaces/serverclass.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/vector.h"
#include "qstdlib/commandline.h"

#include <cstdlib>

namespace
{
constexpr int PVS_BYTES = 256;

// A whole number in min..max from the command line; the default, with one line, otherwise.
int IntegerParm(const char *pszName, int min, int max, int defaultValue)
{
	const char *pszValue = CommandLine()->ParmValue(pszName);
	if (!pszValue)
		return defaultValue;
	char *pszEnd = nullptr;
	long value = strtol(pszValue, &pszEnd, 10);
	// The whole text has to be a number: "12x" stops at the x and is refused, and an empty value
	// leaves pszEnd at the start.
	if (pszEnd == pszValue || *pszEnd || value < min || value > max)
	{
		Warning("%s wants a whole number from %d to %d, not \"%s\"; using %d\n", pszName, min, max, pszValue,
				defaultValue);
		return defaultValue;
	}
	return static_cast<int>(value);
}

// What the server marked changed since the last snapshot goes with this one;
// the marks are cleared for the next. Read after the transmit checks, which
// may themselves change values.
void TakeChangeFlags(std::vector<SnapshotSource> &sources)
{
	CEngineServer &engine = EngineServer();
	for (SnapshotSource &source : sources)
	{
		// No null check is needed, since the sources hold only indices whose edict was found while
		// collecting.
		entityslot_t *pEdict = engine.EdictOfIndex(source.m_iIndex);
		source.m_bChanged = (pEdict->m_fStateFlags & (EDICTSTATE_CHANGED | EDICTSTATE_FULL)) != 0;
		// Cleared whether or not the entity is in the transmit set; edicts that are not among the
		// sources keep their flags.
		pEdict->m_fStateFlags &= ~(EDICTSTATE_CHANGED | EDICTSTATE_FULL);
	}
}

SnapshotChannelSettings SettingsOfCommandLine()
{
	SnapshotChannelSettings settings;
	settings.m_nDelayTicks = IntegerParm("-netdelay", 0, 1000, 0);
	settings.m_nLossPercent = IntegerParm("-netloss", 0, 100, 0);
	// The upper bound is the largest int, as IntegerParm works in int, and the lower bound of 0
	// keeps the cast to unsigned from changing the value.
	settings.m_nSeed = static_cast<uint32_t>(IntegerParm("-netseed", 0, 0x7FFFFFFF, 1));
	return settings;
}

void PrintStats()
{
	const CSnapshotChannel &channel = HostSnapshotChannel();
	const SnapshotStats &stats = channel.Stats();
	Msg("net: %lld packets, %lld bytes, %lld full updates, %lld refusals, %lld lost, %lld delivered (delay %d ticks, loss %d%%)\n",
		static_cast<long long>(stats.m_nPackets), static_cast<long long>(stats.m_nBytes),
		static_cast<long long>(stats.m_nFullUpdates), static_cast<long long>(stats.m_nRefusals),
		static_cast<long long>(stats.m_nLost), static_cast<long long>(stats.m_nDelivered),
		channel.Settings().m_nDelayTicks, channel.Settings().m_nLossPercent);
	// The mismatch count is printed only while verification is on, so its absence does not mean
	// that there were none.
	if (channel.IsVerifying())
		Msg("net_verify: %lld mismatches so far\n", static_cast<long long>(channel.Mismatches()));
}

void SetVerify(const CCommandArgs &args)
{
	CSnapshotChannel &channel = HostSnapshotChannel();
	if (args.ArgC() < 2)
	{
		Msg("net_verify is %d: 1 decodes every snapshot in the host and checks it against the server's values\n",
			channel.IsVerifying() ? 1 : 0);
		return;
	}
	// atoi turns text that is not a number into 0, so such an argument switches verification off.
	channel.SetVerify(atoi(args.Arg(1)) != 0);
}
} // namespace

CSnapshotChannel &HostSnapshotChannel()
{
	// Built once, on the first call, so the command line must be complete by then; later changes
	// to it have no effect on the channel.
	static CSnapshotChannel s_Channel(SettingsOfCommandLine());
	return s_Channel;
}

void CollectSnapshotSources(IServerGameEnts &serverEnts, IServerGameClients *pServerClients, int clientSlot,
							std::vector<SnapshotSource> &sources)
{
	sources.clear();
	CEngineServer &engine = EngineServer();
	std::vector<unsigned short> indices;
	for (int index = 0; index < MAX_EDICTS; ++index)
	{
		entityslot_t *pEdict = engine.EdictOfIndex(index);
		IServerNetworkable *pNetworkable = pEdict && !pEdict->IsFree() ? pEdict->GetNetworkable() : nullptr;
		ClassTableRegistration *pClass = pNetworkable ? pNetworkable->GetServerClass() : nullptr;
		// Edicts that are free, have no networkable, no class table or no base entity are left out
		// here, so the later steps need not test for them.
		if (!pClass || !pClass->m_pTable || !pNetworkable->GetBaseEntity())
			continue;
		// Sources and indices are filled together: the server is asked about exactly the entities
		// listed, in the same order.
		sources.push_back({index, pEdict->m_NetworkSerialNumber, pClass, pNetworkable->GetBaseEntity(), false});
		indices.push_back(static_cast<unsigned short>(index));
	}

	// Slot 0 is edict 1, because edict 0 is the world.
	entityslot_t *pClient = engine.EdictOfIndex(clientSlot + 1);
	if (!pClient || pClient->IsFree() || !pClient->GetUnknown())
	{
		// With no player in the slot the server is not asked what to transmit, but the change
		// flags are still taken, so they do not carry over to the next call.
		TakeChangeFlags(sources);
		return;
	}
	CEdictBitVec transmit;
	unsigned char pvs[PVS_BYTES] = {};
	ICollideable *pCollideable = pClient->GetUnknown()->GetCollideable();
	Vector origin = pCollideable ? pCollideable->GetCollisionOrigin() : Vector(0.0f, 0.0f, 0.0f);
	CTransmitSelection info;
	info.m_pClientEnt = pClient;
	if (pServerClients)
	{
		pServerClients->ClientSetupVisibility(engine.ViewEntityOf(pClient), pClient, pvs, PVS_BYTES);
		info.m_nPVSSize = PVS_BYTES;
	}
	else
		info.m_nPVSSize = engine.GetPVSForCluster(engine.GetClusterForOrigin(origin), PVS_BYTES, pvs) ? PVS_BYTES : 0;
	info.m_pPVS = pvs;
	// The area the client stands in: entities of areas connected to it may be sent.
	info.m_nAreasNetworked = 1;
	info.m_Areas[0] = engine.GetArea(origin);
	info.m_pTransmitEdict = &transmit;
	serverEnts.CheckTransmit(&info, indices.data(), static_cast<int>(indices.size()));
	// CheckTransmit answers by edict index, not by position in the list, hence the lookup by
	// m_iIndex.
	for (SnapshotSource &source : sources)
		source.m_bTransmit = transmit.IsBitSet(source.m_iIndex);
	TakeChangeFlags(sources);
}

void RegisterSnapshotCommands(CHostConsole &console)
{
	// Temporary entities for the local client (the edict after the world) go its way.
	EngineServer().SetTempEntityListener(
		[](IRecipientFilter &filter, float flDelay, const void *pSender, const SendPropTable &table) {
			for (int i = 0; i < filter.GetRecipientCount(); ++i)
			{
				if (filter.GetRecipientIndex(i) == LOCAL_CLIENT_INDEX)
				{
					HostSnapshotChannel().QueueTempEntity(table, pSender, flDelay, EngineServer().CurrentTime());
					// Returning at the first match queues the entity once, even if the filter
					// names the local client twice.
					return;
				}
			}
		});
	console.RegisterCommand("net_stats", "Print the snapshot traffic: packets, bytes, full updates, refusals.",
							[](const CCommandArgs &) { PrintStats(); });
	console.RegisterCommand("net_verify", "1 checks every snapshot the client receives against the server's values.",
							[](const CCommandArgs &args) { SetVerify(args); });
}

void ReportSnapshotVerification()
{
	// Creates the channel if nothing has used it before; a channel that is not verifying prints
	// nothing.
	const CSnapshotChannel &channel = HostSnapshotChannel();
	if (channel.IsVerifying())
		Msg("net_verify: %lld mismatches\n", static_cast<long long>(channel.Mismatches()));
}
