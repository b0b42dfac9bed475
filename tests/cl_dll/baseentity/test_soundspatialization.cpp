// Where a client entity's sounds are heard from: the entity's answer to the
// sound system's request, and the host's sound system asking it through the
// client's entity list for the sounds the local client hears.
#include "baseentityfixture.h"

#include "engine/services/soundspatializer.h"
#include "interfaces/soundspatialization.h"

#include <algorithm>
#include <vector>

namespace
{
using namespace baseentitytest;

// Holds the places the entity writes its answer to. Request hands out pointers to these members,
// so a test reads the result from the fixture and not from the request, and a second request in
// the same test sees whatever the first one left.
class SoundSpatializationTest : public BaseEntityTest
{
protected:
	// A request for every part, listener at the origin.
	SpatializationInfo_t Request(int index)
	{
		return {index, 4, "step.wav", Vector(0, 0, 0), &m_vecOrigin, &m_angAngles, &m_flRadius};
	}
	// Gives the entity a position off the origin and a quarter turn, so that an answer missing
	// either one shows, and wakes it, because a dormant entity refuses to answer.
	C_BaseEntity *Placed(int index, int model)
	{
		C_BaseEntity *pEntity = Networked(index);
		pEntity->SetModelIndex(model);
		pEntity->SetAbsOrigin(Vector(100, 20, 8));
		pEntity->SetAbsAngles(QAngle(0, 90, 0));
		pEntity->SetDormant(false);
		return pEntity;
	}

