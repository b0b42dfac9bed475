// What a client entity does as the network layer applies packets to it.
#include "baseentityfixture.h"

#include "cl_dll/clientframework/baseentity/c_baseentityproxies.h"
#include "cl_dll/clientframework/datachangedevents.h"
#include "ostrum1/network/bitbuf.h"

namespace
{
using namespace baseentitytest;

// An entity that counts its data-change notices.
class CCountingEntity : public C_BaseEntity
{
public:
	void OnPreDataChanged(DataUpdateType_t updateType) override
	{
		++m_nPreDataChanged;
		C_BaseEntity::OnPreDataChanged(updateType);
	}
	void OnDataChanged(DataUpdateType_t updateType) override
	{
		m_LastDataChanged = updateType;
		++m_nDataChanged;
		C_BaseEntity::OnDataChanged(updateType);
	}
	int m_nPreDataChanged = 0;
	int m_nDataChanged = 0;
	// Starts as a plain change, so a later DATA_UPDATE_CREATED can only have come from a delivered
	// notice.
	DataUpdateType_t m_LastDataChanged = DATA_UPDATE_DATATABLE_CHANGED;
};

class BaseEntityNetworkTest : public BaseEntityTest
{
protected:
	// One update of the entity as the network layer applies it.
	static void Update(C_BaseEntity *pEntity, DataUpdateType_t type, const Vector &origin)
	{
		// PreDataUpdate must run before the write, because the entity's previous values are
		// latched from what it still holds at that point.
		pEntity->PreDataUpdate(type);
		pEntity->m_vecNetworkOrigin = origin;
		pEntity->PostDataUpdate(type);
	}
};

TEST_F(BaseEntityNetworkTest, TwoUpdatesInOnePacketNotifyOnce)
{
	auto *pEntity = Networked<CCountingEntity>(4);
	// The plain change comes first and the creation second, so the single notice delivered below
	// has to carry the creation and not the type it was queued with.
	Update(pEntity, DATA_UPDATE_DATATABLE_CHANGED, Vector(1, 0, 0));
	Update(pEntity, DATA_UPDATE_CREATED, Vector(2, 0, 0));
	EXPECT_EQ(pEntity->m_nPreDataChanged, 1);
	// An index other than -1 means a notice is queued. While it is, a further update adds neither
	// a second notice nor a second OnPreDataChanged call.
	EXPECT_NE(pEntity->m_nChangeEventIndex, -1);

	DeliverDataChangedEvents();
	EXPECT_EQ(pEntity->m_nDataChanged, 1);
	EXPECT_EQ(pEntity->m_LastDataChanged, DATA_UPDATE_CREATED);
	EXPECT_EQ(pEntity->m_nChangeEventIndex, -1);

	// Delivery put the index back to -1, so this update counts as the first of a new batch and
	// OnPreDataChanged runs again.
	Update(pEntity, DATA_UPDATE_DATATABLE_CHANGED, Vector(3, 0, 0));
	EXPECT_EQ(pEntity->m_nPreDataChanged, 2);
}

TEST_F(BaseEntityNetworkTest, ReleasedEntityLeavesTheEventQueue)
{
	auto *pFirst = Networked<CCountingEntity>(4);
	auto *pSecond = Networked<CCountingEntity>(5);
	Update(pFirst, DATA_UPDATE_CREATED, Vector(1, 0, 0));
	Update(pSecond, DATA_UPDATE_CREATED, Vector(1, 0, 0));
	// Released while its notice is still queued. Delivery must skip it and still reach the second
	// entity, and pFirst must not be touched from here on.
	pFirst->Release();
	DeliverDataChangedEvents();
	EXPECT_EQ(pSecond->m_nDataChanged, 1);
}

TEST_F(BaseEntityNetworkTest, RagdollKeepsItsPlaceAfterCreation)
{
	struct Case
	{
		int renderFx;
		DataUpdateType_t type;
		bool takesNetworkOrigin;
	};
	// Only the last case keeps its place: a ragdoll takes the network origin when it is created,
	// and later updates leave it where it is.
	for (const Case &c : {Case{0, DATA_UPDATE_CREATED, true}, Case{0, DATA_UPDATE_DATATABLE_CHANGED, true},
						  Case{kRenderFxRagdoll, DATA_UPDATE_CREATED, true},
						  Case{kRenderFxRagdoll, DATA_UPDATE_DATATABLE_CHANGED, false}})
	{
		C_BaseEntity *pEntity = Networked(6);
		// A start away from both the network origin and zero shows whether the update moved the
		// entity.
		pEntity->SetLocalOrigin(Vector(50, 0, 0));
		pEntity->m_nRenderFX = c.renderFx;
		Update(pEntity, c.type, Vector(10, 20, 30));
		EXPECT_EQ(pEntity->GetLocalOrigin() == Vector(10, 20, 30), c.takesNetworkOrigin) << c.renderFx << " " << c.type;

		// Put back at (50, 0, 0), the ragdoll refuses the plain call whatever the update type was,
		// while the call with true moves it to (10, 20, 30) all the same.
		pEntity->SetLocalOrigin(Vector(50, 0, 0));
		pEntity->MoveToLastReceivedPosition();
		EXPECT_EQ(pEntity->GetLocalOrigin() == Vector(10, 20, 30), c.renderFx != kRenderFxRagdoll);
		pEntity->MoveToLastReceivedPosition(true);
		EXPECT_EQ(pEntity->GetLocalOrigin(), Vector(10, 20, 30));
		// Each pass takes index 6 again, so the entity has to give it up first.
		pEntity->Release();
	}
}

TEST_F(BaseEntityNetworkTest, UpdateLatchesThePreviousState)
{
	C_BaseEntity *pEntity = Networked(8);
	Update(pEntity, DATA_UPDATE_CREATED, Vector(1, 2, 3));
	// Set between the two updates, these values are what the second update must latch as the
	// previous ones, along with the origin (1, 2, 3) from the first.
	pEntity->m_nRenderMode = 2;
	pEntity->m_flSimulationTime = 4.5f;
	Update(pEntity, DATA_UPDATE_DATATABLE_CHANGED, Vector(4, 5, 6));
	EXPECT_EQ(pEntity->m_vecPrevNetworkOrigin, Vector(1, 2, 3));
	EXPECT_EQ(pEntity->m_nPrevRenderMode, 2);
	EXPECT_EQ(pEntity->m_flPrevSimulationTime, 4.5f);
	EXPECT_EQ(pEntity->GetAbsOrigin(), Vector(4, 5, 6));
}

TEST_F(BaseEntityNetworkTest, WorldKeepsTheWorldModelAtTheOrigin)
{
	C_BaseEntity *pWorld = Networked(0);
	// Index 0 is the world. The origin it is sent is dropped for (0, 0, 0), and it takes the world
	// model and brush solid without either being set here.
	Update(pWorld, DATA_UPDATE_CREATED, Vector(5, 5, 5));
	EXPECT_EQ(pWorld->GetModelIndex(), kWorldModel);
	EXPECT_EQ(pWorld->GetSolid(), SOLIDTYPE_BRUSH);
	EXPECT_EQ(pWorld->GetAbsOrigin(), Vector(0, 0, 0));
	EXPECT_FALSE(pWorld->ShouldDraw());
}

TEST_F(BaseEntityNetworkTest, NetworkParentIsAppliedAndItsChangeSeen)
{
	C_BaseEntity *pParent = Networked(10);
	C_BaseEntity *pChild = Networked(11);
	// Written out instead of calling Update, because the parent handle has to change between the
	// two calls for the change to be seen.
	pChild->PreDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	pChild->m_hNetworkMoveParent = pParent->GetRefEHandle();
	pChild->PostDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(pChild->GetMoveParent(), pParent);
	EXPECT_TRUE(pChild->HasMoveParentChanged());

	DeliverDataChangedEvents();
	// This update leaves the parent handle alone, so the previous and the current parent agree
	// again.
	Update(pChild, DATA_UPDATE_DATATABLE_CHANGED, Vector(0, 0, 0));
	EXPECT_FALSE(pChild->HasMoveParentChanged());
}

TEST_F(BaseEntityNetworkTest, TransmitStartAndStopSetDormancy)
{
	C_BaseEntity *pEntity = Networked(9);
	pEntity->SetModelIndex(kStudioModel);
	// A networked entity starts out dormant and stays so until the server begins to transmit it.
	EXPECT_TRUE(pEntity->IsDormant());
	pEntity->NotifyShouldTransmit(TRANSMIT_STARTS);
	EXPECT_FALSE(pEntity->IsDormant());
	// Being in the render lists follows dormancy: the handle is valid while the entity is
	// transmitted and is given up when that stops.
	EXPECT_NE(pEntity->m_hLeafRender, INVALID_CLIENT_RENDER_HANDLE);
	pEntity->NotifyShouldTransmit(TRANSMIT_STOPS);
	EXPECT_TRUE(pEntity->IsDormant());
	EXPECT_EQ(pEntity->m_hLeafRender, INVALID_CLIENT_RENDER_HANDLE);

	C_BaseEntity *pClientOnly = new C_BaseEntity;
	ASSERT_TRUE(pClientOnly->InitializeAsClientEntity(nullptr, RENDER_GROUP_OPAQUE_ENTITY));
	pClientOnly->NotifyShouldTransmit(TRANSMIT_STARTS);
	// The raw flag stays set on a client-only entity, yet IsDormant answers false, so callers have
	// to ask the method and not read the field.
	EXPECT_TRUE(pClientOnly->m_bDormant);
	EXPECT_FALSE(pClientOnly->IsDormant());
}

TEST_F(BaseEntityNetworkTest, ShortOrUnknownMessagesAreIgnored)
{
	C_BaseEntity *pEntity = Networked(9);
	// With 0 bytes there is not even a type to read, and with 1 byte the type is 7 with nothing
	// behind it. The test passes when both calls simply return.
	for (int bytes : {0, 1})
	{
		unsigned char data[1] = {7};
		CBitReader reader(data, bytes);
		pEntity->ReceiveMessage(0, reader);
	}
}

TEST(BaseEntityTimeProxy, TickByteBecomesTheNearestTick)
{
	struct Case
	{
		int tickByte;
		int currentTick;
		int expectedTick;
	};
	// The byte is read as signed and added to the current tick rounded down to a multiple of 100.
	// At 1003 the base is 1000 and 250 reads as -6, which gives 994. At 1000, 127 gives 1127 but
	// 128 reads as -128 and gives 872. At 99 the base is 0, so 3 stays 3.
	for (const Case &c : {Case{250, 1003, 994}, Case{5, 1003, 1005}, Case{255, 1001, 999}, Case{0, 1000, 1000},
						  Case{127, 1000, 1127}, Case{128, 1000, 872}, Case{3, 99, 3}})
	{
		EXPECT_FLOAT_EQ(TimeFromNetworkTickByte(c.tickByte, c.currentTick), c.expectedTick * 0.015f)
			<< c.tickByte << " at " << c.currentTick;
	}
	// Tick 994 at 0.015 seconds a tick, written as plain seconds.
	EXPECT_NEAR(TimeFromNetworkTickByte(250, 1003), 14.91f, 1e-4f);
}
} // namespace
