// Water on the client: how deep an entity stands, what entering and leaving
// water does, and the push of a current.
#include "clientsimfixture.h"

namespace
{
using namespace clientsimtest;

class ClientWaterTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		MakeWorld();
		MakeLocalPlayer();
	}
	// The names of the started sounds in the order they were played, so one comparison checks
	// count, order and names.
	std::vector<std::string> Samples() const
	{
		std::vector<std::string> samples;
		for (const StartedSound &sound : m_EngineSound.m_Sounds)
			samples.push_back(sound.m_Sample);
		return samples;
	}
};

TEST_F(ClientWaterTest, LevelFollowsFeetCentreAndEyes)
{
	struct Case
	{
		float z;
		int level;
	};
	// The box reaches 8 below and above its origin; its eyes are 6 above it.
	for (const Case &c : {Case{60.0f, 0}, Case{44.0f, 1}, Case{38.0f, 2}, Case{30.0f, 3}})
	{
		C_TouchCounter *pEntity = Box(5, Vector(0, 0, c.z), 8.0f);
		pEntity->SetViewOffset(Vector(0, 0, 6));
		pEntity->UpdateWaterLevel();
		EXPECT_EQ(pEntity->m_nWaterLevel, c.level) << c.z;
		EXPECT_EQ(pEntity->m_nWaterType, c.level ? CONTENTS_WATER : 0) << c.z;
		ClientEntityList().Release();
		// Releasing the list takes the world with it, so the next case needs a new one.
		MakeWorld();
	}
}

TEST_F(ClientWaterTest, PointSizedEntityIsUnderAtOnce)
{
	C_TouchCounter *pEntity = Networked<C_TouchCounter>(5);
	// Without bounds the feet, centre and eyes are all the same point, so the level goes from 0
	// straight to 3.
	pEntity->SetLocalOrigin(Vector(0, 0, 39));
	pEntity->UpdateWaterLevel();
	EXPECT_EQ(pEntity->m_nWaterLevel, 3);
}

TEST_F(ClientWaterTest, EnteringHalvesTheFallAndSplashesLeavingSoundsToo)
{
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 60));
	pEntity->SetAbsVelocity(Vector(10, 0, -100));
	// This first check in the dry records level 0, so that the next one sees a change.
	pEntity->CheckWaterTransition();
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());

	pEntity->SetLocalOrigin(Vector(0, 0, 20));
	pEntity->CheckWaterTransition();
	// Only the vertical speed is halved; the 10 along x is kept.
	EXPECT_EQ(pEntity->GetAbsVelocity(), Vector(10, 0, -50));
	EXPECT_EQ(Samples(), (std::vector<std::string>{"BaseEntity.EnterWater.wav"}));
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_nEntity, 5);

	// The level is compared with the one stored last time, so staying under water neither splashes
	// nor slows the entity again.
	pEntity->CheckWaterTransition();
	EXPECT_EQ(m_EngineSound.m_Sounds.size(), 1u);

	pEntity->SetLocalOrigin(Vector(0, 0, 80));
	pEntity->CheckWaterTransition();
	EXPECT_EQ(Samples(), (std::vector<std::string>{"BaseEntity.EnterWater.wav", "BaseEntity.ExitWater.wav"}));
	EXPECT_EQ(pEntity->GetAbsVelocity(), Vector(10, 0, -50));
}

TEST_F(ClientWaterTest, FlyMoveIntoWaterTransitions)
{
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 45));
	pEntity->SetMoveType(MOVETYPE_FLY);
	pEntity->SetAbsVelocity(Vector(0, 0, -200));
	// The move covers 200 * 0.015 = 3 units, down to z 42, which puts the bottom of the box under.
	// The transition follows from the move itself, with no call to CheckWaterTransition here.
	pEntity->PhysicsSimulate();
	EXPECT_EQ(pEntity->m_nWaterLevel, 1);
	EXPECT_FLOAT_EQ(pEntity->GetAbsVelocity().z, -100.0f);
	EXPECT_EQ(Samples(), (std::vector<std::string>{"BaseEntity.EnterWater.wav"}));
}

TEST_F(ClientWaterTest, ParentedEntityMakesNoSplash)
{
	C_TouchCounter *pParent = Box(6, Vector(0, 0, 20));
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 0));
	pEntity->HierarchySetParent(pParent);
	pEntity->SetAbsVelocity(Vector(0, 0, -100));
	pEntity->CheckWaterTransition();
	// The level is still brought up to date; only the sound is left out.
	EXPECT_EQ(pEntity->m_nWaterLevel, 3);
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());
}

TEST_F(ClientWaterTest, CurrentPushesWhereItsBitsPoint)
{
	struct Case
	{
		int contents;
		Vector push;
	};
	// Each current bit adds its own push and the sum is not normalised, so two directions give 100
	// on each axis and opposite ones cancel out. Without a water bit a current does nothing.
	for (const Case &c : {Case{CONTENTS_WATER, Vector(0, 0, 0)},
						  Case{CONTENTS_WATER | CONTENTS_CURRENT_0, Vector(100, 0, 0)},
						  Case{CONTENTS_WATER | CONTENTS_CURRENT_90 | CONTENTS_CURRENT_DOWN, Vector(0, 100, -100)},
						  Case{CONTENTS_WATER | CONTENTS_CURRENT_0 | CONTENTS_CURRENT_180, Vector(0, 0, 0)},
						  Case{CONTENTS_CURRENT_0, Vector(0, 0, 0)}})
	{
		C_TouchCounter *pEntity = Box(5, Vector(0, 0, 20));
		// Type and level are set by hand and not worked out from the position, so the contents
		// tested are exactly those of the case.
		pEntity->m_nWaterType = c.contents;
		pEntity->m_nWaterLevel = 2;
		EXPECT_TRUE(pEntity->ApplyWaterCurrent());
		EXPECT_EQ(pEntity->m_vecBaseVelocity, c.push) << c.contents;
		ClientEntityList().Release();
		MakeWorld();
	}
}
} // namespace
