/*
 * Provides two console diagnostics that compare the client with the server's own entities, which
 * are read directly instead of through snapshots. One prints a watched entity's two origins after
 * a frame. The other stores each predicted view origin under its outgoing command number, compares
 * it with the server's player once that number is acknowledged, and adds the result to running
 * totals for the summary.
 */
#include "engine/host/clientnetwatch.h"

#include "engine/console/hostconsole.h"
#include "engine/host/localclient.h"
#include "engine/net/hostsnapshot.h"
#include "engine/net/snapshotchannel.h"
#include "engine/services/engineserver.h"
#include "interfaces/icliententity.h"
#include "interfaces/icliententitylist.h"
#include "interfaces/icollideable.h"
#include "interfaces/iprediction.h"
#include "interfaces/iserverunknown.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Where the server has the entity of the index; false when it has none.
bool ServerOrigin(int nIndex, Vector &origin)
{
	// Each link may be null; on false the origin is left untouched, so callers start it at zero.
	entityslot_t *pEdict = EngineServer().EdictOfIndex(nIndex);
	IServerUnknown *pUnknown = pEdict ? pEdict->GetUnknown() : nullptr;
	ICollideable *pCollide = pUnknown ? pUnknown->GetCollideable() : nullptr;
	if (!pCollide)
		return false;
	origin = pCollide->GetCollisionOrigin();
	return true;
}
} // namespace

void CClientNetWatch::RegisterCommands(CHostConsole &console)
{
	console.RegisterCommand("net_watch", "net_watch INDEX: print the entity's server and client origin each frame.",
							[this](const CCommandArgs &args) {
								char *pszEnd = nullptr;
								const long index = strtol(args.Arg(1), &pszEnd, 10);
								// The whole argument must be a number: "12" is accepted, while
								// "12x" stops at the x and prints the usage. 0 is accepted and
								// makes AfterFrame return early.
								if (args.ArgC() != 2 || *pszEnd != '\0' || index < 0 || index >= MAX_EDICTS)
								{
									Msg("net_watch <index>: an entity index from 1 to %d, 0 to stop\n",
										MAX_EDICTS - 1);
									return;
								}
								m_nWatched = static_cast<int>(index);
							});
	console.RegisterSwitch("net_predcheck",
						   "net_predcheck 1|0: check prediction's view origin against the server's player.", m_bPredCheck);
}

void CClientNetWatch::SetClient(IClientEntityList *pEntityList, IPrediction *pPrediction)
{
	m_pEntityList = pEntityList;
	m_pPrediction = pPrediction;
	// Predictions stored for the previous client must not be matched against new command numbers;
	// the totals carry on.
	m_Predicted.clear();
}

void CClientNetWatch::AfterPrediction(int nAcknowledged, int nOutgoing)
{
	if (!m_bPredCheck || !m_pPrediction)
		return;
	// Runs before the new prediction is stored, so a prediction is only ever checked by a later
	// call.
	CheckAcknowledged(nAcknowledged);
	// Before the first snapshot the client has no state of its own to predict from.
	if (HostSnapshotChannel().LastAppliedTick() == 0)
		return;
	Vector predicted(0, 0, 0);
	m_pPrediction->GetViewOrigin(predicted);
	m_Predicted[nOutgoing] = predicted;
	// Bounds the map when acknowledgements stall. Were KEPT_PREDICTIONS 4, storing command 10
	// would drop 6 and below and keep 7 to 10.
	while (!m_Predicted.empty() && m_Predicted.begin()->first <= nOutgoing - KEPT_PREDICTIONS)
		m_Predicted.erase(m_Predicted.begin());
}

void CClientNetWatch::AfterFrame(int nFrame)
{
	if (m_nWatched <= 0)
		return;
	Vector server(0, 0, 0);
	const bool bServer = ServerOrigin(m_nWatched, server);
	IClientEntity *pClient = m_pEntityList ? m_pEntityList->GetClientEntity(m_nWatched) : nullptr;
	const Vector client = pClient ? pClient->GetAbsOrigin() : Vector(0, 0, 0);
	Msg("net_watch %d frame %d: server %s (%g %g %g) client %s (%g %g %g)\n", m_nWatched, nFrame,
		bServer ? "at" : "has none", server.x, server.y, server.z, pClient ? "at" : "has none", client.x, client.y,
		client.z);
}

void CClientNetWatch::CheckAcknowledged(int nAcknowledged)
{
	Vector server(0, 0, 0);
	if (!ServerOrigin(LOCAL_CLIENT_INDEX, server))
		return;
	// With 5, 6 and 7 stored and 6 acknowledged, 5 is dropped uncounted, 6 is compared and
	// dropped, and 7 waits. Skipped numbers cannot be checked, as only the server's present origin
	// is at hand.
	while (!m_Predicted.empty() && m_Predicted.begin()->first <= nAcknowledged)
	{
		if (m_Predicted.begin()->first == nAcknowledged)
		{
			const float flError = (m_Predicted.begin()->second - server).Length();
			++m_nChecked;
			m_nOff += flError > PREDICTION_TOLERANCE ? 1 : 0;
			m_flLargestError = std::max(m_flLargestError, flError);
		}
		m_Predicted.erase(m_Predicted.begin());
	}
}

void CClientNetWatch::PrintSummary() const
{
	if (!m_bPredCheck)
		return;
	Msg("net_predcheck: %d commands checked, %d off by more than %g units, largest error %g\n", m_nChecked, m_nOff,
		PREDICTION_TOLERANCE, m_flLargestError);
}
