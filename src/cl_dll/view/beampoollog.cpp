/*
 * Prints the live beam count only when it differs from the last one reported.
 */
#include "cl_dll/view/beampoollog.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

ConVar cl_beam_pool_log("cl_beam_pool_log", "0", 0,
						"1: print the beam manager's live pooled beams at the first frame and whenever they change");

void CBeamPoolLog::Report(int nLive)
{
	if (!cl_beam_pool_log.GetBool())
	{
		// Forgetting the count while off makes the first report after switching on print, even if
		// nothing changed.
		m_nLastLive = NOT_REPORTED;
		return;
	}
	if (nLive == m_nLastLive)
		return;
	m_nLastLive = nLive;
	const double flTime = g_pFrameState ? static_cast<double>(g_pFrameState->m_flCurTime) : 0.0;
	Msg("beam pool: %d live, time %g\n", nLive, flTime);
}