	// What the entity fills; untouched parts keep these marks.
	Vector m_vecOrigin{-1, -1, -1};
	QAngle m_angAngles{-1, -1, -1};
	float m_flRadius = -1.0f;
};

TEST_F(SoundSpatializationTest, StudioModelIsHeardFromItsOriginWithItsRadius)
{
	m_ModelInfo.m_flRadius = 36.0f;
	// These bounds have their middle at (0, 0, 36), so an answer taken from the middle would give
	// z 44 instead of 8.
	m_ModelInfo.m_vecMins = Vector(-10, -10, 0);
	m_ModelInfo.m_vecMaxs = Vector(10, 10, 72);
	SpatializationInfo_t info = Request(3);
	EXPECT_TRUE(Placed(3, kStudioModel)->GetSoundSpatialization(info));
	EXPECT_EQ(m_vecOrigin, Vector(100, 20, 8)) << "a studio model is heard from its origin, not its middle";
	EXPECT_EQ(m_angAngles, QAngle(0, 90, 0));
	EXPECT_EQ(m_flRadius, 36.0f);
}

// The middle of the bounds is (32, 16, 8); added to the origin (100, 20, 8) it gives (132, 36,
// 16). The entity's yaw of 90 does not turn that offset.
TEST_F(SoundSpatializationTest, BrushModelIsHeardFromTheMiddleOfItsBounds)
{
	m_ModelInfo.m_vecMins = Vector(0, 0, 0);
	m_ModelInfo.m_vecMaxs = Vector(64, 32, 16);
	C_BaseEntity *pEntity = Placed(3, kWorldModel);
	SpatializationInfo_t info = Request(3);
	// A null pointer means the part is not wanted, and the entity must check for it before
	// writing.
	info.m_pAngles = nullptr;
	info.m_pflRadius = nullptr;
	EXPECT_TRUE(pEntity->GetSoundSpatialization(info));
	EXPECT_EQ(m_vecOrigin, Vector(132, 36, 16));
	EXPECT_EQ(m_angAngles, QAngle(-1, -1, -1)) << "parts not asked for are left alone";
	EXPECT_EQ(m_flRadius, -1.0f);
}

// The return value and the filled parts are separate answers: the world says yes but writes no
// origin, while a dormant entity says no and writes none either.
TEST_F(SoundSpatializationTest, WorldAnswersWithoutPlacingAndDormantEntitiesRefuse)
{
	SpatializationInfo_t world = Request(0);
	EXPECT_TRUE(Placed(0, kWorldModel)->GetSoundSpatialization(world));
	EXPECT_EQ(m_vecOrigin, Vector(-1, -1, -1));

	C_BaseEntity *pEntity = Placed(3, kStudioModel);
	pEntity->SetDormant(true);
	SpatializationInfo_t dormant = Request(3);
	EXPECT_FALSE(pEntity->GetSoundSpatialization(dormant));
	EXPECT_EQ(m_vecOrigin, Vector(-1, -1, -1));
}

// The spatializer is shared by the whole process, so the tests attach the client's entity list on
// the way in, detach it on the way out and count only the records added since.
class HostSoundPlacementTest : public SoundSpatializationTest
{
protected:
	void SetUp() override
	{
		SoundSpatializationTest::SetUp();
		SoundSpatializer().SetClientEntities(&ClientEntityList(), 1);
		m_nPlacementsBefore = SoundSpatializer().Placements().size();
	}
	void TearDown() override
	{
		// Detached before the base fixture is torn down, so the shared spatializer does not go on
		// asking the entity list afterwards.
		SoundSpatializer().SetClientEntities(nullptr, 0);
		SoundSpatializationTest::TearDown();
	}
	// The placements made since the test began.
	std::vector<SoundPlacementRecord_t> NewPlacements() const
	{
		const auto &all = SoundSpatializer().Placements();
		// Should the record list have become shorter than it was at the start, the smaller size
		// yields an empty result instead of an iterator past the end.
		const size_t nOld = std::min(m_nPlacementsBefore, all.size());
		return {all.begin() + static_cast<long>(nOld), all.end()};
	}
	size_t m_nPlacementsBefore = 0;
};

// Three outcomes in one pass: entity 3 answers, entity 4 is dormant and refuses, and index 9 has
// no entity. The last two keep the origin given when the sound started.
TEST_F(HostSoundPlacementTest, EachStartedSoundIsPlacedByItsEntityAtTheNextFrame)
{
	m_ModelInfo.m_flRadius = 12.0f;
	Placed(3, kStudioModel);
	C_BaseEntity *pDormant = Placed(4, kStudioModel);
	pDormant->SetDormant(true);
	const Vector own(1, 2, 3);
	SoundSpatializer().SoundStarted("a.wav", 3, 1, nullptr);
	SoundSpatializer().SoundStarted("b.wav", 4, 2, &own);
	SoundSpatializer().SoundStarted("c.wav", 9, 3, &own);
	EXPECT_TRUE(NewPlacements().empty()) << "sounds wait for the client's frame";

	SoundSpatializer().PlaceWaitingSounds();
	const std::vector<SoundPlacementRecord_t> placed = NewPlacements();
	ASSERT_EQ(placed.size(), 3u);
	EXPECT_EQ(placed[0].m_nPlacement, SOUND_PLACED);
	EXPECT_EQ(placed[0].m_vecOrigin, Vector(100, 20, 8));
	EXPECT_EQ(placed[0].m_angAngles, QAngle(0, 90, 0));
	EXPECT_EQ(placed[0].m_flRadius, 12.0f);
	EXPECT_EQ(placed[1].m_nPlacement, SOUND_NOT_PLACED);
	EXPECT_EQ(placed[1].m_vecOrigin, own) << "a sound its entity does not place keeps its own origin";
	EXPECT_EQ(placed[2].m_nPlacement, SOUND_NO_ENTITY);
	EXPECT_EQ(placed[2].m_vecOrigin, own);

	// Nothing waits any more, so a second pass must add no records.
	SoundSpatializer().PlaceWaitingSounds();
	EXPECT_EQ(NewPlacements().size(), 3u) << "each sound is placed once";
}

// The sound starts while no entity list is attached. The list is put back before placing, so a
// sound that had been queued would show up as a record.
TEST_F(HostSoundPlacementTest, WithoutAClientNothingWaits)
{
	SoundSpatializer().SetClientEntities(nullptr, 0);
	SoundSpatializer().SoundStarted("a.wav", 3, 1, nullptr);
	SoundSpatializer().SetClientEntities(&ClientEntityList(), 1);
	SoundSpatializer().PlaceWaitingSounds();
	EXPECT_TRUE(NewPlacements().empty());
}
} // namespace
