// A client entity's construction, registration as a networked or client-only
// entity, factory and release.
#include "baseentityfixture.h"

#include "interfaces/clientclass.h"
#include "interfaces/recvtable.h"
#include "support/snapshottables.h"
#include "support/testsupport.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace baseentitytest;

// The two interpolated members' histories.
int HistoryCount(C_BaseEntity &entity)
{
	// The counts are added up, so 0 means that neither has a sample, and 2 is what one recording
	// in both gives.
	return entity.m_iv_vecOrigin.GetHistoryCount() + entity.m_iv_angRotation.GetHistoryCount();
}

using BaseEntityLifecycleTest = BaseEntityTest;

TEST_F(BaseEntityLifecycleTest, NewEntityIsDormantWithoutIndexHandlesOrSetUpVariables)
{
	// Made directly and not through the fixture, to see the state before Init. It is in no list
	// yet.
	C_BaseEntity *pEntity = new C_BaseEntity;
	EXPECT_TRUE(pEntity->m_bDormant);
	EXPECT_EQ(pEntity->entindex(), -1);
	// The handles have different types; the casts bring them to their common base so that one list
	// can hold them.
	for (const CEntityHandleBase *pHandle :
		 {&pEntity->GetRefEHandle(), static_cast<const CEntityHandleBase *>(&pEntity->m_hParent),
		  static_cast<const CEntityHandleBase *>(&pEntity->m_hFirstChild), static_cast<const CEntityHandleBase *>(&pEntity->m_hNetworkMoveParent),
		  static_cast<const CEntityHandleBase *>(&pEntity->m_hOwnerEntity), static_cast<const CEntityHandleBase *>(&pEntity->m_hGroundEntity)})
		EXPECT_FALSE(pHandle->IsValid());
	EXPECT_EQ(pEntity->m_nChangeEventIndex, -1);
	EXPECT_EQ(pEntity->m_nFxBlend, 255);
	EXPECT_EQ(pEntity->m_clrRender, Color(255, 255, 255, 255));

	int entries = 0;
	// Both members are recorded when the entity is simulated, so recording with that flag reaches
	// the two of them.
	pEntity->GetVarMapping()->ForEachEntry([&](VarMapEntry_t &entry) {
		EXPECT_EQ(entry.m_nType, HISTORY_ON_SIMULATION);
		++entries;
	});
	EXPECT_EQ(entries, 2);
	// Not set up yet: recording keeps nothing.
	pEntity->RecordInterpolationHistory(HISTORY_ON_SIMULATION);
	EXPECT_EQ(HistoryCount(*pEntity), 0);

	// Init makes the interpolated variables ready, and from here on the same call that kept
	// nothing stores one sample in each.
	pEntity->Init(5, 1);
	pEntity->RecordInterpolationHistory(HISTORY_ON_SIMULATION);
	EXPECT_EQ(HistoryCount(*pEntity), 2);
	pEntity->Release();
}

TEST_F(BaseEntityLifecycleTest, InitRegistersTheNetworkedSlotAndReleaseFreesIt)
{
	C_BaseEntity *pEntity = Networked(7, 3);
	// Copied by value, because it is looked up again after Release, when the entity's own handle
	// is gone.
	CEntityHandleBase handle = pEntity->GetRefEHandle();
	EXPECT_EQ(handle.GetEntryIndex(), 7);
	EXPECT_EQ(handle.GetSerialNumber(), 3);
	EXPECT_EQ(pEntity->entindex(), 7);
	EXPECT_EQ(ClientEntityList().GetBaseEntityFromHandle(handle), pEntity);
	EXPECT_NE(pEntity->CollisionProp()->GetPartitionHandle(), 0xFFFF);

	pEntity->Release();
	EXPECT_EQ(ClientEntityList().GetBaseEntityFromHandle(handle), nullptr);
	EXPECT_EQ(ClientEntityList().GetClientNetworkable(7), nullptr);
}

TEST_F(BaseEntityLifecycleTest, FactoryMakesTheBaseEntityClass)
{
	ClientClassRegistration *pClass = C_BaseEntity::GetClientClassStatic();
	ASSERT_NE(pClass, nullptr);
	EXPECT_STREQ(pClass->m_pNetworkName, "CBaseEntity");
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_BaseEntity");

	// The engine's way in: the class record's function makes the entity and registers it under
	// index 12 with serial 4.
	IClientNetworkable *pNetworkable = pClass->m_pCreateFn(12, 4);
	ASSERT_NE(pNetworkable, nullptr);
	EXPECT_EQ(pNetworkable->entindex(), 12);
	EXPECT_EQ(pNetworkable->GetClientClass(), pClass);
	// Received values are written relative to this pointer, so it has to be the entity itself and
	// not the networkable interface inside it.
	EXPECT_EQ(pNetworkable->GetDataTableBasePtr(), pNetworkable->GetIClientUnknown()->GetBaseEntity());
	EXPECT_EQ(ClientEntityList().GetClientNetworkable(12), pNetworkable);
	pNetworkable->Release();
	EXPECT_EQ(ClientEntityList().GetClientNetworkable(12), nullptr);
}

