// The smoke volume in a world of its own: planes that stop rays from either
// side and solid boxes. Its grid, the cells it fills, the fades walls give
// them, its density ramp, its swaps and how its sprites are drawn.
#include "cl_dll/clienteffects/tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/entities/c_funcsmokevolume.h"
#include "cl_dll/clienteffects/entities/smokevolumedraw.h"
#include "cl_dll/clienteffects/entities/smokevolumelighting.h"
#include "cl_dll/clienteffects/particles/particlefixture.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/recvtable.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/gammatables.h"
#include "qstdlib/random.h"
#include "support/recordingdebugoverlay.h"
#include "support/testsupport.h"
#include "support/visualizetracesconsole.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace funcsmokevolumetest
{
// Points whose dot product with the normal equals m_flDist lie on the plane. A normal of (-1, 0,
// 0) with a distance of -100 is the wall x = 100, with its front toward lower x.
struct WorldPlane
{
	Vector m_vecNormal;
	float m_flDist;
};

struct SolidBox
{
	Vector m_vecMins;
	Vector m_vecMaxs;
};

// Rays stop on the nearest plane they cross, from either side; points inside
// a box are solid.
class CPlaneWorldTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &point) override
	{
		for (const SolidBox &box : m_Solids)
			if (point.x > box.m_vecMins.x && point.x < box.m_vecMaxs.x && point.y > box.m_vecMins.y &&
				point.y < box.m_vecMaxs.y && point.z > box.m_vecMins.z && point.z < box.m_vecMaxs.z)
				return CONTENTS_SOLID;
		return 0;
	}
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		const Vector start = ray.m_vecStart + ray.m_vecStartOffset;
		const Vector end = start + ray.m_vecDelta;
		pTrace->m_vecStartPos = start;
		pTrace->m_flFraction = 1.0f;
		for (const WorldPlane &plane : m_Planes)
		{
			// Signed distances of both ends, with exactly 0 counted as the front. Only ends on
			// different sides get past the check, so the division below never has a zero divisor.
			const float flStart = plane.m_vecNormal.Dot(start) - plane.m_flDist;
			const float flEnd = plane.m_vecNormal.Dot(end) - plane.m_flDist;
			if ((flStart < 0.0f) == (flEnd < 0.0f))
				continue;
			// From 17 in front to 3 behind gives 17 / (17 + 3) = 0.85. For a ray from behind both
			// parts are negative, so the fraction stays positive.
			const float flFraction = flStart / (flStart - flEnd);
			// Keeps the nearest hit. Of two planes at the same fraction the first in m_Planes
			// wins, and a plane met exactly at the ray's end is no hit.
			if (flFraction >= pTrace->m_flFraction)
				continue;
			pTrace->m_flFraction = flFraction;
			// The normal is copied as it stands, even for a ray that came from behind, so a start
			// behind the wall has a negative distance to the plane it hit.
			pTrace->m_Plane.m_vecNormal = plane.m_vecNormal;
			pTrace->m_Plane.m_flDist = plane.m_flDist;
		}
		pTrace->m_vecEndPos = start + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	// Tests fill both lists before they make a volume, because cells are checked for walls and
	// solids during its created update.
	std::vector<WorldPlane> m_Planes;
	std::vector<SolidBox> m_Solids;
};

// Stands in for the engine's "r_visualizetraces" without registering a second one.
ConVar g_SmokeVolumeTraceDrawing("smokevolume_test_visualizetraces", "0", FCVAR_NONE);

