#include "cl_dll/clienteffects/tempents/c_tebeams.h"

#include "cl_dll/clienteffects/tempents/tempentarrivals.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
C_TEBeamEntPoint s_TEBeamEntPointReceiver;
C_TEBeamEnts s_TEBeamEntsReceiver;
C_TEBeamLaser s_TEBeamLaserReceiver;
C_TEBeamPoints s_TEBeamPointsReceiver;
C_TEBeamRing s_TEBeamRingReceiver;
C_TEBeamRingPoint s_TEBeamRingPointReceiver;
} // namespace

RECEIVE_TABLE_BEGIN(DT_BaseBeam)
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TEBaseBeam, m_nModelIndex))),
	MakeRecvPropInt("m_nHaloIndex", static_cast<int>(offsetof(C_TEBaseBeam, m_nHaloIndex))),
	MakeRecvPropInt("m_nStartFrame", static_cast<int>(offsetof(C_TEBaseBeam, m_nStartFrame))),
	MakeRecvPropInt("m_nFrameRate", static_cast<int>(offsetof(C_TEBaseBeam, m_nFrameRate))),
	MakeRecvPropFloat("m_fLife", static_cast<int>(offsetof(C_TEBaseBeam, m_fLife))),
	MakeRecvPropFloat("m_fWidth", static_cast<int>(offsetof(C_TEBaseBeam, m_fWidth))),
	MakeRecvPropFloat("m_fEndWidth", static_cast<int>(offsetof(C_TEBaseBeam, m_fEndWidth))),
	MakeRecvPropInt("m_nFadeLength", static_cast<int>(offsetof(C_TEBaseBeam, m_nFadeLength))),
	MakeRecvPropFloat("m_fAmplitude", static_cast<int>(offsetof(C_TEBaseBeam, m_fAmplitude))),
	MakeRecvPropInt("m_nSpeed", static_cast<int>(offsetof(C_TEBaseBeam, m_nSpeed))),
	MakeRecvPropInt("r", static_cast<int>(offsetof(C_TEBaseBeam, r))),
	MakeRecvPropInt("g", static_cast<int>(offsetof(C_TEBaseBeam, g))),
	MakeRecvPropInt("b", static_cast<int>(offsetof(C_TEBaseBeam, b))),
	MakeRecvPropInt("a", static_cast<int>(offsetof(C_TEBaseBeam, a))),
	MakeRecvPropInt("m_nFlags", static_cast<int>(offsetof(C_TEBaseBeam, m_nFlags))),
RECEIVE_TABLE_END(DT_BaseBeam);

CLIENT_TEMPENTITY_REGISTER_ALLOCATING(C_TEBaseBeam, DT_BaseBeam, CTEBaseBeam)

C_TEBeamEntPoint &TEBeamEntPointReceiver()
{
	return s_TEBeamEntPointReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamEntPoint, DT_BaseBeam)
	MakeRecvPropInt("m_nStartEntity", static_cast<int>(offsetof(C_TEBeamEntPoint, m_nStartEntity))),
	MakeRecvPropInt("m_nEndEntity", static_cast<int>(offsetof(C_TEBeamEntPoint, m_nEndEntity))),
	MakeRecvPropVector("m_vecStartPoint", static_cast<int>(offsetof(C_TEBeamEntPoint, m_vecStartPoint))),
	MakeRecvPropVector("m_vecEndPoint", static_cast<int>(offsetof(C_TEBeamEntPoint, m_vecEndPoint))),
RECEIVE_TABLE_END(DT_TEBeamEntPoint);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamEntPoint, DT_TEBeamEntPoint, CTEBeamEntPoint, TEBeamEntPointReceiver)

void C_TEBeamEntPoint::PostDataUpdate(DataUpdateType_t)
{
	RecordBeamArrival("BeamEntPoint", {{"m_vecStartPoint", m_vecStartPoint}, {"m_vecEndPoint", m_vecEndPoint}},
					  {{"m_nStartEntity", m_nStartEntity}, {"m_nEndEntity", m_nEndEntity}});
}

C_TEBeamEnts &TEBeamEntsReceiver()
{
	return s_TEBeamEntsReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamEnts, DT_BaseBeam)
	MakeRecvPropInt("m_nStartEntity", static_cast<int>(offsetof(C_TEBeamEnts, m_nStartEntity))),
	MakeRecvPropInt("m_nEndEntity", static_cast<int>(offsetof(C_TEBeamEnts, m_nEndEntity))),
RECEIVE_TABLE_END(DT_TEBeamEnts);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamEnts, DT_TEBeamEnts, CTEBeamEnts, TEBeamEntsReceiver)