TEST_F(BaseEntityLifecycleTest, ClientEntityTakesAClientSlotAndTheLeafSystem)
{
	C_BaseEntity *pEntity = new C_BaseEntity;
	// This one call sets the model, takes a slot in the entity list and adds the entity to the
	// leaf system.
	ASSERT_TRUE(pEntity->InitializeAsClientEntity("models/box.mdl", RENDER_GROUP_OPAQUE_ENTITY));
	EXPECT_EQ(pEntity->entindex(), -1);
	// Client-only entities have slots from 2049 up, above the networked ones, and so report no
	// entity index.
	EXPECT_GE(pEntity->GetRefEHandle().GetEntryIndex(), 2049);
	EXPECT_EQ(pEntity->GetModelIndex(), kStudioModel);
	EXPECT_NE(pEntity->m_hLeafRender, INVALID_CLIENT_RENDER_HANDLE);
	EXPECT_EQ(ClientLeafSystem().GetRenderable(pEntity->m_hLeafRender), pEntity);

	// Kept aside because the member goes away with the entity; the lookup after Release must find
	// nothing under it.
	ClientRenderHandle_t hRender = pEntity->m_hLeafRender;
	pEntity->Release();
	EXPECT_EQ(ClientLeafSystem().GetRenderable(hRender), nullptr);
}

TEST_F(BaseEntityLifecycleTest, UnknownModelRegistersNothing)
{
	C_BaseEntity *pEntity = new C_BaseEntity;
	// The entity exists but is in no list yet, so the count must be the same after the refusal.
	int before = ClientEntityList().NumberOfEntities(true);
	EXPECT_FALSE(pEntity->InitializeAsClientEntity("models/missing.mdl", RENDER_GROUP_OPAQUE_ENTITY));
	EXPECT_FALSE(pEntity->GetRefEHandle().IsValid());
	EXPECT_EQ(ClientEntityList().NumberOfEntities(true), before);
	EXPECT_EQ(ClientLeafSystem().RenderableCount(), 0);
	// A refused entity still belongs to the caller, and Release has to cope with one that was
	// never registered.
	pEntity->Release();
}

TEST_F(BaseEntityLifecycleTest, WithEveryClientOnlySlotTakenAClientEntityIsRefusedWithAWarning)
{
	// Entries that only hold a slot.
	class CSlotFiller : public snapshottables::CClientEntityStub
	{
	public:
		void *GetDataTableBasePtr() override { return this; }
	};
	// The list keeps plain pointers to the fillers; held through unique_ptr, they do not move when
	// the vector grows.
	std::vector<std::unique_ptr<CSlotFiller>> fillers;
	for (;;)
	{
		auto pFiller = std::make_unique<CSlotFiller>();
		// An invalid handle means the list is full. The filler that was refused is destroyed here
		// and needs no removal.
		if (!ClientEntityList().AddNonNetworkableEntity(pFiller.get()).IsValid())
			break;
		fillers.push_back(std::move(pFiller));
	}
	C_BaseEntity *pEntity = new C_BaseEntity;
	testsupport::CSpewCapture spew;
	EXPECT_FALSE(pEntity->InitializeAsClientEntity("models/box.mdl", RENDER_GROUP_OPAQUE_ENTITY));
	EXPECT_NE(spew.Text().find("no free slot for a client-only entity"), std::string::npos) << spew.Text();
	EXPECT_FALSE(pEntity->GetRefEHandle().IsValid());
	pEntity->Release();
	// The fillers die at the end of this test, so they must leave the list first, or it would
	// point at freed objects and stay full for later tests.
	for (const auto &pFiller : fillers)
		ClientEntityList().RemoveEntity(pFiller->GetRefEHandle());
}

TEST_F(BaseEntityLifecycleTest, ClearPutsBackTheAllocatedState)
{
	C_BaseEntity *pEntity = new C_BaseEntity;
	// Set by hand without registering, so that Clear has an index to put back to -1.
	pEntity->m_nIndex = 3;
	pEntity->SetLocalOrigin(Vector(1, 2, 3));
	pEntity->m_clrRender = Color(1, 2, 3, 4);
	pEntity->m_nRenderFX = 5;
	pEntity->SetMoveType(MOVETYPE_FLY, MOVECOLLIDE_BOUNCE);
	pEntity->CollisionProp()->SetSolid(SOLIDTYPE_BOX);
	pEntity->Clear();
	EXPECT_EQ(pEntity->GetLocalOrigin(), Vector(0, 0, 0));
	EXPECT_EQ(pEntity->m_clrRender, Color(255, 255, 255, 255));
	EXPECT_EQ(pEntity->m_nRenderFX, 0);
	EXPECT_EQ(pEntity->GetMoveType(), MOVETYPE_NONE);
	EXPECT_EQ(pEntity->GetSolid(), SOLIDTYPE_NONE);
	EXPECT_EQ(pEntity->entindex(), -1);
	EXPECT_TRUE(pEntity->m_bDormant);
	// Compared whole and not bit by bit, so a flag left over from the setters above makes it fail.
	EXPECT_EQ(pEntity->GetEFlags(), ENTFLAG_PARTITION_WHEN_NOT_SOLID);
	EXPECT_EQ(pEntity->m_nLastThinkTick, 1000);
	pEntity->Release();
}
} // namespace