// Gives the tests a plane world to trace against, a fixed random seed and a light table that reads
// 255 throughout. TearDown restores the light table and developer level and releases the volumes
// made through Volume or Prepared, so tests must not release those themselves.
class FuncSmokeVolumeTest : public tempentstest::TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		g_pEngineTrace = &m_World;
		RandomSeed(11);
		std::copy(std::begin(LinearToTextureTable), std::end(LinearToTextureTable), m_SavedGamma);
		// Full light reads as this byte.
		std::fill(std::begin(LinearToTextureTable), std::end(LinearToTextureTable), 255);
		m_nSavedDeveloper = GetDeveloperLevel();
		// With the identity, world space is the eye's space: the eye sits at the origin looking
		// down -z, so a sprite at z = -95 is 95 units in front of it.
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
	}
	void TearDown() override
	{
		for (C_FuncSmokeVolume *pVolume : m_Volumes)
			pVolume->Release();
		SetDeveloperLevel(m_nSavedDeveloper);
		std::copy(std::begin(m_SavedGamma), std::end(m_SavedGamma), LinearToTextureTable);
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
		TempEntsTest::TearDown();
	}

	// A volume over the box as the network delivers it, with its first update.
	C_FuncSmokeVolume *Volume(const Vector &mins, const Vector &maxs, float flSpacing, float flDrawWidth = 40.0f,
							  float flDensity = 1.0f)
	{
		// The density goes in before the created update, because the volume starts at that density
		// instead of ramping up to it from 0.
		C_FuncSmokeVolume *pVolume = Prepared(mins, maxs, flSpacing, flDrawWidth);
		pVolume->m_Density = flDensity;
		pVolume->OnDataChanged(DATA_UPDATE_CREATED);
		return pVolume;
	}
	C_FuncSmokeVolume *Prepared(const Vector &mins, const Vector &maxs, float flSpacing, float flDrawWidth)
	{
		auto *pVolume = Networked<C_FuncSmokeVolume>(40 + static_cast<int>(m_Volumes.size()));
		m_Volumes.push_back(pVolume);
		pVolume->CollisionProp()->SetCollisionBounds(mins, maxs);
		pVolume->m_ParticleSpacingDistance = flSpacing;
		pVolume->m_ParticleDrawWidth = flDrawWidth;
		// A speed of one spacing a second makes a swap between neighbours last 0.5 to 1 second.
		pVolume->m_MovementSpeed = flSpacing;
		pVolume->m_DensityRampSpeed = 1.0f;
		pVolume->m_RotationSpeed = 10.0f;
		pVolume->m_Color1 = Color(100, 100, 100, 255);
		pVolume->m_Color2 = Color(100, 100, 100, 255);
		return pVolume;
	}
	// Every sprite of the volume drawn through its own drawing.
	static std::vector<particletest::CRecordingMesh::Vertex_t> Drawn(C_FuncSmokeVolume &volume)
	{
		return particletest::DrawnThroughBinding(volume, volume.GetBinding());
	}
	static const SmokeVolumeParticle *ParticleOf(const C_FuncSmokeVolume &volume, int x, int y, int z)
	{
		// Gives the particle the cell holds now, which changes when a swap ends, or null for a
		// cell in solid.
		const CSmokeVolumeGrid &grid = volume.GetGrid();
		return grid.Cell(grid.CellIndex(x, y, z)).m_pParticle;
	}

	CPlaneWorldTrace m_World;
	std::vector<C_FuncSmokeVolume *> m_Volumes;
	// Must have room for all of LinearToTextureTable, since SetUp copies the whole table here.
	int m_SavedGamma[1024] = {};
	int m_nSavedDeveloper = 0;
};

TEST_F(FuncSmokeVolumeTest, TheNetworkMakesSmokeVolumesOfTheServersTable)
{
	const ClientClassRegistration *pClass = FindClientClass("CFuncSmokeVolume");
	ASSERT_NE(pClass, nullptr);
	const RecvPropTable &table = *pClass->m_pRecvTable;
	EXPECT_STREQ(table.m_pNetTableName, "DT_FuncSmokeVolume");
	const char *const names[] = {"baseclass",			 "m_Color1",		 "m_Color2",	  "m_MaterialName",
								 "m_ParticleDrawWidth", "m_ParticleSpacingDistance", "m_DensityRampSpeed",
								 "m_RotationSpeed",		 "m_MovementSpeed", "m_Density",	  "m_spawnflags",
								 "m_Collision"};
	ASSERT_EQ(table.m_nProps, static_cast<int>(std::size(names)));
	for (int i = 0; i < table.m_nProps; ++i)
		EXPECT_STREQ(table.m_pProps[i].m_pName, names[i]) << i;
	EXPECT_EQ(table.m_pProps[3].m_nStringBufferSize, C_FuncSmokeVolume::MATERIAL_NAME_SIZE);
}

