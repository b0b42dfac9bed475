/*
 * Shows what a line trace does by running one from the entity and drawing the outcome with simple
 * line meshes. DrawModel and GetRenderBounds each run the same trace through TesterTrace, so the
 * bounds fit what is drawn at that moment and nothing is stored between frames. The drawing
 * helpers fetch the shared dynamic mesh anew for the segment and for every box face, and draw
 * nothing when the renderer or the material is absent.
 */
#include "cl_dll/clienteffects/entities/c_testtraceline.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/recvtables/recvproxies.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>

// The table does not derive from the base entity's, so the colour, origin, angles and parent the
// tester needs are listed here. The angles arrive as three separate floats, written one after the
// other into m_angNetworkAngles.
RECEIVE_TABLE_BEGIN(DT_TestTraceline)
	MakeRecvPropInt("m_clrRender", static_cast<int>(offsetof(C_TestTraceline, m_clrRender)), 4, 0,
					RecvProxy_IntToColor32),
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TestTraceline, m_vecNetworkOrigin))),
	MakeRecvPropFloat("m_angRotation[0]", static_cast<int>(offsetof(C_TestTraceline, m_angNetworkAngles))),
	MakeRecvPropFloat("m_angRotation[1]",
					  static_cast<int>(offsetof(C_TestTraceline, m_angNetworkAngles) + sizeof(float))),
	MakeRecvPropFloat("m_angRotation[2]",
					  static_cast<int>(offsetof(C_TestTraceline, m_angNetworkAngles) + 2 * sizeof(float))),
	MakeRecvPropEHandle("moveparent", static_cast<int>(offsetof(C_TestTraceline, m_hNetworkMoveParent)),
						RecvProxy_IntToMoveParent),
RECEIVE_TABLE_END(DT_TestTraceline);

CLIENT_NETCLASS_REGISTER(C_TestTraceline, DT_TestTraceline, CTestTraceline)

namespace
{
constexpr const char *TESTER_MATERIAL = "shadertest/wireframevertexcolor";

// The tester's trace from its origin along its facing.
traceresult_t TesterTrace(const Vector &start, const QAngle &angles)
{
	Vector forward;
	AnglesToVectors(angles, &forward, nullptr, nullptr);
	CClientTraceFilterSimple filter(nullptr, 0);
	traceresult_t trace;
	ClientTraceLine(start, start + forward * C_TestTraceline::TRACE_REACH, C_TestTraceline::TRACE_MASK, &filter,
					trace);
	return trace;
}

// The shared dynamic mesh with the material bound; null without a renderer.
IQMesh *TesterMesh(IQMaterial *pMaterial)
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	return pContext && pMaterial ? pContext->GetDynamicMesh(true, pMaterial) : nullptr;
}

void DrawTraceSegment(IQMaterial *pMaterial, const Vector &start, const Vector &end)
{
	IQMesh *pMesh = TesterMesh(pMaterial);
	if (!pMesh)
		return;
	CMeshBuilder mesh;
	mesh.Begin(pMesh, MESH_PRIMITIVE_LINES, 1);
	for (const Vector *pPoint : {&start, &end})
	{
		mesh.Position3fv(pPoint->Base());
		// Opaque white has the same value in all four bytes, so the packing order does not matter.
		mesh.ColorPacked(0xFFFFFFFFu);
		mesh.AdvanceVertex();
	}
	mesh.End();
}

// The four corners of the face of the box on the axis, at its low or high side,
// in order round the face.
void BoxFaceCorners(const Vector &mins, const Vector &maxs, int nAxis, bool bHigh, Vector (&corners)[4])
{
	// The two axes that span the face, wrapping round: for axis 2 they are 0 and 1.
	const int u = (nAxis + 1) % 3;
	const int v = (nAxis + 2) % 3;
	// Read together, the two tables go low-low, high-low, high-high, low-high. Neighbours differ
	// on one axis, so the line loop follows the edges and does not cross the face.
	constexpr bool CORNER_U_HIGH[4] = {false, true, true, false};
	constexpr bool CORNER_V_HIGH[4] = {false, false, true, true};
	for (int i = 0; i < 4; ++i)
	{
		corners[i][nAxis] = bHigh ? maxs[nAxis] : mins[nAxis];
		corners[i][u] = CORNER_U_HIGH[i] ? maxs[u] : mins[u];
		corners[i][v] = CORNER_V_HIGH[i] ? maxs[v] : mins[v];
	}
}

// The cube round the point, each face a closed outline in the colour.
void DrawBoxOutline(IQMaterial *pMaterial, const Vector &point, uint8_t r, uint8_t g, uint8_t b)
{
	const Vector half(C_TestTraceline::BOX_HALF_SIZE, C_TestTraceline::BOX_HALF_SIZE,
					  C_TestTraceline::BOX_HALF_SIZE);
	const Vector mins = point - half;
	const Vector maxs = point + half;
	for (int nFace = 0; nFace < 6; ++nFace)
	{
		IQMesh *pMesh = TesterMesh(pMaterial);
		if (!pMesh)
			return;
		Vector corners[4];
		// Faces run in pairs by axis, low side first: face 0 is the low side of x and face 5 the
		// high side of z.
		BoxFaceCorners(mins, maxs, nFace / 2, nFace % 2 == 1, corners);
		CMeshBuilder mesh;
		mesh.Begin(pMesh, MESH_PRIMITIVE_LINE_LOOP, 4);
		for (const Vector &corner : corners)
		{
			mesh.Position3fv(corner.Base());
			mesh.Color4ub(r, g, b, 255);
			mesh.AdvanceVertex();
		}
		mesh.End();
	}
}
} // namespace

C_TestTraceline::C_TestTraceline()
{
	// Without a material system the pointer stays null, and TesterMesh then returns no mesh.
	if (g_pMaterialSystem)
		m_pDrawMaterial = g_pMaterialSystem->FindMaterial(TESTER_MATERIAL, "Other textures", true);
}

int C_TestTraceline::DrawModel(int)
{
	const Vector start = GetAbsOrigin();
	const traceresult_t trace = TesterTrace(start, GetAbsAngles());
	DrawTraceSegment(m_pDrawMaterial, start, trace.m_vecEndPos);
	// A fraction of 1 means the trace ran its whole reach without a hit, so there is no stopping
	// point to mark.
	if (trace.m_flFraction != 1.0f)
		DrawBoxOutline(m_pDrawMaterial, trace.m_vecEndPos, 0, 255, 0);
	// A trace that stays in solid for its whole length has no point where it left, so it gets no
	// red box.
	if (!trace.m_bAllSolid && trace.m_flFractionLeftSolid != 0.0f)
		DrawBoxOutline(m_pDrawMaterial, start, 255, 0, 0);
	return 1;
}

void C_TestTraceline::GetRenderBounds(Vector &mins, Vector &maxs)
{
	const Vector start = GetAbsOrigin();
	const traceresult_t trace = TesterTrace(start, GetAbsAngles());
	// A world-aligned cube turned into the tester's space stays within the
	// cube of sqrt(3) times its half side.
	const float flRoom = BOX_HALF_SIZE * std::numbers::sqrt3_v<float>;
	// The low side needs the room alone, as the segment starts at the entity's own origin.
	mins = Vector(-flRoom, -flRoom, -flRoom);
	// The tester's own +x is its facing, so the traced length goes on x. For a hit 100 units away
	// x runs from about -8.66 to 108.66, and y and z from -8.66 to 8.66.
	maxs = Vector((trace.m_vecEndPos - start).Length() + flRoom, flRoom, flRoom);
}
