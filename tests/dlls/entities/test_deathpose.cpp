// The directional death pose: the side a killing blow came from picks the
// death activity, the hit group the frame; without an entity or a model the
// answer is activity -1, frame 0.
#include "entitytestfixture.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/animation/deathpose.h"

namespace
{
// The pose reads nothing of the model but its presence: any non-null header.
alignas(16) unsigned char g_ModelBytes[16];
StudioHeader_t *const g_pModel = reinterpret_cast<StudioHeader_t *>(g_ModelBytes);

class CDeathPosed : public CBaseAnimating
{
};
ENTITY_FACTORY(test_deathposed, CDeathPosed);

class DeathPoseTest : public EntityTest
{
protected:
	CBaseAnimating *Facing(float flYaw)
	{
		auto *pEntity = static_cast<CBaseAnimating *>(Create("test_deathposed"));
		pEntity->SetLocalAngles(QAngle(0.0f, flYaw, 0.0f));
		return pEntity;
	}
};
} // namespace

TEST_F(DeathPoseTest, TheSideOfTheBlowPicksTheActivity)
{
	const struct
	{
		float m_flYaw;
		Vector m_vecDirection; // the way the blow travels
		int m_nActivity;
	} cases[] = {
		{0.0f, Vector(-1, 0, 0), ACT_DIE_FRONTSIDE}, // straight from the front
		{0.0f, Vector(1, 0, 0), ACT_DIE_BACKSIDE},
		{0.0f, Vector(0, 1, 0), ACT_DIE_RIGHTSIDE},	 // from the right (the entity's left is +y)
		{0.0f, Vector(0, -1, 0), ACT_DIE_LEFTSIDE},
		{90.0f, Vector(0, -1, 0), ACT_DIE_FRONTSIDE}, // facing +y
		{90.0f, Vector(-1, 0, 0), ACT_DIE_RIGHTSIDE},
		{0.0f, Vector(-1, 1, 0), ACT_DIE_FRONTSIDE},  // a tie goes to front or back
		{0.0f, Vector(-3, -30, 0), ACT_DIE_LEFTSIDE},
	};
	for (const auto &c : cases)
		EXPECT_EQ(DeathPoseActivityForDirection(Facing(c.m_flYaw), c.m_vecDirection), c.m_nActivity)
			<< c.m_flYaw << " " << c.m_vecDirection.x << " " << c.m_vecDirection.y;
	EXPECT_EQ(DeathPoseActivityForDirection(nullptr, Vector(1, 0, 0)), -1);
}

TEST_F(DeathPoseTest, TheHitGroupPicksTheFrame)
{
	CBaseAnimating *pEntity = Facing(0.0f);
	const struct
	{
		int m_nHitGroup;
		int m_nFrame;
	} cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 1}, {10, 1}, {-1, 1}};
	for (const auto &c : cases)
	{
		int nActivity = 0;
		int nFrame = 0;
		SelectDeathPose(pEntity, g_pModel, Vector(-1, 0, 0), c.m_nHitGroup, nActivity, nFrame);
		EXPECT_EQ(nActivity, ACT_DIE_FRONTSIDE) << c.m_nHitGroup;
		EXPECT_EQ(nFrame, c.m_nFrame) << c.m_nHitGroup;
	}
	int nActivity = 5;
	int nFrame = 5;
	SelectDeathPose(pEntity, nullptr, Vector(-1, 0, 0), 2, nActivity, nFrame);
	EXPECT_EQ(nActivity, -1);
	EXPECT_EQ(nFrame, 0);
	SelectDeathPose(nullptr, g_pModel, Vector(-1, 0, 0), 2, nActivity, nFrame);
	EXPECT_EQ(nActivity, -1);
}