TEST_F(FuncSmokeVolumeTest, EachAxisHoldsItsSizeOverTheSpacingRoundedToTheNearestCell)
{
	struct Case
	{
		float m_flSpacing;
		int m_nCounts[3];
	};
	// At spacing 30 the axes give 8.53, 4.27 and 2.13, which round to 9, 4 and 2; at 100 they give
	// 2.56, 1.28 and 0.64, so 3, 1 and 1.
	const Case cases[] = {{32.0f, {8, 4, 2}}, {30.0f, {9, 4, 2}}, {100.0f, {3, 1, 1}}};
	const Vector mins(-128.0f, 0.0f, 10.0f);
	for (const Case &c : cases)
	{
		C_FuncSmokeVolume *pVolume = Volume(mins, mins + Vector(256.0f, 128.0f, 64.0f), c.m_flSpacing);
		const CSmokeVolumeGrid &grid = pVolume->GetGrid();
		EXPECT_EQ(grid.CountX(), c.m_nCounts[0]) << c.m_flSpacing;
		EXPECT_EQ(grid.CountY(), c.m_nCounts[1]) << c.m_flSpacing;
		EXPECT_EQ(grid.CountZ(), c.m_nCounts[2]) << c.m_flSpacing;
		EXPECT_EQ(pVolume->GetBinding().GetParticleCount(), c.m_nCounts[0] * c.m_nCounts[1] * c.m_nCounts[2]);
		EXPECT_TRUE(pVolume->IsFilled());
		const float h = c.m_flSpacing * 0.5f;
		// 1 % count picks the second layer if there is one and otherwise layer 0, so the index
		// stays inside the grid. Cell i is centred (2i + 1) half spacings in: at spacing 32 the
		// last x cell lies at -128 + 15 * 16 = 112.
		const SmokeVolumeParticle *pLast = ParticleOf(*pVolume, c.m_nCounts[0] - 1, 0, 1 % c.m_nCounts[2]);
		ASSERT_NE(pLast, nullptr);
		EXPECT_EQ(pLast->m_vecPos, mins + Vector(static_cast<float>(2 * c.m_nCounts[0] - 1) * h, h,
												 static_cast<float>(2 * (1 % c.m_nCounts[2]) + 1) * h))
			<< c.m_flSpacing;
	}
}

TEST_F(FuncSmokeVolumeTest, ASpacingOfZeroOrLessOrAGridOverTheLimitFillsNothingAndWarns)
{
	struct Case
	{
		const char *m_pszWhat;
		Vector m_vecSize;
		float m_flSpacing;
	};
	// A NaN fails ordered comparisons, so a check for spacing <= 0 alone would let it through. 257
	// * 256 is 65,792, just over the limit of 65,536, and 1e30 / 1e-3 is far beyond what an int
	// can hold.
	const Case cases[] = {
		{"spacing 0", Vector(256.0f, 128.0f, 64.0f), 0.0f},
		{"spacing -32", Vector(256.0f, 128.0f, 64.0f), -32.0f},
		{"spacing not a number", Vector(256.0f, 128.0f, 64.0f), std::numeric_limits<float>::quiet_NaN()},
		{"65,792 cells", Vector(257.0f, 256.0f, 1.0f), 1.0f},
		{"one axis past every limit", Vector(1e30f, 1.0f, 1.0f), 1e-3f},
	};
	SetDeveloperLevel(1);
	for (const Case &c : cases)
	{
		testsupport::CSpewCapture spew;
		C_FuncSmokeVolume *pVolume = Volume(Vector(0.0f, 0.0f, 0.0f), c.m_vecSize, c.m_flSpacing);
		EXPECT_EQ(pVolume->GetGrid().CellCount(), 0) << c.m_pszWhat;
		EXPECT_EQ(pVolume->GetBinding().GetParticleCount(), 0) << c.m_pszWhat;
		EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), "func_smokevolume"), 1) << c.m_pszWhat;
		pVolume->Update(0.1f);
		EXPECT_TRUE(Drawn(*pVolume).empty()) << c.m_pszWhat;
	}
}

