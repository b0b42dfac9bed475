// "angleOverride": the pose a ragdoll prop's pose string gives back its
// elements when read at spawn, and the text it takes without harm.
#include "ragdollpropfixture.h"

#include "support/testsupport.h"

namespace
{
// Turns every element of the ragdoll to a pose of its own, and updates it.
void PoseElements(CRagdollProp &ragdoll, int tick)
{
	for (int i = 0; i < ragdoll.GetElementCount(); ++i)
	{
		IPhysicsObject *pObject = ragdoll.GetRagdoll().list[i].pObject;
		Vector origin;
		pObject->GetPosition(&origin, nullptr);
		// Each element gets different angles on all three axes, so swapped elements or axes show
		// up: element 0 gets -15 30 0 and element 3 gets 15 90 15.
		pObject->SetPosition(origin, QAngle(10.0f * i - 15.0f, 30.0f + 20.0f * i, 5.0f * i), true);
	}
	// Dates the last update one tick back, so that the call below counts as the update of a new
	// tick.
	ragdoll.m_lastUpdateTickCount = tick - 1;
	ragdoll.PhysicsObjectUpdate(ragdoll.GetPhysicsObject());
}
} // namespace

TEST_F(RagdollPropTest, ThePoseStringReproducesThePoseWhenReadBack)
{
	CRagdollProp *pPosed = SpawnSample("0 0 100");
	ASSERT_NE(pPosed, nullptr);
	PoseElements(*pPosed, Tick());
	char pose[1024];
	RagdollPoseString(pPosed, pose, sizeof(pose));
	EXPECT_EQ(std::string(pose).substr(0, 2), "0,");

	// Spawned 200 units away, since the text has to carry angles and not places.
	CRagdollProp *pCopy = SpawnSample("200 0 100", {{"angleOverride", pose}});
	ASSERT_NE(pCopy, nullptr);
	ASSERT_EQ(pCopy->GetElementCount(), SAMPLE_ELEMENTS);
	for (int i = 0; i < SAMPLE_ELEMENTS; ++i)
	{
		const QAngle expected = pPosed->GetElementAngles(i);
		const QAngle actual = pCopy->GetElementAngles(i);
		for (int axis = 0; axis < 3; ++axis)
			EXPECT_NEAR(actual[axis], expected[axis], 0.02f) << "element " << i << " axis " << axis;
	}
	// Writing the copy's pose must give the very same text, so saving and reading again does not
	// drift.
	char again[1024];
	RagdollPoseString(pCopy, again, sizeof(again));
	EXPECT_STREQ(again, pose);
}

TEST_F(RagdollPropTest, ThePoseStringOfAnotherEntityIsEmpty)
{
	CBaseEntity *pOther = SpawnWithKeys("env_physexplosion", {});
	// Filled beforehand, so an empty result proves that the buffer was written.
	char pose[64] = "left over";
	RagdollPoseString(pOther, pose, sizeof(pose));
	EXPECT_STREQ(pose, "");
	EXPECT_FALSE(IsRagdollProp(pOther));
	EXPECT_TRUE(IsRagdollProp(SpawnSample("0 0 100")));
}

TEST_F(RagdollPropTest, BadPoseTextIsSkippedWithAWarningAndNeverHarms)
{
	struct PoseCase
	{
		const char *m_pszPose;
		bool m_bWarns;
	};
	// Warnings are about the element index: 9 and -1 lie outside 0 to 3, x is no number and
	// 2147483648 is one more than a 32-bit int holds. A valid index with missing or unreadable
	// angles passes without one.
	const PoseCase cases[] = {
		{"9,10 20 30", true},
		{"-1,0 0 0", true},
		{"x,1 2 3", true},
		{"0,", false},
		{",,,,", true},
		{"0,abc", false},
		{"2147483648,1 2 3", true},
	};
	for (const PoseCase &c : cases)
	{
		// Set up before the spawn, which is when the pose is read, and anew for each case so that
		// no earlier warning counts.
		testsupport::CSpewCapture spew;
		CRagdollProp *pRagdoll = SpawnSample("0 0 100", {{"angleOverride", c.m_pszPose}});
		ASSERT_NE(pRagdoll, nullptr) << c.m_pszPose;
		EXPECT_EQ(pRagdoll->GetElementCount(), SAMPLE_ELEMENTS) << c.m_pszPose;
		EXPECT_EQ(spew.Text().find("Bad ragdoll pose in entity") != std::string::npos, c.m_bWarns) << c.m_pszPose;
	}
}
