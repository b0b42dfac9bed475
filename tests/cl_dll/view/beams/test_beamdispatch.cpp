// The beam manager's drawing of one record by its kind: the unknown kind's
// warning, lasers seen only when looked along from near their line, haloed
// point beams, following beams and their trail nodes, and a beam entity
// drawn through a record of its own.
#include "beamdrawfixture.h"

#include "cl_dll/view/c_beam.h"
#include "cl_dll/view/viewrenderbeams.h"
#include "ostrum0/dbg.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace beamdrawtest;

class BeamDispatchTest : public BeamDrawTest
{
protected:
	// A white, fully bright record of the kind from start to end.
	static void Describe(Beam_t &beam, int nType, const Vector &start, const Vector &end, float flWidth = 2.0f)
	{
		beam.m_nType = nType;
		beam.m_nModelIndex = kSpriteModel;
		beam.m_nHaloIndex = 0;
		beam.m_vecAttachment[0] = start;
		beam.m_vecAttachment[1] = end;
		beam.m_vecDelta = end - start;
		beam.m_flWidth = beam.m_flEndWidth = flWidth;
		beam.m_flRed = beam.m_flGreen = beam.m_flBlue = 255.0f;
		beam.m_flBrightness = 255.0f;
		beam.m_nSegments = 4;
		beam.m_nFrameCount = 1;
		beam.m_flDie = 100.0f;
	}
	static int RedOfVertex(const DrawnMesh_t &mesh, int i)
	{
		return static_cast<int>((mesh.m_Colours[static_cast<size_t>(i)] >> 16) & 0xFF);
	}
};

TEST_F(BeamDispatchTest, UnknownKindIsReportedAndNotDrawn)
{
	const int nDeveloper = GetDeveloperLevel();
	SetDeveloperLevel(1);
	for (int nType : {1, 10, -3})
	{
		SCOPED_TRACE(nType);
		Beam_t beam;
		Describe(beam, nType, Vector(100, 0, 0), Vector(100, 100, 0));
		testsupport::CSpewCapture spew;
		ViewRenderBeams().DrawBeam(&beam);
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "CViewRenderBeams::DrawBeam:  Unknown beam type " +
														 std::to_string(nType) + "\n"),
				  1)
			<< spew.Text();
		EXPECT_TRUE(Drawn().empty());
	}
	SetDeveloperLevel(nDeveloper);
	Beam_t points;
	Describe(points, BEAMKIND_POINTS, Vector(100, 0, 0), Vector(100, 100, 0));
	ViewRenderBeams().DrawBeam(&points);
	EXPECT_EQ(OnlyMeshVertices(), 8);
}

TEST_F(BeamDispatchTest, ShortBeamsAndBeamsWithoutModelsAreNotDrawn)
{
	Beam_t shortBeam;
	Describe(shortBeam, BEAMKIND_POINTS, Vector(100, 0, 0), Vector(100, 0.05f, 0));
	ViewRenderBeams().DrawBeam(&shortBeam);
	Beam_t noModel;
	Describe(noModel, BEAMKIND_POINTS, Vector(100, 0, 0), Vector(100, 100, 0));
	noModel.m_nModelIndex = 99;
	ViewRenderBeams().DrawBeam(&noModel);
	EXPECT_TRUE(Drawn().empty());
	Beam_t gone;
	Describe(gone, BEAMKIND_POINTS, Vector(100, 0, 0), Vector(100, 100, 0));
	gone.m_nModelIndex = -1;
	ViewRenderBeams().DrawBeam(&gone);
	EXPECT_TRUE(Drawn().empty());
	EXPECT_FLOAT_EQ(gone.m_flDie, m_Globals.m_flCurTime) << "a beam whose model is gone dies now";
}

TEST_F(BeamDispatchTest, LaserShowsOnlyLookedAlongFromNearItsLine)
{
	struct Case
	{
		const char *m_pszName;
		Vector m_vecStart;
		Vector m_vecEnd;
		// The red of the strip, or -1 for nothing drawn.
		int m_nRed;
	};
	// The eye is at the origin looking along +x.
	const float u = 1.0f - 30.0f / 64.0f;
	const Case cases[] = {
		{"toward the eye", Vector(300, 0, 0), Vector(100, 0, 0), 255},
		{"30 units off", Vector(300, 0, 30), Vector(100, 0, 30), 255},
		{"60 units off", Vector(300, 0, 60), Vector(100, 0, 60), static_cast<int>(std::lround(255.0f * u * u * u))},
		{"from behind", Vector(100, 0, 0), Vector(300, 0, 0), -1},
		{"94 units off", Vector(300, 0, 94), Vector(100, 0, 94), -1},
		{"across the view", Vector(100, -50, 0), Vector(100, 50, 0), -1},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_Context.m_Drawn.clear();
		Beam_t beam;
		Describe(beam, BEAMKIND_LASER, c.m_vecStart, c.m_vecEnd);
		ViewRenderBeams().DrawBeam(&beam);
		if (c.m_nRed < 0)
		{
			EXPECT_TRUE(Drawn().empty());
			continue;
		}
		ASSERT_EQ(Drawn().size(), 1u);
		EXPECT_NEAR(RedOfVertex(Drawn()[0], 0), c.m_nRed, 1);
	}
}