TEST_F(FuncSmokeVolumeTest, TheGridStopsAtItsLimitAndEmptyAxesHoldNoCells)
{
	struct Case
	{
		Vector m_vecSize;
		bool m_bBuilt;
		int m_nCells;
	};
	// 256 * 256 * 1 is exactly the limit. A depth of 1.6 rounds to 2 layers, or 131,072 cells, and
	// is refused. A negative size, or 0.4 rounded to 0, gives an empty grid that still counts as
	// built.
	const Case cases[] = {
		{Vector(256.0f, 256.0f, 1.0f), true, 65536},
		{Vector(256.0f, 256.0f, 1.6f), false, 0},
		{Vector(-64.0f, 32.0f, 32.0f), true, 0},
		{Vector(0.4f, 32.0f, 32.0f), true, 0},
	};
	for (const Case &c : cases)
	{
		CSmokeVolumeGrid grid;
		EXPECT_EQ(grid.Build(c.m_vecSize, 1.0f), c.m_bBuilt) << c.m_vecSize.x << " " << c.m_vecSize.z;
		EXPECT_EQ(grid.CellCount(), c.m_nCells) << c.m_vecSize.x << " " << c.m_vecSize.z;
		EXPECT_GE(grid.CountX(), 0);
	}
}

TEST_F(FuncSmokeVolumeTest, CellsNearAWallFadeWithTheCubeOfTheirDistanceOverTheRadiusAndBehindItVanish)
{
	// A wall at x = 100 facing -x; cells every 10 units from x = 5 (radius 20).
	m_World.m_Planes.push_back({Vector(-1.0f, 0.0f, 0.0f), -100.0f});
	C_FuncSmokeVolume *pVolume = Volume(Vector(0.0f, 0.0f, 0.0f), Vector(120.0f, 10.0f, 10.0f), 10.0f, 40.0f);
	struct Case
	{
		int m_nCell;
		float m_flFade;
	};
	// The radius is half the draw width. Cell 7 at x = 75 is 25 from the wall and keeps 1, cell 8
	// has (15 / 20)^3 = 0.421875 and cell 9 has (5 / 20)^3 = 0.015625.
	const Case cases[] = {{7, 1.0f}, {8, 0.421875f}, {9, 0.015625f}, {10, 0.0f}, {11, 0.0f}};
	// Keeps swaps from starting, as a moving particle's alpha blends the fades of two cells.
	pVolume->m_MovementSpeed = 0.0f;
	pVolume->Update(0.1f);
	for (const Case &c : cases)
	{
		const SmokeVolumeCell &cell = pVolume->GetGrid().Cell(c.m_nCell);
		EXPECT_FLOAT_EQ(cell.m_flFade, c.m_flFade) << "cell at x " << c.m_nCell * 10 + 5;
		ASSERT_NE(cell.m_pParticle, nullptr);
		EXPECT_FLOAT_EQ(cell.m_pParticle->m_flAlpha, c.m_flFade) << "an idle cell shows its fade";
	}
}

TEST_F(FuncSmokeVolumeTest, AWallFactorIsNeverMoreThanOneNorANumberThatIsNot)
{
	struct Case
	{
		float m_flDistance;
		float m_flRadius;
		float m_flFactor;
	};
	// Plain division would give NaN for 0 over 0 and a negative cube for 3 over -2. In the cases
	// without a positive radius the sign of the distance alone decides between 0 and 1.
	const Case cases[] = {{5.0f, 20.0f, 0.015625f}, {-5.0f, 20.0f, 0.0f}, {20.0f, 20.0f, 1.0f},
						  {0.0f, 0.0f, 1.0f},		 {-1.0f, 0.0f, 0.0f}, {3.0f, -2.0f, 1.0f}};
	for (const Case &c : cases)
		EXPECT_FLOAT_EQ(SmokeWallFadeFactor(c.m_flDistance, c.m_flRadius), c.m_flFactor)
			<< c.m_flDistance << " over " << c.m_flRadius;
}

