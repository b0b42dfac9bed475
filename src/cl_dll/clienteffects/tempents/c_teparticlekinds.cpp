/*
 * Receives three particle kinds, each with its own static receiver and a table derived from the
 * particle system's, which supplies the origin. On arrival the blood stream goes through the
 * temporary-entity system with a recipient filter, while the funnel and the line call their play
 * functions directly.
 */
#include "cl_dll/clienteffects/tempents/c_teparticlekinds.h"

#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clienteffects/tempents/teparticlekindeffects.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
C_TEBloodStream s_TEBloodStreamReceiver;
C_TELargeFunnel s_TELargeFunnelReceiver;
C_TEShowLine s_TEShowLineReceiver;
} // namespace

C_TEBloodStream &TEBloodStreamReceiver()
{
	return s_TEBloodStreamReceiver;
}

// Colour and alpha travel as four separate integers and are handed on as integers, with no
// narrowing to bytes here.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBloodStream, DT_TEParticleSystem)
	MakeRecvPropVector("m_vecDirection", static_cast<int>(offsetof(C_TEBloodStream, m_vecDirection))),
	MakeRecvPropInt("r", static_cast<int>(offsetof(C_TEBloodStream, r))),
	MakeRecvPropInt("g", static_cast<int>(offsetof(C_TEBloodStream, g))),
	MakeRecvPropInt("b", static_cast<int>(offsetof(C_TEBloodStream, b))),
	MakeRecvPropInt("a", static_cast<int>(offsetof(C_TEBloodStream, a))),
	MakeRecvPropInt("m_nAmount", static_cast<int>(offsetof(C_TEBloodStream, m_nAmount))),
RECEIVE_TABLE_END(DT_TEBloodStream);

CLIENT_TEMPENTITY_REGISTER(C_TEBloodStream, DT_TEBloodStream, CTEBloodStream, TEBloodStreamReceiver)

void C_TEBloodStream::PostDataUpdate(DataUpdateType_t)
{
	C_RecipientFilter filter;
	// BloodStream takes a list of recipients. The message has already reached this client, so the
	// local player is the one recipient added.
	filter.AddLocalPlayer();
	TempEntsSystem().BloodStream(filter, 0.0f, m_vecOrigin, m_vecDirection, r, g, b, a, m_nAmount);
}

C_TELargeFunnel &TELargeFunnelReceiver()
{
	return s_TELargeFunnelReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TELargeFunnel, DT_TEParticleSystem)
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TELargeFunnel, m_nModelIndex))),
	MakeRecvPropInt("m_nReversed", static_cast<int>(offsetof(C_TELargeFunnel, m_nReversed))),
RECEIVE_TABLE_END(DT_TELargeFunnel);

CLIENT_TEMPENTITY_REGISTER(C_TELargeFunnel, DT_TELargeFunnel, CTELargeFunnel, TELargeFunnelReceiver)

void C_TELargeFunnel::PostDataUpdate(DataUpdateType_t)
{
	PlayLargeFunnel(m_vecOrigin, m_nReversed);
}

C_TEShowLine &TEShowLineReceiver()
{
	return s_TEShowLineReceiver;
}

// Only the far end is added here; the line starts at the origin received through the parent table.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEShowLine, DT_TEParticleSystem)
	MakeRecvPropVector("m_vecEnd", static_cast<int>(offsetof(C_TEShowLine, m_vecEnd))),
RECEIVE_TABLE_END(DT_TEShowLine);

CLIENT_TEMPENTITY_REGISTER(C_TEShowLine, DT_TEShowLine, CTEShowLine, TEShowLineReceiver)

void C_TEShowLine::PostDataUpdate(DataUpdateType_t)
{
	// The receiver's own m_vecOrigin is handed over, with no copy made here, so do not count on it
	// still being the line's start after the call.
	PlayShowLine(m_vecOrigin, m_vecEnd);
}
