// The trace-line tester draws what its trace did: always the segment from its
// origin to where the trace ended in white; a green box round that end when
// something stopped it; a red box round its origin when it started in a solid
// and left it, but not when it never left.
#include "../../recvtables/clientclasslookup.h"
#include "../../recvtables/recvproplookup.h"
#include "../../view/glowrenderfixture.h"

#include "cl_dll/clienteffects/entities/c_testtraceline.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/ienginetraceclient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace testtracelinetest
{
using glowrendertest::DrawnMesh_t;

constexpr uint32_t TESTER_WHITE = 0xFFFFFFFFu;
constexpr uint32_t TESTER_GREEN = 0xFF00FF00u;
constexpr uint32_t TESTER_RED = 0xFFFF0000u;

// Every trace ends as the test says: at that fraction of the ray, starting in
// a solid or not, leaving it at that fraction. It keeps the last ray and mask.
class CTesterTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int mask, ITraceFilter *, traceresult_t *pTrace) override
	{
		m_Ray = ray;
		m_nMask = mask;
		*pTrace = traceresult_t();
		pTrace->m_flFraction = m_flFraction;
		pTrace->m_bAllSolid = m_bAllSolid;
		pTrace->m_bStartSolid = m_bAllSolid || m_flFractionLeftSolid > 0.0f;
		pTrace->m_flFractionLeftSolid = m_flFractionLeftSolid;
		pTrace->m_vecStartPos = ray.m_vecStart;
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	float m_flFraction = 1.0f;
	bool m_bAllSolid = false;
	float m_flFractionLeftSolid = 0.0f;
	raydesc_t m_Ray;
	unsigned int m_nMask = 0;
};

class TestTracelineTest : public glowrendertest::GlowRenderTest
{
protected:
	void SetUp() override
	{
		GlowRenderTest::SetUp();
		g_pEngineTrace = &m_Trace;
	}

	// A tester at the origin facing the angles, made through its client class.
	C_TestTraceline *Tester(const Vector &origin, const QAngle &angles)
	{
		const ClientClassRegistration *pClass = FindClientClass("CTestTraceline");
		if (!pClass || !pClass->m_pCreateFn)
			return nullptr;
		auto *pTester = static_cast<C_TestTraceline *>(pClass->m_pCreateFn(40, 1));
		pTester->SetAbsOrigin(origin);
		pTester->SetAbsAngles(angles);
		return pTester;
	}

	CTesterTrace m_Trace;
};

// The meshes drawn in the colour, and whether each is a box outline face: four
// corners on the cube of side 10 round the centre.
std::vector<const DrawnMesh_t *> MeshesIn(const std::vector<DrawnMesh_t> &drawn, uint32_t colour)
{
	std::vector<const DrawnMesh_t *> found;
	for (const DrawnMesh_t &mesh : drawn)
	{
		if (!mesh.m_Colours.empty() && mesh.m_Colours.front() == colour)
			found.push_back(&mesh);
	}
	return found;
}

// Six faces of four corners, every corner in the colour and a corner of the
// cube from centre - 5 to centre + 5, and every corner of the cube used.
void ExpectBoxOutline(const std::vector<DrawnMesh_t> &drawn, uint32_t colour, const Vector &centre)
{
	const std::vector<const DrawnMesh_t *> faces = MeshesIn(drawn, colour);
	ASSERT_EQ(faces.size(), 6u);
	int nCornersSeen = 0;
	for (const DrawnMesh_t *pFace : faces)
	{
		EXPECT_EQ(pFace->m_Material, "shadertest/wireframevertexcolor");
		ASSERT_EQ(pFace->m_Vertices.size(), 4u);
		for (size_t i = 0; i < 4; ++i)
		{
			EXPECT_EQ(pFace->m_Colours[i], colour);
			const Vector offset = pFace->m_Vertices[i] - centre;
			int bits = 0;
			for (int axis = 0; axis < 3; ++axis)
			{
				EXPECT_NEAR(std::fabs(offset[axis]), C_TestTraceline::BOX_HALF_SIZE, 0.01f);
				bits |= (offset[axis] > 0.0f ? 1 : 0) << axis;
			}
			nCornersSeen |= 1 << bits;
		}
	}
	EXPECT_EQ(nCornersSeen, 0xFF) << "all eight corners of the cube";
}

struct TraceCase_t
{
	const char *m_pszName;
	float m_flFraction;
	bool m_bAllSolid;
	float m_flFractionLeftSolid;
	bool m_bGreenBox;
	bool m_bRedBox;
};

