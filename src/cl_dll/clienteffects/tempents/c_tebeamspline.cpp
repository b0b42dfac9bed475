/*
 * Receives beam spline messages into one static receiver and reports their point count as a
 * developer message; the local form prints the same kind of line without touching the receiver.
 */
#include "cl_dll/clienteffects/tempents/c_tebeamspline.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "ostrum0/dbg.h"

#include <cstddef>

namespace
{
C_TEBeamSpline s_TEBeamSplineReceiver;
} // namespace

C_TEBeamSpline &TEBeamSplineReceiver()
{
	return s_TEBeamSplineReceiver;
}

// The "[0]" entry describes a single element and must stand directly before the array entry, which
// repeats it MAX_POINTS times at a stride of sizeof(Vector).
RECEIVE_TABLE_BEGIN(DT_TEBeamSpline)
	MakeRecvPropInt("m_nPoints", static_cast<int>(offsetof(C_TEBeamSpline, m_nPoints))),
	MakeRecvPropVector("m_vecPoints[0]", static_cast<int>(offsetof(C_TEBeamSpline, m_vecPoints))),
	MakeRecvPropArray(C_TEBeamSpline::MAX_POINTS, static_cast<int>(sizeof(Vector)), "m_vecPoints"),
RECEIVE_TABLE_END(DT_TEBeamSpline);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamSpline, DT_TEBeamSpline, CTEBeamSpline, TEBeamSplineReceiver)

void PlayBeamSpline(int points)
{
	DevMsg(1, "Beam spline with %i points invoked\n", points);
}

void C_TEBeamSpline::PostDataUpdate(DataUpdateType_t)
{
	DevMsg(1, "Beam spline with %i points received\n", m_nPoints);
}