TEST_F(FuncSmokeVolumeTest, CellsInSolidHoldNoParticleAndAnIsolatedCellStaysIdle)
{
	// A 3 x 3 x 1 grid, solid but for its middle cell.
	m_World.m_Solids.push_back({Vector(-1.0f, -1.0f, -1.0f), Vector(31.0f, 10.0f, 11.0f)});
	m_World.m_Solids.push_back({Vector(-1.0f, 20.0f, -1.0f), Vector(31.0f, 31.0f, 11.0f)});
	m_World.m_Solids.push_back({Vector(-1.0f, -1.0f, -1.0f), Vector(10.0f, 31.0f, 11.0f)});
	m_World.m_Solids.push_back({Vector(20.0f, -1.0f, -1.0f), Vector(31.0f, 31.0f, 11.0f)});
	// Only the middle cell's centre, (15, 15, 5), is outside all four boxes.
	C_FuncSmokeVolume *pVolume = Volume(Vector(0.0f, 0.0f, 0.0f), Vector(30.0f, 30.0f, 10.0f), 10.0f);
	EXPECT_EQ(pVolume->GetBinding().GetParticleCount(), 1);
	const CSmokeVolumeGrid &grid = pVolume->GetGrid();
	for (int i = 0; i < grid.CellCount(); ++i)
		EXPECT_EQ(grid.Cell(i).m_pParticle != nullptr, i == grid.CellIndex(1, 1, 0)) << i;
	const SmokeVolumeCell &middle = grid.Cell(grid.CellIndex(1, 1, 0));
	for (int frame = 0; frame < 50; ++frame)
		pVolume->Update(0.1f);
	EXPECT_EQ(middle.m_iPartner, -1);
	EXPECT_EQ(middle.m_pParticle->m_vecPos, Vector(15.0f, 15.0f, 5.0f));
}

TEST_F(FuncSmokeVolumeTest, TwoCellsTradeTheirParticlesAlongAnEasedPath)
{
	m_World.m_Planes.push_back({Vector(-1.0f, 0.0f, 0.0f), -22.0f});
	// Two cells 10 apart, 17 and 7 units from the wall; a swap takes 0.5..1 s.
	C_FuncSmokeVolume *pVolume = Volume(Vector(0.0f, 0.0f, 0.0f), Vector(20.0f, 10.0f, 10.0f), 10.0f);
	const CSmokeVolumeGrid &grid = pVolume->GetGrid();
	// These references follow the cells, while pFirst and pSecond follow the particles. Together
	// they show at the end that the cells exchanged their pointers.
	const SmokeVolumeCell &first = grid.Cell(0);
	const SmokeVolumeCell &second = grid.Cell(1);
	EXPECT_NEAR(first.m_flFade, 0.614125f, 1e-6f);
	EXPECT_NEAR(second.m_flFade, 0.042875f, 1e-6f);
	SmokeVolumeParticle *pFirst = first.m_pParticle;
	SmokeVolumeParticle *pSecond = second.m_pParticle;
	pVolume->Update(0.0f);
	ASSERT_EQ(first.m_iPartner, 1);
	ASSERT_EQ(second.m_iPartner, 0);
	const float flDuration = first.m_flSwapDuration;
	EXPECT_GE(flDuration, 0.5f);
	EXPECT_LE(flDuration, 1.0f);
	EXPECT_FLOAT_EQ(second.m_flSwapDuration, flDuration);

	pVolume->Update(flDuration * 0.25f);
	// A quarter of the way in time is (1 - cos 45 degrees) / 2 of the way in place.
	const float s = (1.0f - std::cos(3.14159265f * 0.25f)) * 0.5f;
	EXPECT_NEAR(pFirst->m_vecPos.x, 5.0f + 10.0f * s, 1e-4f);
	EXPECT_NEAR(pSecond->m_vecPos.x, 15.0f - 10.0f * s, 1e-4f);
	// Alpha uses the same eased share as the position, going from the fade of the particle's own
	// cell to that of its partner.
	EXPECT_NEAR(pFirst->m_flAlpha, first.m_flFade + (second.m_flFade - first.m_flFade) * s, 1e-5f);
	EXPECT_NEAR(pSecond->m_flAlpha, second.m_flFade + (first.m_flFade - second.m_flFade) * s, 1e-5f);

	// This brings the time to 1.25 durations, so the swap ends here. The surplus quarter isn't
	// carried into the next swap, which leaves both particles exactly on cell centres.
	pVolume->Update(flDuration);
	// The second cell, idle again, pairs with the first at once.
	EXPECT_EQ(second.m_iPartner, 0);
	EXPECT_FLOAT_EQ(first.m_flSwapTime, 0.0f);
	EXPECT_EQ(first.m_pParticle, pSecond);
	EXPECT_EQ(second.m_pParticle, pFirst);
	EXPECT_EQ(pFirst->m_vecPos, Vector(15.0f, 5.0f, 5.0f));
	EXPECT_EQ(pSecond->m_vecPos, Vector(5.0f, 5.0f, 5.0f));
}

