// The client's shadow control: its class pairs with the server's
// "CShadowControl" by the table "DT_ShadowControl", it draws nothing, and
// every update hands the direction, colour and distance to the shadow manager.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/clientworld/c_shadowcontrol.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace shadowcontroltest
{
// Drives a client entity through the same steps a network update takes and compares what arrives
// in the shared shadow manager. Control creates the entity and writes its received fields
// directly, which by itself sends nothing on; the values reach the manager when a test calls
// OnDataChanged. One test looks only at the registration, the receive table and drawing, the other
// at the values handed over.
class ClientShadowControlTest : public baseentitytest::BaseEntityTest
{
protected:
	C_ShadowControl *Control(const Vector &direction, const unsigned char (&colour)[4], float distance)
	{
		auto *pControl = Networked<C_ShadowControl>(7);
		pControl->m_shadowDirection = direction;
		std::memcpy(pControl->m_shadowColor, colour, sizeof(colour));
		pControl->m_flShadowMaxDist = distance;
		return pControl;
	}
};
} // namespace shadowcontroltest

using shadowcontroltest::ClientShadowControlTest;

TEST_F(ClientShadowControlTest, TheClassReceivesDirectionColourAndDistanceUnderTheBaseEntity)
{
	const ClientClassRegistration *pClass = FindClientClass("CShadowControl");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_ShadowControl");
	const char *names[] = {"baseclass", "m_shadowDirection", "m_shadowColor", "m_flShadowMaxDist"};
	// The count has to be fatal, because the loop below indexes four properties without looking at
	// the size again.
	ASSERT_EQ(pClass->m_pRecvTable->m_nProps, 4);
	for (int i = 0; i < 4; ++i)
		EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[i].m_pName, names[i]);

	const unsigned char grey[4] = {64, 64, 64, 0};
	C_ShadowControl *pControl = Control(Vector(0.0f, 0.0f, -1.0f), grey, 50.0f);
	EXPECT_STREQ(pControl->GetClientClassName(), "C_ShadowControl");
	EXPECT_FALSE(pControl->ShouldDraw());
}

TEST_F(ClientShadowControlTest, EveryUpdatePushesAllThreeValuesToTheShadowManager)
{
	const unsigned char colour[4] = {10, 20, 30, 99};
	C_ShadowControl *pControl = Control(Vector(3.0f, 0.0f, -4.0f), colour, 120.0f);
	CClientShadowMgr &shadows = ClientShadowMgr();
	const DataUpdateType_t kinds[] = {DATA_UPDATE_CREATED, DATA_UPDATE_DATATABLE_CHANGED};
	for (DataUpdateType_t kind : kinds)
	{
		// Other values are put in before each kind of update, so the checks cannot pass on what
		// the previous round left behind.
		shadows.SetShadowDirection(Vector(0.0f, 1.0f, 0.0f));
		shadows.SetShadowColor(1, 2, 3);
		shadows.SetShadowDistance(5.0f);
		pControl->OnDataChanged(kind);
		const Vector &direction = shadows.StoredShadowDirection();
		// The direction arrives normalised: (3, 0, -4) has length 5, which gives (0.6, 0, -0.8).
		EXPECT_LT((direction - Vector(0.6f, 0.0f, -0.8f)).Length(), 1e-5f) << "update " << kind;
		EXPECT_EQ(shadows.ShadowColor()[0], 10);
		EXPECT_EQ(shadows.ShadowColor()[1], 20);
		EXPECT_EQ(shadows.ShadowColor()[2], 30);
		EXPECT_FLOAT_EQ(shadows.ShadowDistance(), 120.0f) << "the distance again though only the colour could change";
	}
}
