// The environment's broadphase under Bullet's own collision world: a trigger
// volume's proxy stays out of the broadphase's trees and pairs with nothing,
// yet ray and box queries find it, it follows its body and it leaves cleanly.
#include "qphysicsscene.h"

#include "interfaces/iqphysicscallbackflags.h"
#include "qphysics/environment/environmentbroadphase.h"
#include "qphysics/objects/physicsobject.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <set>

namespace
{
// The proxies a box query came across.
class CBroadphaseTestBoxQuery final : public btBroadphaseAabbCallback
{
public:
	bool process(const btBroadphaseProxy *pProxy) override
	{
		m_Found.insert(static_cast<const btCollisionObject *>(pProxy->m_clientObject));
		return true;
	}

	std::set<const btCollisionObject *> m_Found;
};

// A volume two metres across at the origin, owned by a body made a trigger,
// and a crate inside it owned by a plain body.
class QPhysicsBroadphaseTest : public CQPhysicsScene
{
protected:
	void SetUp() override
	{
		CQPhysicsScene::SetUp();
		IPhysicsObject *pVolumeBody = m_pEnvironment->CreatePolyObject(Box(Vector(-8, -8, -8), Vector(8, 8, 8)),
																	   Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, true);
		pVolumeBody->SetCallbackFlags(pVolumeBody->GetCallbackFlags() | PHYSCALLBACKFLAG_TRIGGER);
		IPhysicsObject *pCrateBody = Cube(m_pEnvironment, 8, Vector(0, 0, 0), QAngle(0, 0, 0));
		Place(m_Volume, m_VolumeShape, pVolumeBody, btVector3(0, 0, 0));
		Place(m_Crate, m_CrateShape, pCrateBody, btVector3(0, 0, 0));
		m_World.addCollisionObject(&m_Volume);
		m_World.addCollisionObject(&m_Crate);
	}
	void TearDown() override
	{
		if (m_Volume.getBroadphaseHandle())
			m_World.removeCollisionObject(&m_Volume);
		m_World.removeCollisionObject(&m_Crate);
		CQPhysicsScene::TearDown();
	}
	static void Place(btCollisionObject &object, btCollisionShape &shape, IPhysicsObject *pOwner, const btVector3 &at)
	{
		object.setCollisionShape(&shape);
		object.setUserPointer(static_cast<CPhysicsObject *>(pOwner));
		object.getWorldTransform().setOrigin(at);
	}
	// The objects a ray down through the point finds.
	std::set<const btCollisionObject *> RayDownThrough(const btVector3 &point)
	{
		const btVector3 from = point + btVector3(0, 0, 10);
		const btVector3 to = point - btVector3(0, 0, 10);
		btCollisionWorld::AllHitsRayResultCallback callback(from, to);
		m_World.rayTest(from, to, callback);
		std::set<const btCollisionObject *> found;
		for (int i = 0; i < callback.m_collisionObjects.size(); ++i)
			found.insert(callback.m_collisionObjects[i]);
		return found;
	}

	btDefaultCollisionConfiguration m_Configuration;
	btCollisionDispatcher m_Dispatcher{&m_Configuration};
	CEnvironmentBroadphase m_Broadphase;
	btCollisionWorld m_World{&m_Dispatcher, &m_Broadphase, &m_Configuration};
	btBoxShape m_VolumeShape{btVector3(1, 1, 1)};
	btBoxShape m_CrateShape{btVector3(0.2f, 0.2f, 0.2f)};
	btCollisionObject m_Volume;
	btCollisionObject m_Crate;
};
} // namespace

TEST_F(QPhysicsBroadphaseTest, ATriggerVolumesProxyStaysOutOfTheTreesAndPairsWithNothing)
{
	m_World.performDiscreteCollisionDetection();
	ASSERT_NE(m_Volume.getBroadphaseHandle(), nullptr);
	EXPECT_TRUE(CEnvironmentBroadphase::IsTriggerProxy(*m_Volume.getBroadphaseHandle()));
	EXPECT_FALSE(CEnvironmentBroadphase::IsTriggerProxy(*m_Crate.getBroadphaseHandle()));
	EXPECT_EQ(m_Broadphase.m_sets[0].m_leaves + m_Broadphase.m_sets[1].m_leaves, 1) << "only the crate is in a tree";
	EXPECT_EQ(m_Broadphase.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
	EXPECT_EQ(m_Volume.getBroadphaseHandle()->m_uniqueId, 1) << "numbered as every proxy is";
	EXPECT_EQ(m_Crate.getBroadphaseHandle()->m_uniqueId, 2);
}

TEST_F(QPhysicsBroadphaseTest, RayAndBoxQueriesFindATriggerVolume)
{
	EXPECT_EQ(RayDownThrough(btVector3(0, 0, 0)), (std::set<const btCollisionObject *>{&m_Volume, &m_Crate}));
	EXPECT_EQ(RayDownThrough(btVector3(0.5f, 0.5f, 0)), (std::set<const btCollisionObject *>{&m_Volume}));
	EXPECT_TRUE(RayDownThrough(btVector3(3, 0, 0)).empty());
	CBroadphaseTestBoxQuery query;
	m_Broadphase.aabbTest(btVector3(0.5f, 0.5f, -0.1f), btVector3(0.6f, 0.6f, 0.1f), query);
	EXPECT_EQ(query.m_Found, (std::set<const btCollisionObject *>{&m_Volume}));
}

TEST_F(QPhysicsBroadphaseTest, ATriggerVolumesProxyFollowsItsBodyAndLeavesCleanly)
{
	m_Volume.getWorldTransform().setOrigin(btVector3(5, 0, 0));
	m_World.updateSingleAabb(&m_Volume);
	EXPECT_EQ(RayDownThrough(btVector3(5, 0, 0)), (std::set<const btCollisionObject *>{&m_Volume}));
	EXPECT_EQ(RayDownThrough(btVector3(0.5f, 0.5f, 0)), (std::set<const btCollisionObject *>{}));
	m_World.removeCollisionObject(&m_Volume);
	EXPECT_TRUE(RayDownThrough(btVector3(5, 0, 0)).empty());
	// Once no proxy is left the broadphase starts over: ids count from one again.
	m_World.removeCollisionObject(&m_Crate);
	m_Broadphase.resetPool(&m_Dispatcher);
	m_World.addCollisionObject(&m_Crate);
	EXPECT_EQ(m_Crate.getBroadphaseHandle()->m_uniqueId, 1);
}