TEST_F(FuncSmokeVolumeTest, AMovementSpeedOfZeroOrLessKeepsTheSmokeStill)
{
	for (const float flSpeed : {0.0f, -10.0f})
	{
		// The world is open, so each cell has neighbours to swap with and only the speed can hold
		// the smoke still.
		C_FuncSmokeVolume *pVolume = Volume(Vector(0.0f, 0.0f, 0.0f), Vector(30.0f, 30.0f, 10.0f), 10.0f);
		pVolume->m_MovementSpeed = flSpeed;
		for (int frame = 0; frame < 20; ++frame)
			pVolume->Update(0.1f);
		const CSmokeVolumeGrid &grid = pVolume->GetGrid();
		for (int i = 0; i < grid.CellCount(); ++i)
		{
			EXPECT_EQ(grid.Cell(i).m_iPartner, -1) << flSpeed;
			int x;
			int y;
			int z;
			grid.CellCoordinates(i, x, y, z);
			EXPECT_EQ(grid.Cell(i).m_pParticle->m_vecPos,
					  CSmokeVolumeGrid::CellCentre(Vector(0.0f, 0.0f, 0.0f), 5.0f, x, y, z))
				<< flSpeed;
		}
	}
}

TEST_F(FuncSmokeVolumeTest, ADensityOfZeroDrawsAndMovesNothingAndTheRampReachesTheTarget)
{
	// Lying 95 units in front of the eye, past the range where sprites fade, the volume can stay
	// undrawn only because of its density.
	C_FuncSmokeVolume *pVolume = Volume(Vector(0.0f, 0.0f, -100.0f), Vector(30.0f, 30.0f, -90.0f), 10.0f, 40.0f, 0.0f);
	pVolume->m_RotationSpeed = 90.0f;
	for (int frame = 0; frame < 10; ++frame)
		pVolume->Update(0.1f);
	const CSmokeVolumeGrid &grid = pVolume->GetGrid();
	for (int i = 0; i < grid.CellCount(); ++i)
		EXPECT_EQ(grid.Cell(i).m_iPartner, -1) << "no swap starts at density 0";
	EXPECT_TRUE(Drawn(*pVolume).empty());

	pVolume->m_Density = 1.0f;
	pVolume->m_DensityRampSpeed = 0.5f;
	struct Step
	{
		float m_flSeconds;
		float m_flDensity;
	};
	// At 0.5 a second, one second gives 0.5 and each half second adds 0.25. The last step shows
	// that the density stays at the target.
	const Step steps[] = {{1.0f, 0.5f}, {0.5f, 0.75f}, {0.5f, 1.0f}, {1.0f, 1.0f}};
	for (const Step &step : steps)
	{
		pVolume->Update(step.m_flSeconds);
		EXPECT_FLOAT_EQ(pVolume->GetCurrentDensity(), step.m_flDensity);
	}
	EXPECT_EQ(Drawn(*pVolume).size(), 9u * 4u);
	pVolume->m_Density = 0.25f;
	pVolume->Update(1.0f);
	EXPECT_FLOAT_EQ(pVolume->GetCurrentDensity(), 0.5f) << "down at the same speed";
	pVolume->Update(1.0f);
	EXPECT_FLOAT_EQ(pVolume->GetCurrentDensity(), 0.25f) << "not past the target";
}

TEST_F(FuncSmokeVolumeTest, ARampSpeedOfZeroOrLessHoldsTheDensity)
{
	for (const float flRampSpeed : {0.0f, -0.5f})
	{
		C_FuncSmokeVolume *pVolume = Volume(Vector(0.0f, 0.0f, 0.0f), Vector(10.0f, 10.0f, 10.0f), 10.0f, 40.0f, 0.5f);
		// Both directions are tried because a negative speed used as a plain step would carry the
		// density away from its target.
		pVolume->m_DensityRampSpeed = flRampSpeed;
		for (const float flTarget : {1.0f, 0.0f})
		{
			pVolume->m_Density = flTarget;
			pVolume->Update(2.0f);
			EXPECT_FLOAT_EQ(pVolume->GetCurrentDensity(), 0.5f) << flRampSpeed << " toward " << flTarget;
		}
	}
}

