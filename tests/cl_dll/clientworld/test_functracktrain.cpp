// The client's track train: its class pairs with the server's "CFuncTrackTrain"
// by the table "DT_FuncTrackTrain"; on creation it takes its long axis and
// sound radius from its box, and it is heard from the point of that axis
// nearest the listener.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientworld/c_functracktrain.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/recvtable.h"
#include "interfaces/soundspatialization.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds trains the way a creation update would and asks them where a listener hears them from.
class ClientTrackTrainTest : public baseentitytest::BaseEntityTest
{
protected:
	// The box must be set before the creation update, because that update is when the axis and
	// radius are taken from it. The train is also woken, as a dormant one gives no sound position.
	C_FuncTrackTrain *Train(const Vector &mins, const Vector &maxs, int index = 5)
	{
		auto *pTrain = Networked<C_FuncTrackTrain>(index);
		// A brush train's box turns with it.
		pTrain->CollisionProp()->SetSolid(SOLIDTYPE_BRUSH);
		pTrain->CollisionProp()->SetCollisionBounds(mins, maxs);
		pTrain->SetDormant(false);
		pTrain->OnDataChanged(DATA_UPDATE_CREATED);
		return pTrain;
	}
	// Where a listener there hears the train from.
	Vector HeardFrom(C_FuncTrackTrain *pTrain, const Vector &listener)
	{
		// A starting value that none of the expected points equals, so an origin left unwritten
		// shows up.
		Vector origin(-1, -1, -1);
		SpatializationInfo_t info{5, 6, "train.wav", listener, &origin, nullptr, nullptr};
		EXPECT_TRUE(pTrain->GetSoundSpatialization(info));
		return origin;
	}
};
} // namespace

TEST_F(ClientTrackTrainTest, TheClassReceivesTheBaseEntityUnderTheTrainsTable)
{
	const ClientClassRegistration *pClass = FindClientClass("CFuncTrackTrain");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_FuncTrackTrain");
	ASSERT_EQ(pClass->m_pRecvTable->m_nProps, 1);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[0].m_pName, "baseclass");
}

// The radius is half the diagonal of the two sides across the long axis: for 256 by 64 by 128 that
// is half of sqrt(64² + 128²), about 71.6.
TEST_F(ClientTrackTrainTest, TheLongAxisAndRadiusComeFromTheBoxAtCreation)
{
	struct Case
	{
		Vector size;
		int axis;
		float across1;
		float across2;
	};
	// Ties go to the later axis: 100, 100, 50 gives y, and a cube gives z.
	const Case cases[] = {
		{Vector(256, 64, 128), 0, 64, 128},
		{Vector(32, 300, 16), 1, 16, 32},
		{Vector(40, 40, 90), 2, 40, 40},
		{Vector(100, 100, 50), 1, 50, 100}, // x only wins when longer than both
		{Vector(64, 64, 64), 2, 64, 64},
	};
	// Each train gets an index of its own, clear of the default 5 used further down.
	int index = 10;
	for (const Case &c : cases)
	{
		C_FuncTrackTrain *pTrain = Train(c.size * -0.5f, c.size * 0.5f, index++);
		EXPECT_EQ(pTrain->m_iLongestAxis, c.axis) << c.size.x << " " << c.size.y << " " << c.size.z;
		EXPECT_EQ(pTrain->m_flAxisLength, c.size[c.axis]);
		EXPECT_FLOAT_EQ(pTrain->m_flSoundRadius, 0.5f * std::sqrt(c.across1 * c.across1 + c.across2 * c.across2));
	}

	C_FuncTrackTrain *pTrain = Train(Vector(-128, -32, -64), Vector(128, 32, 64));
	// The new box is longest along z at 400, so a train that measured again on this ordinary
	// update would change its axis.
	pTrain->CollisionProp()->SetCollisionBounds(Vector(-8, -8, -200), Vector(8, 8, 200));
	pTrain->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(pTrain->m_iLongestAxis, 0) << "kept from creation";
	EXPECT_EQ(pTrain->m_flAxisLength, 256.0f);
}

// The yaw of 90 turns the long x axis onto world y, so the train spans y from -128 to 128 at x
// 1000. A listener at y 60 hears it from y 60, while one at y 500 is held to the end at 128.
TEST_F(ClientTrackTrainTest, ListenersHearItFromTheNearestPointOfItsTurnedAxis)
{
	C_FuncTrackTrain *pTrain = Train(Vector(-128, -32, -64), Vector(128, 32, 64));
	pTrain->SetAbsOrigin(Vector(1000, 0, 0));
	pTrain->SetAbsAngles(QAngle(0, 90, 0));
	struct Case
	{
		Vector listener;
		Vector heard;
	};
	const Case cases[] = {
		{Vector(0, 0, 0), Vector(1000, 0, 0)},
		{Vector(900, 60, 30), Vector(1000, 60, 0)},
		{Vector(1000, 500, 0), Vector(1000, 128, 0)},
		{Vector(1200, -900, 5), Vector(1000, -128, 0)},
	};
	for (const Case &c : cases)
	{
		const Vector heard = HeardFrom(pTrain, c.listener);
		EXPECT_NEAR(heard.x, c.heard.x, 1e-3f) << c.listener.x << " " << c.listener.y;
		EXPECT_NEAR(heard.y, c.heard.y, 1e-3f) << c.listener.x << " " << c.listener.y;
		EXPECT_NEAR(heard.z, c.heard.z, 1e-3f) << c.listener.x << " " << c.listener.y;
	}

	QAngle angles;
	float radius = 0.0f;
	// Here the origin pointer is null and the angles and radius are asked for instead; each output
	// is optional.
	SpatializationInfo_t info{5, 6, "train.wav", Vector(0, 0, 0), nullptr, &angles, &radius};
	EXPECT_TRUE(pTrain->GetSoundSpatialization(info));
	EXPECT_EQ(angles, QAngle(0, 90, 0));
	EXPECT_FLOAT_EQ(radius, 0.5f * std::sqrt(64.0f * 64.0f + 128.0f * 128.0f));

	// The same query fails once the train is dormant.
	pTrain->SetDormant(true);
	EXPECT_FALSE(pTrain->GetSoundSpatialization(info));
}
