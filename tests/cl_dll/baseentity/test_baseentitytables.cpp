// The base entity's receive tables: their properties in order, their proxies,
// and how they pair with the server's send tables.
#include "baseentityfixture.h"

#include "cl_dll/clientframework/baseentity/c_baseentityproxies.h"
#include "cl_dll/recvtables/recvproplookup.h"
#include "engine/net/netclasses.h"
#include "interfaces/clientclass.h"
#include "interfaces/iservergamedll.h"
#include "interfaces/recvtable.h"
#include "interfaces/serverclass.h"
#include "support/testsupport.h"

#include <string>
#include <vector>

namespace
{
using namespace baseentitytest;

// The vectors are compared element by element, so a property that is added, dropped or moved fails
// here, not only a renamed one. The two nested tables are checked separately, since the outer list
// shows them just as single entries.
TEST(BaseEntityTables, PropertiesInOrder)
{
	const RecvPropTable &table = *C_BaseEntity::GetRecvTable();
	EXPECT_STREQ(table.m_pNetTableName, "DT_BaseEntity");
	EXPECT_EQ(RecvPropNames(table),
			  (std::vector<std::string>{"AnimTimeMustBeFirst", "m_flSimulationTime", "m_vecOrigin", "m_angRotation",
										"m_nModelIndex", "m_fEffects", "m_nRenderMode", "m_nRenderFX", "m_clrRender",
										"m_iTeamNum", "m_CollisionGroup", "m_flElasticity", "m_flShadowCastDistance",
										"m_hOwnerEntity", "m_hEffectEntity", "moveparent", "m_iParentAttachment",
										"movetype", "movecollide", "m_Collision", "m_iTextureFrameIndex",
										"predictable_id", "m_bSimulatedEveryTick", "m_bAnimatedEveryTick"}));

	// The child table is reached through the property that carries it; the null check has to come
	// before its name is read.
	const RecvPropTable *pAnimTime = RecvPropNamed(table, "AnimTimeMustBeFirst").m_pChildTable;
	ASSERT_NE(pAnimTime, nullptr);
	EXPECT_STREQ(pAnimTime->m_pNetTableName, "DT_AnimTimeMustBeFirst");
	EXPECT_EQ(RecvPropNames(*pAnimTime), std::vector<std::string>{"m_flAnimTime"});

	const RecvPropTable *pPredictable = RecvPropNamed(table, "predictable_id").m_pChildTable;
	ASSERT_NE(pPredictable, nullptr);
	EXPECT_STREQ(pPredictable->m_pNetTableName, "DT_PredictableId");
	EXPECT_EQ(RecvPropNames(*pPredictable), (std::vector<std::string>{"m_PredictableID", "m_bIsPlayerSimulated"}));

	// C_BaseEntity is not a standard-layout class, so GCC warns about offsetof on it; the warning
	// is silenced for these three checks alone. They show that the origin and angles are received
	// into the network copies, m_vecNetworkOrigin and m_angNetworkAngles.
	_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
	EXPECT_EQ(RecvPropNamed(table, "m_vecOrigin").m_nOffset,
			  static_cast<int>(offsetof(C_BaseEntity, m_vecNetworkOrigin)));
	EXPECT_EQ(RecvPropNamed(table, "m_angRotation").m_nOffset,
			  static_cast<int>(offsetof(C_BaseEntity, m_angNetworkAngles)));
	EXPECT_EQ(RecvPropNamed(table, "m_Collision").m_nOffset, static_cast<int>(offsetof(C_BaseEntity, m_Collision)));
	_Pragma("GCC diagnostic pop")
}

TEST(BaseEntityTables, PairWithTheServersTablesByName)
{
	// Declared before the class table, so it is destroyed after it and the server's classes
	// outlive the table built from them.
	testsupport::CLoadedLibrary server("server.so");
	auto *pServer = server.Get<IServerGameDLL>(IFACE_NAME_SERVER_GAME);
	ASSERT_NE(pServer, nullptr);
	CNetClassTable classes(pServer->GetAllServerClasses(), C_BaseEntity::GetClientClassStatic());
	const NetClass *pBaseEntity = nullptr;
	for (int i = 0; i < classes.Count(); ++i)
	{
		if (classes.Class(i).m_pClientClass == C_BaseEntity::GetClientClassStatic())
			pBaseEntity = &classes.Class(i);
	}
	ASSERT_NE(pBaseEntity, nullptr);
	// A binding with a null property would be a sent value with nowhere to go on the client.
	for (const RecvBinding &binding : pBaseEntity->m_Bindings)
		EXPECT_NE(binding.m_pProp, nullptr);
	// Mismatches of other classes are let through; only those that mention CBaseEntity fail the
	// test.
	for (const std::string &mismatch : classes.Mismatches())
		EXPECT_EQ(mismatch.find("CBaseEntity"), std::string::npos) << mismatch;
}

class BaseEntityProxyTest : public BaseEntityTest
{
protected:
	static RecvValue IntValue(int value)
	{
		RecvValue received;
		received.m_nInt = value;
		return received;
	}
};

// The collide value is set to bounce first so that the reset to standard can be seen. It also
// means that when both values arrive together, the move type has to be applied first or the new
// collide value is lost; the table lists movetype before movecollide.
TEST_F(BaseEntityProxyTest, MoveTypeResetsMoveCollide)
{
	C_BaseEntity *pEntity = Networked(3);
	RecvValue collide = IntValue(MOVECOLLIDE_BOUNCE);
	// The output pointer is null, so the proxy has to store the value through the entity argument.
	RecvProxy_MoveCollide(&collide, pEntity, nullptr);
	EXPECT_EQ(pEntity->GetMoveCollide(), MOVECOLLIDE_BOUNCE);
	RecvValue moveType = IntValue(MOVETYPE_FLY);
	RecvProxy_MoveType(&moveType, pEntity, nullptr);
	EXPECT_EQ(pEntity->GetMoveType(), MOVETYPE_FLY);
	EXPECT_EQ(pEntity->GetMoveCollide(), MOVECOLLIDE_STANDARD);
}

// The proxy alone must take the entity out of the leaf system, with no data update afterwards.
TEST_F(BaseEntityProxyTest, EffectsUpdateVisibility)
{
	C_BaseEntity *pEntity = Networked(3);
	pEntity->SetModelIndex(kStudioModel);
	pEntity->SetDormant(false);
	// Without a valid handle to start with, the last check would pass without proving anything.
	ASSERT_NE(pEntity->m_hLeafRender, INVALID_CLIENT_RENDER_HANDLE);
	RecvValue noDraw = IntValue(EF_HIDDEN);
	RecvProxy_Effects(&noDraw, pEntity, nullptr);
	EXPECT_EQ(pEntity->GetEffects(), EF_HIDDEN);
	EXPECT_EQ(pEntity->m_hLeafRender, INVALID_CLIENT_RENDER_HANDLE);
}

TEST_F(BaseEntityProxyTest, TimeAndVelocity)
{
	C_BaseEntity *pEntity = Networked(3);
	m_Globals.m_nTickCount = 1003;
	RecvValue tick = IntValue(250);
	// The received 250 is not an absolute tick. The expected 14.91 s is tick 994 at 0.015 s a
	// tick, which is 1000 + 250 - 256 and lies nine ticks behind the current 1003. Here the result
	// goes through the output pointer.
	RecvProxy_Time(&tick, pEntity, &pEntity->m_flSimulationTime);
	EXPECT_NEAR(pEntity->m_flSimulationTime, 14.91f, 1e-4f);

	RecvValue velocity;
	// Only x is set; the comparison below relies on the other two components starting at zero.
	velocity.m_vecVector[0] = 3.0f;
	RecvProxy_LocalVelocity(&velocity, pEntity, nullptr);
	EXPECT_EQ(pEntity->GetLocalVelocity(), Vector(3, 0, 0));
}
} // namespace
