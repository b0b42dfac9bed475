// The particle fire over the simulated client's floor (solid below z = 0):
// where its first cell sits, open space without cells, and the corners its
// cells try.
#include "cl_dll/clienteffects/tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/entities/c_particlefire.h"
#include "qstdlib/random.h"

namespace particlefiretest
{
class ParticleFireTest : public tempentstest::TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		MakeWorld();
		RandomSeed(7);
		m_pFire = Networked<C_ParticleFire>(30);
	}
	void TearDown() override
	{
		m_pFire->Release();
		TempEntsTest::TearDown();
	}
	// Started with one cell already burning there, none of its corners tried
	// unless said.
	void StartWithCell(const Vector &position, unsigned char triedCorners = 0)
	{
		m_pFire->OnDataChanged(DATA_UPDATE_CREATED);
		m_pFire->m_Cells[0].m_vecPosition = position;
		m_pFire->m_Cells[0].m_nTriedCorners = triedCorners;
		m_pFire->m_Cells[0].m_flEmitInterval = C_ParticleFire::CELL_EMIT_INTERVAL;
		m_pFire->m_nCells = 1;
	}

	C_ParticleFire *m_pFire = nullptr;
};

TEST_F(ParticleFireTest, TheFirstCellSitsNineteenUnitsOffWhereItsRayMeetsTheSurface)
{
	struct Case
	{
		Vector m_vOrigin;
		Vector m_vDirection;
		Vector m_vecCell;
	};
	const Case cases[] = {
		{Vector(10.0f, 20.0f, 300.0f), Vector(0.0f, 0.0f, -1.0f), Vector(10.0f, 20.0f, 19.0f)},
		// Starting inside the floor, the ray hits at once where it starts.
		{Vector(10.0f, 20.0f, -5.0f), Vector(0.0f, 0.0f, -1.0f), Vector(10.0f, 20.0f, 14.0f)},
	};
	for (const Case &c : cases)
	{
		auto *pFire = Networked<C_ParticleFire>(31);
		pFire->m_vOrigin = c.m_vOrigin;
		pFire->m_vDirection = c.m_vDirection;
		pFire->OnDataChanged(DATA_UPDATE_CREATED);
		pFire->Update(0.0f);
		ASSERT_EQ(pFire->m_nCells, 1) << "from z " << c.m_vOrigin.z;
		EXPECT_EQ(pFire->m_Cells[0].m_vecPosition, c.m_vecCell) << "from z " << c.m_vOrigin.z;
		EXPECT_EQ(pFire->m_Cells[0].m_nTriedCorners, 0);
		EXPECT_FLOAT_EQ(pFire->m_Cells[0].m_flEmitInterval, 1.0f);
		// The new cell emits its first flame in the same update.
		EXPECT_EQ(pFire->GetBinding().GetParticleCount(), 1);
		pFire->Release();
	}
}

TEST_F(ParticleFireTest, AFireInOpenSpaceHasNoCellsAndNoParticles)
{
	m_pFire->m_vOrigin = Vector(0.0f, 0.0f, 100.0f);
	m_pFire->m_vDirection = Vector(0.0f, 0.0f, 1.0f);
	m_pFire->OnDataChanged(DATA_UPDATE_CREATED);
	for (int i = 0; i < 10; ++i)
		m_pFire->Update(0.1f);
	EXPECT_EQ(m_pFire->m_nCells, 0);
	EXPECT_EQ(m_pFire->GetBinding().GetParticleCount(), 0);
}

TEST_F(ParticleFireTest, ACellWhoseProbesAreAllSolidOrAllEmptySeedsNothingAndTriesEachCornerOnce)
{
	const Vector places[] = {Vector(0.0f, 0.0f, 500.0f), Vector(0.0f, 0.0f, -500.0f)};
	for (const Vector &place : places)
	{
		StartWithCell(place);
		// Fifteen spawns of fifty tries each.
		m_pFire->Update(1.0f);
		EXPECT_EQ(m_pFire->m_nCells, 1) << "at z " << place.z;
		EXPECT_EQ(m_pFire->m_Cells[0].m_nTriedCorners, 0xFF) << "at z " << place.z;
	}
}

TEST_F(ParticleFireTest, ACellWithEveryCornerTriedSeedsNoMore)
{
	StartWithCell(Vector(0.0f, 0.0f, 19.0f), 0xFF);
	m_pFire->Update(1.0f);
	EXPECT_EQ(m_pFire->m_nCells, 1);
}

TEST_F(ParticleFireTest, ACellOnTheFloorSeedsBelowItselfAndTheNewCellKnowsTheWayBack)
{
	StartWithCell(Vector(0.0f, 0.0f, 19.0f));
	m_pFire->m_flSpawnCountdown = 0.0f;
	m_pFire->Update(0.0f);
	ASSERT_EQ(m_pFire->m_nCells, 2);
	const Vector offset = (m_pFire->m_Cells[1].m_vecPosition - m_pFire->m_Cells[0].m_vecPosition) / 15.0f;
	int corner = -1;
	for (int k = 0; k < C_ParticleFire::NUM_CORNERS; ++k)
		if (ParticleFireCorner(k) == offset)
			corner = k;
	ASSERT_GE(corner, 0);
	// Only the lower corners have the floor between their probes.
	EXPECT_FLOAT_EQ(offset.z, -1.0f);
	EXPECT_NE(m_pFire->m_Cells[0].m_nTriedCorners & (1 << corner), 0);
	EXPECT_EQ(m_pFire->m_Cells[1].m_nTriedCorners, 1 << (7 - corner));
}

TEST_F(ParticleFireTest, AFireOnAWideFloorGrowsToTheLastCellAndNoFurther)
{
	m_pFire->m_vOrigin = Vector(0.0f, 0.0f, 100.0f);
	m_pFire->m_vDirection = Vector(0.0f, 0.0f, -1.0f);
	m_pFire->OnDataChanged(DATA_UPDATE_CREATED);
	// Fifteen new cells a second at most: well over 128 chances.
	for (int i = 0; i < 400; ++i)
		m_pFire->Update(0.1f);
	EXPECT_EQ(m_pFire->m_nCells, C_ParticleFire::MAX_CELLS);
}
} // namespace particlefiretest
