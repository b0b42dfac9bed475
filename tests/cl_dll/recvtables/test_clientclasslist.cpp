// Client class records: each class's record joins the list at library load in
// front of those before it, and its create function makes and initialises the
// entity of the index and serial the engine names.
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "support/snapshottables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A networkable that remembers how it was initialised.
class C_SampleNetworkable : public snapshottables::CClientEntityStub
{
public:
	bool Init(int entityIndex, int serialNumber)
	{
		m_nIndex = entityIndex;
		m_nSerial = serialNumber;
		return true;
	}

	int entindex() const override { return m_nIndex; }
	void *GetDataTableBasePtr() override { return this; }

	int m_nIndex = -1;
	int m_nSerial = -1;
};

class C_SampleFirst : public C_SampleNetworkable
{
	CLIENT_NETCLASS_DECLARE();
};

class C_SampleSecond : public C_SampleNetworkable
{
	CLIENT_NETCLASS_DECLARE();
};
} // namespace

RECEIVE_TABLE_BEGIN(DT_SampleFirst)
RECEIVE_TABLE_END(DT_SampleFirst);
CLIENT_NETCLASS_REGISTER(C_SampleFirst, DT_SampleFirst, CSampleFirst)

RECEIVE_TABLE_BEGIN(DT_SampleSecond)
RECEIVE_TABLE_END(DT_SampleSecond);
CLIENT_NETCLASS_REGISTER(C_SampleSecond, DT_SampleSecond, CSampleSecond)

namespace
{
TEST(ClientClassListTest, LaterRegistrationsComeFirst)
{
	ClientClassRegistration *pFirst = C_SampleFirst::GetClientClassStatic();
	ClientClassRegistration *pSecond = C_SampleSecond::GetClientClassStatic();
	EXPECT_STREQ(pFirst->m_pNetworkName, "CSampleFirst");
	EXPECT_EQ(pFirst->m_pRecvTable, &DT_SampleFirst);
	EXPECT_EQ(pFirst->m_pCreateEventFn, nullptr);
	EXPECT_EQ(pSecond->m_pNext, pFirst);

	int nSeen = 0;
	for (ClientClassRegistration *pClass = ClientClassListHead(); pClass; pClass = pClass->m_pNext)
	{
		if (pClass == pSecond)
		{
			EXPECT_EQ(nSeen++, 0);
		}
		else if (pClass == pFirst)
		{
			EXPECT_EQ(nSeen++, 1);
		}
	}
	EXPECT_EQ(nSeen, 2);
}

TEST(ClientClassListTest, CreateFunctionInitialisesTheEntity)
{
	ClientClassRegistration *pClass = C_SampleSecond::GetClientClassStatic();
	ASSERT_NE(pClass->m_pCreateFn, nullptr);
	IClientNetworkable *pNetworkable = pClass->m_pCreateFn(12, 345);
	ASSERT_NE(pNetworkable, nullptr);
	EXPECT_EQ(pNetworkable->entindex(), 12);
	C_SampleSecond *pEntity = static_cast<C_SampleSecond *>(pNetworkable);
	EXPECT_EQ(pEntity->m_nSerial, 345);
	EXPECT_EQ(pNetworkable->GetClientClass(), pClass);
	pNetworkable->Release();
}
} // namespace
