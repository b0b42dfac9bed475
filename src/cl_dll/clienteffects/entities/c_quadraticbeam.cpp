// The curved beam, its network class "CEnvQuadraticBeam" and receive table
// "DT_QuadraticBeam".
#include "cl_dll/clienteffects/entities/c_quadraticbeam.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/view/beams/beamdraw.h"

#include <algorithm>
#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_QuadraticBeam, DT_BaseEntity)
	MakeRecvPropVector("m_targetPosition", static_cast<int>(offsetof(C_QuadraticBeam, m_targetPosition))),
	MakeRecvPropVector("m_controlPosition", static_cast<int>(offsetof(C_QuadraticBeam, m_controlPosition))),
	MakeRecvPropFloat("m_scrollRate", static_cast<int>(offsetof(C_QuadraticBeam, m_scrollRate))),
	MakeRecvPropFloat("m_flWidth", static_cast<int>(offsetof(C_QuadraticBeam, m_flWidth))),
RECEIVE_TABLE_END(DT_QuadraticBeam);

CLIENT_NETCLASS_REGISTER(C_QuadraticBeam, DT_QuadraticBeam, CEnvQuadraticBeam)

int C_QuadraticBeam::DrawModel(int)
{
	// Without a sprite material nothing is bound: nothing to draw with.
	if (!BindBeamSprite(GetModel(), 0, m_nRenderMode))
		return 1;
	const Vector colour(m_clrRender.r() / 255.0f, m_clrRender.g() / 255.0f, m_clrRender.b() / 255.0f);
	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	// The scroll is worked out from the clock alone, so nothing is kept between frames: a rate of
	// 2 at 3 seconds gives an offset of 6.
	DrawQuadraticStrip(GetDrawOrigin(), m_controlPosition, m_targetPosition, m_flWidth, colour, m_scrollRate * flNow);
	return 1;
}

void C_QuadraticBeam::GetRenderBounds(Vector &mins, Vector &maxs)
{
	const Vector &origin = GetDrawOrigin();
	// Starting from the origin itself keeps it in the box; the loop then only widens the box to
	// take in the target and control points.
	mins = maxs = origin;
	for (const Vector *pPoint : {&m_targetPosition, &m_controlPosition})
	{
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = std::min(mins[axis], (*pPoint)[axis]);
			maxs[axis] = std::max(maxs[axis], (*pPoint)[axis]);
		}
	}
	// The points are compared as world positions and only then made relative to the origin: with
	// the origin at x 10, the control point at 30 and the target at 50, x runs from 0 to 40.
	mins -= origin;
	maxs -= origin;
}