TEST_F(TestTracelineTest, DrawsTheSegmentAlwaysAndABoxForEachEndTheTraceShows)
{
	const TraceCase_t cases[] = {
		{"open space", 1.0f, false, 0.0f, false, false},
		{"a wall ahead", 0.25f, false, 0.0f, true, false},
		{"inside a wall it leaves, nothing beyond", 1.0f, false, 0.001f, false, true},
		{"inside a wall it leaves, another ahead", 0.5f, false, 0.001f, true, true},
		{"inside a solid it never leaves", 0.0f, true, 1.0f, true, false},
	};
	const Vector origin(10.0f, 20.0f, 30.0f);
	C_TestTraceline *pTester = Tester(origin, QAngle(0.0f, 90.0f, 0.0f));
	ASSERT_NE(pTester, nullptr);
	for (const TraceCase_t &test : cases)
	{
		SCOPED_TRACE(test.m_pszName);
		m_Trace.m_flFraction = test.m_flFraction;
		m_Trace.m_bAllSolid = test.m_bAllSolid;
		m_Trace.m_flFractionLeftSolid = test.m_flFractionLeftSolid;
		m_Context.m_Drawn.clear();
		EXPECT_TRUE(pTester->ShouldDraw());
		EXPECT_EQ(pTester->DrawModel(0), 1);

		EXPECT_EQ(m_Trace.m_nMask, 0x400Bu);
		EXPECT_NEAR(m_Trace.m_Ray.m_vecStart.DistTo(origin), 0.0f, 1e-3f);
		const Vector end = origin + Vector(0.0f, C_TestTraceline::TRACE_REACH, 0.0f) * test.m_flFraction;
		EXPECT_NEAR((m_Trace.m_Ray.m_vecStart + m_Trace.m_Ray.m_vecDelta).DistTo(
						origin + Vector(0.0f, C_TestTraceline::TRACE_REACH, 0.0f)),
					0.0f, 0.1f)
			<< "along the facing, as far as the tester reaches";

		const std::vector<const DrawnMesh_t *> lines = MeshesIn(m_Context.m_Drawn, TESTER_WHITE);
		ASSERT_EQ(lines.size(), 1u);
		ASSERT_EQ(lines[0]->m_Vertices.size(), 2u);
		EXPECT_EQ(lines[0]->m_Material, "shadertest/wireframevertexcolor");
		EXPECT_NEAR(lines[0]->m_Vertices[0].DistTo(origin), 0.0f, 1e-3f);
		EXPECT_NEAR(lines[0]->m_Vertices[1].DistTo(end), 0.0f, 0.1f);
		EXPECT_EQ(lines[0]->m_Colours[1], TESTER_WHITE);

		const size_t nBoxFaces = 6u * (test.m_bGreenBox + test.m_bRedBox);
		EXPECT_EQ(m_Context.m_Drawn.size(), 1u + nBoxFaces);
		if (test.m_bGreenBox)
			ExpectBoxOutline(m_Context.m_Drawn, TESTER_GREEN, end);
		else
			EXPECT_TRUE(MeshesIn(m_Context.m_Drawn, TESTER_GREEN).empty());
		if (test.m_bRedBox)
			ExpectBoxOutline(m_Context.m_Drawn, TESTER_RED, origin);
		else
			EXPECT_TRUE(MeshesIn(m_Context.m_Drawn, TESTER_RED).empty());
	}
}

// The tester's world box holds everything it draws: its segment to where
// the trace stops and the boxes at both ends, however it is turned.
TEST_F(TestTracelineTest, ItsWorldBoxHoldsTheSegmentAndBoxesItDraws)
{
	const Vector origin(10.0f, 20.0f, 30.0f);
	for (const QAngle &angles : {QAngle(0.0f, 90.0f, 0.0f), QAngle(-90.0f, 0.0f, 0.0f), QAngle(30.0f, -135.0f, 45.0f)})
	{
		for (const float flFraction : {1.0f, 0.25f, 0.0f})
		{
			SCOPED_TRACE(testing::Message() << angles.x << " " << angles.y << " " << angles.z << ", fraction "
											<< flFraction);
			C_TestTraceline *pTester = Tester(origin, angles);
			ASSERT_NE(pTester, nullptr);
			m_Trace.m_flFraction = flFraction;
			Vector mins, maxs;
			pTester->GetRenderBoundsWorldspace(mins, maxs);
			m_Context.m_Drawn.clear();
			pTester->DrawModel(0);
			ASSERT_FALSE(m_Context.m_Drawn.empty());
			for (const DrawnMesh_t &mesh : m_Context.m_Drawn)
			{
				for (const Vector &vertex : mesh.m_Vertices)
				{
					for (int axis = 0; axis < 3; ++axis)
					{
						EXPECT_GE(vertex[axis], mins[axis] - 0.01f) << "axis " << axis;
						EXPECT_LE(vertex[axis], maxs[axis] + 0.01f) << "axis " << axis;
					}
				}
			}
			// And no farther than the trace reached, give or take the room for
			// the end boxes turned twice (at most three times their half side).
			const Vector end = m_Trace.m_Ray.m_vecStart + m_Trace.m_Ray.m_vecDelta * flFraction;
			const float flRoom = 3.0f * C_TestTraceline::BOX_HALF_SIZE + 0.1f;
			for (int axis = 0; axis < 3; ++axis)
			{
				EXPECT_GE(mins[axis], std::min(origin[axis], end[axis]) - flRoom) << "axis " << axis;
				EXPECT_LE(maxs[axis], std::max(origin[axis], end[axis]) + flRoom) << "axis " << axis;
			}
			pTester->Release();
		}
	}
}

TEST_F(TestTracelineTest, TheClassPairsWithTheServersTableAndFindsItsMaterialAsOtherTextures)
{
	const ClientClassRegistration *pClass = FindClientClass("CTestTraceline");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_TestTraceline");
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable),
			  (std::vector<std::string>{"m_clrRender", "m_vecOrigin", "m_angRotation[0]", "m_angRotation[1]",
										"m_angRotation[2]", "moveparent"}));
	C_TestTraceline *pTester = Tester(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
	ASSERT_NE(pTester, nullptr);
	EXPECT_STREQ(pTester->GetClientClassName(), "C_TestTraceline");
	EXPECT_EQ(pTester->GetClientClass(), pClass);
	ASSERT_EQ(m_Materials.m_Materials.count("shadertest/wireframevertexcolor"), 1u);
	EXPECT_EQ(m_Materials.m_Materials["shadertest/wireframevertexcolor"]->m_Group, "Other textures");
}
} // namespace testtracelinetest