TEST_F(FuncSmokeVolumeTest, SpritesFadeOutBetweenThirtyAndTenUnitsFromTheEye)
{
	struct Case
	{
		float m_flDepth;
		int m_nAlpha;
	};
	// Alpha is (depth - 10) / 20 of full, so 15 units give 0.25 * 255, about 64. A value of -1
	// marks depths at which no sprite is drawn at all.
	const Case cases[] = {{40.0f, 255}, {30.0f, 255}, {20.0f, 128}, {15.0f, 64}, {10.0f, -1}, {5.0f, -1}};
	C_FuncSmokeVolume *pVolume = Volume(Vector(0.0f, 0.0f, 0.0f), Vector(10.0f, 10.0f, 10.0f), 10.0f);
	pVolume->Update(0.0f);
	for (const Case &c : cases)
	{
		// The eye looks down -z from depth units above the particle at z = 5.
		g_ParticleMgr.GetEffectMatrix()[2][3] = -5.0f - c.m_flDepth;
		const std::vector<particletest::CRecordingMesh::Vertex_t> drawn = Drawn(*pVolume);
		if (c.m_nAlpha < 0)
		{
			EXPECT_TRUE(drawn.empty()) << c.m_flDepth;
			continue;
		}
		ASSERT_EQ(drawn.size(), 4u) << c.m_flDepth;
		EXPECT_NEAR(static_cast<int>(drawn[0].m_nColour >> 24), c.m_nAlpha, 1) << c.m_flDepth;
	}
}

TEST_F(FuncSmokeVolumeTest, TheCellsLightDarkensTheSmokeOrWithTheFlagBrightensItToFull)
{
	// Full light reads as 128 (about half).
	std::fill(std::begin(LinearToTextureTable), std::end(LinearToTextureTable), 128);
	struct Case
	{
		int m_nSpawnFlags;
		unsigned char m_ucColour;
		int m_nDrawn;
	};
	// 100 / 255 times or plus 128 / 255; 200 / 255 plus 128 / 255 passes 1.
	const Case cases[] = {{0, 100, 50}, {C_FuncSmokeVolume::SF_SMOKE_ADD_LIGHT, 100, 228},
						  {C_FuncSmokeVolume::SF_SMOKE_ADD_LIGHT, 200, 255}, {0, 200, 100}};
	g_ParticleMgr.GetEffectMatrix()[2][3] = -100.0f;
	for (const Case &c : cases)
	{
		// Prepared is used instead of Volume so that the flags and colours are in place when the
		// created update runs.
		C_FuncSmokeVolume *pVolume = Prepared(Vector(0.0f, 0.0f, 0.0f), Vector(10.0f, 10.0f, 10.0f), 10.0f, 40.0f);
		pVolume->m_spawnflags = c.m_nSpawnFlags;
		pVolume->m_Color1 = pVolume->m_Color2 = Color(c.m_ucColour, c.m_ucColour, c.m_ucColour, 255);
		pVolume->m_Density = 1.0f;
		pVolume->OnDataChanged(DATA_UPDATE_CREATED);
		pVolume->Update(0.0f);
		const std::vector<particletest::CRecordingMesh::Vertex_t> drawn = Drawn(*pVolume);
		ASSERT_EQ(drawn.size(), 4u);
		EXPECT_NEAR(static_cast<int>(drawn[0].m_nColour & 0xFF), c.m_nDrawn, 1)
			<< "flags " << c.m_nSpawnFlags << " colour " << static_cast<int>(c.m_ucColour);
	}
}

TEST_F(FuncSmokeVolumeTest, TheColourMixLiesBetweenTheLowAndTheHighColour)
{
	// Without the additive flag light multiplies the colour, so 255 on each channel leaves the mix
	// as it is.
	const unsigned char noLight[3] = {255, 255, 255};
	const Vector low(0.0f, 0.2f, 1.0f);
	const Vector high(1.0f, 0.2f, 0.0f);
	const Vector start = SmokeVolumeParticleColour(low, high, 0, noLight, false);
	const Vector end = SmokeVolumeParticleColour(low, high, 255, noLight, false);
	EXPECT_FLOAT_EQ(start.x, 0.0f);
	EXPECT_FLOAT_EQ(start.z, 1.0f);
	EXPECT_NEAR(end.x, 0.99960798f, 1e-6f) << "a shade short of the high colour";
	EXPECT_FLOAT_EQ(end.y, 0.2f);
}