void C_TEBeamEnts::PostDataUpdate(DataUpdateType_t)
{
	RecordBeamArrival("BeamEnts", {}, {{"m_nStartEntity", m_nStartEntity}, {"m_nEndEntity", m_nEndEntity}});
}

C_TEBeamLaser &TEBeamLaserReceiver()
{
	return s_TEBeamLaserReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamLaser, DT_BaseBeam)
	MakeRecvPropInt("m_nStartEntity", static_cast<int>(offsetof(C_TEBeamLaser, m_nStartEntity))),
	MakeRecvPropInt("m_nEndEntity", static_cast<int>(offsetof(C_TEBeamLaser, m_nEndEntity))),
RECEIVE_TABLE_END(DT_TEBeamLaser);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamLaser, DT_TEBeamLaser, CTEBeamLaser, TEBeamLaserReceiver)

void C_TEBeamLaser::PostDataUpdate(DataUpdateType_t)
{
	RecordBeamArrival("BeamLaser", {}, {{"m_nStartEntity", m_nStartEntity}, {"m_nEndEntity", m_nEndEntity}});
}

C_TEBeamPoints &TEBeamPointsReceiver()
{
	return s_TEBeamPointsReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamPoints, DT_BaseBeam)
	MakeRecvPropVector("m_vecStartPoint", static_cast<int>(offsetof(C_TEBeamPoints, m_vecStartPoint))),
	MakeRecvPropVector("m_vecEndPoint", static_cast<int>(offsetof(C_TEBeamPoints, m_vecEndPoint))),
RECEIVE_TABLE_END(DT_TEBeamPoints);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamPoints, DT_TEBeamPoints, CTEBeamPoints, TEBeamPointsReceiver)

void C_TEBeamPoints::PostDataUpdate(DataUpdateType_t)
{
	RecordBeamArrival("BeamPoints", {{"m_vecStartPoint", m_vecStartPoint}, {"m_vecEndPoint", m_vecEndPoint}}, {});
}

C_TEBeamRing &TEBeamRingReceiver()
{
	return s_TEBeamRingReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamRing, DT_BaseBeam)
	MakeRecvPropInt("m_nStartEntity", static_cast<int>(offsetof(C_TEBeamRing, m_nStartEntity))),
	MakeRecvPropInt("m_nEndEntity", static_cast<int>(offsetof(C_TEBeamRing, m_nEndEntity))),
RECEIVE_TABLE_END(DT_TEBeamRing);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamRing, DT_TEBeamRing, CTEBeamRing, TEBeamRingReceiver)

void C_TEBeamRing::PostDataUpdate(DataUpdateType_t)
{
	RecordBeamArrival("BeamRing", {}, {{"m_nStartEntity", m_nStartEntity}, {"m_nEndEntity", m_nEndEntity}});
}

C_TEBeamRingPoint &TEBeamRingPointReceiver()
{
	return s_TEBeamRingPointReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamRingPoint, DT_BaseBeam)
	MakeRecvPropVector("m_vecCenter", static_cast<int>(offsetof(C_TEBeamRingPoint, m_vecCenter))),
	MakeRecvPropFloat("m_flStartRadius", static_cast<int>(offsetof(C_TEBeamRingPoint, m_flStartRadius))),
	MakeRecvPropFloat("m_flEndRadius", static_cast<int>(offsetof(C_TEBeamRingPoint, m_flEndRadius))),
RECEIVE_TABLE_END(DT_TEBeamRingPoint);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamRingPoint, DT_TEBeamRingPoint, CTEBeamRingPoint, TEBeamRingPointReceiver)

void C_TEBeamRingPoint::PostDataUpdate(DataUpdateType_t)
{
	RecordBeamArrival("BeamRingPoint", {{"m_vecCenter", m_vecCenter}},
					  {{"m_flStartRadius", m_flStartRadius}, {"m_flEndRadius", m_flEndRadius}});
}

void C_TEBaseBeam::RecordBeamArrival(const char *pszKind, TempEntVectors vectors, TempEntNumbers own) const
{
	RecordTempEntArrival(pszKind, false, vectors,
						 {{"m_nModelIndex", m_nModelIndex}, {"m_nHaloIndex", m_nHaloIndex}, {"m_nStartFrame", m_nStartFrame},
						  {"m_nFrameRate", m_nFrameRate}, {"m_fLife", m_fLife}, {"m_fWidth", m_fWidth},
						  {"m_fEndWidth", m_fEndWidth}, {"m_nFadeLength", m_nFadeLength}, {"m_fAmplitude", m_fAmplitude},
						  {"m_nSpeed", m_nSpeed}, {"r", r}, {"g", g}, {"b", b}, {"a", a}, {"m_nFlags", m_nFlags}},
						 own);
}