TEST_F(BeamDispatchTest, HaloedPointBeamHaloNeedsTheEyeAheadAndDimsNearTheLine)
{
	struct Case
	{
		const char *m_pszName;
		Vector m_vecStart;
		Vector m_vecEnd;
		float m_flWidth;
		size_t m_nMeshes;
		int m_nStripRed;
	};
	const Case cases[] = {
		// The beam runs away from the eye's side: dot 0 at its start.
		{"seen from its side", Vector(100, 0, 0), Vector(100, 100, 0), 2.0f, 1, 255},
		{"start toward the eye", Vector(100, -50, 0), Vector(100, 50, 0), 2.0f, 2, 255},
		// 100 units from the line, within one width of 150.
		{"eye within a width", Vector(100, 0, 0), Vector(100, 100, 0), 150.0f, 1, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_Context.m_Drawn.clear();
		Beam_t beam;
		Describe(beam, BEAMKIND_POINTS, c.m_vecStart, c.m_vecEnd, c.m_flWidth);
		beam.m_nHaloIndex = kSpriteModel;
		beam.m_flHaloScale = 4.0f;
		ViewRenderBeams().DrawBeam(&beam);
		ASSERT_EQ(Drawn().size(), c.m_nMeshes);
		// Without the segmented flag: two segments at the start width.
		EXPECT_EQ(Drawn()[0].m_Vertices.size(), 4u);
		EXPECT_EQ(RedOfVertex(Drawn()[0], 0), c.m_nStripRed);
	}
}

TEST_F(BeamDispatchTest, FollowBeamAddsTrailNodesOnly32UnitsApart)
{
	ViewRenderBeams().Init();
	const int nFree = ViewRenderBeams().FreeTrailNodeCount();
	Beam_t beam;
	Describe(beam, BEAMKIND_FOLLOW, Vector(100, 0, 0), Vector(0, 0, 0));
	beam.m_nFlags = BEAMFLAG_START_ENTITY;
	beam.m_flAmplitude = 2.0f;
	struct Step
	{
		float m_flY;
		int m_nNodes;
		int m_nVertices;
	};
	const Step steps[] = {
		// The first node alone draws nothing.
		{0.0f, 1, 0},
		// Standing still adds none.
		{0.0f, 1, 0},
		// Closer than 32: the trail runs from the start to the node.
		{20.0f, 1, 4},
		{40.0f, 2, 8},
		{40.0f, 2, 8},
	};
	for (const Step &step : steps)
	{
		SCOPED_TRACE(step.m_flY);
		m_Context.m_Drawn.clear();
		beam.m_vecAttachment[0] = Vector(100, step.m_flY, 0);
		beam.m_vecDelta = beam.m_vecAttachment[1] - beam.m_vecAttachment[0];
		ViewRenderBeams().DrawBeam(&beam);
		EXPECT_EQ(nFree - ViewRenderBeams().FreeTrailNodeCount(), step.m_nNodes);
		EXPECT_EQ(step.m_nVertices == 0 ? -1 : OnlyMeshVertices(), step.m_nVertices == 0 ? -1 : step.m_nVertices);
		EXPECT_EQ(Drawn().empty(), step.m_nVertices == 0);
	}
	EXPECT_FLOAT_EQ(beam.m_flDie, m_Globals.m_flCurTime + 2.0f);
	// Past the nodes' life they go back to the manager and nothing is drawn.
	m_Globals.m_flCurTime += 3.0f;
	m_Context.m_Drawn.clear();
	ViewRenderBeams().DrawBeam(&beam);
	EXPECT_EQ(ViewRenderBeams().FreeTrailNodeCount(), nFree - 1) << "one new node where the start is now";
	EXPECT_TRUE(Drawn().empty());
	ViewRenderBeams().Shutdown();
}

TEST_F(BeamDispatchTest, EntityBeamIsDrawnWithoutAPoolRecord)
{
	ViewRenderBeams().Init();
	C_Beam *pEntity = Networked<C_Beam>(5);
	pEntity->SetModelIndex(kSpriteModel);
	pEntity->SetAbsOrigin(Vector(100, 0, 0));
	pEntity->m_vecEndPos = Vector(100, 100, 0);
	pEntity->m_nBeamType = ENTBEAM_POINTS;
	pEntity->m_fWidth = pEntity->m_fEndWidth = 2.0f;
	pEntity->m_clrRender.SetColor(255, 0, 0, 255);
	const int nActive = ViewRenderBeams().ActiveBeamCount();
	ViewRenderBeams().DrawEntityBeam(pEntity);
	EXPECT_EQ(ViewRenderBeams().ActiveBeamCount(), nActive);
	ASSERT_EQ(Drawn().size(), 1u);
	EXPECT_EQ(Drawn()[0].m_Colours[0] & 0x00FFFFFFu, 0x00FF0000u);
	EXPECT_NEAR(SegmentCentre(Drawn()[0], 0).DistTo(Vector(100, 0, 0)), 0.0f, 1e-3f);
	pEntity->Release();
	ViewRenderBeams().Shutdown();
}
} // namespace