TEST_F(FuncSmokeVolumeTest, TheEffectsBoxIsTheEntitysGrownByTheRadiusAndFollowsOnlyRealMoves)
{
	C_FuncSmokeVolume *pVolume = Volume(Vector(-64.0f, -32.0f, 0.0f), Vector(64.0f, 32.0f, 64.0f), 32.0f, 40.0f);
	struct Step
	{
		Vector m_vecOrigin;
		Vector m_vecMins;
	};
	// The radius of 20 moves the mins from (-64, -32, 0) to (-84, -52, -20) and adds 40 to each
	// side's length. The move of 0.05 is too small to shift the box, while the one to 10 shifts it
	// in full.
	const Step steps[] = {
		{Vector(0.0f, 0.0f, 0.0f), Vector(-84.0f, -52.0f, -20.0f)},
		{Vector(0.05f, 0.0f, 0.0f), Vector(-84.0f, -52.0f, -20.0f)},
		{Vector(10.0f, 0.0f, 0.0f), Vector(-74.0f, -52.0f, -20.0f)},
	};
	for (const Step &step : steps)
	{
		pVolume->SetLocalOrigin(step.m_vecOrigin);
		pVolume->Update(0.1f);
		Vector mins;
		Vector maxs;
		pVolume->GetBinding().GetBounds(mins, maxs);
		EXPECT_EQ(mins, step.m_vecMins) << step.m_vecOrigin.x;
		EXPECT_EQ(maxs, step.m_vecMins + Vector(168.0f, 104.0f, 104.0f)) << step.m_vecOrigin.x;
	}
	EXPECT_FALSE(pVolume->GetBinding().HasFlag(CParticleEffectBinding::FLAGS_AUTOMATIC_BOUNDS));
}

TEST_F(FuncSmokeVolumeTest, ShownTracesDrawSixRedRaysForEveryOpenCell)
{
	CRecordingDebugOverlay overlay;
	CVisualizeTracesConsole console(g_SmokeVolumeTraceDrawing);
	IQDebugOverlay *pOldOverlay = g_pDebugOverlay;
	IQEngineCvar *pOldCvar = g_pCVar;
	g_pDebugOverlay = &overlay;
	g_pCVar = &console;
	Volume(Vector(0.0f, 0.0f, 0.0f), Vector(20.0f, 10.0f, 10.0f), 10.0f);
	// A failed ASSERT would return here and leave the global pointers on the local overlay and
	// console, so this check is an EXPECT.
	EXPECT_TRUE(overlay.m_LineColours.empty()) << "nothing drawn while the variable is 0";
	g_SmokeVolumeTraceDrawing.SetValue(1);
	// Two open cells with six rays each make the 12 lines expected below. The first volume adds
	// none, as it was filled while the variable was 0.
	Volume(Vector(0.0f, 0.0f, 0.0f), Vector(20.0f, 10.0f, 10.0f), 10.0f);
	g_SmokeVolumeTraceDrawing.SetValue(0);
	g_pDebugOverlay = pOldOverlay;
	g_pCVar = pOldCvar;
	const std::array<int, 3> red{255, 0, 0};
	EXPECT_EQ(overlay.m_LineColours, (std::vector<std::array<int, 3>>(12, red)));
}

TEST_F(FuncSmokeVolumeTest, AVolumeTheManagerLetsGoOfTouchesNoCell)
{
	C_FuncSmokeVolume *pVolume = Volume(Vector(0.0f, 0.0f, 0.0f), Vector(30.0f, 30.0f, 10.0f), 10.0f);
	ASSERT_TRUE(g_ParticleMgr.HasEffect(&pVolume->GetBinding()));
	// Removal makes the volume drop its grid, but the entity lives on until TearDown, so a later
	// update must cope with having no cells.
	g_ParticleMgr.RemoveEffect(&pVolume->GetBinding());
	EXPECT_EQ(pVolume->GetGrid().CountX(), 0);
	EXPECT_EQ(pVolume->GetGrid().CellCount(), 0);
	pVolume->Update(0.1f);
}
} // namespace funcsmokevolumetest
