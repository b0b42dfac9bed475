// CResourceLRUBase through a CResourceManager of sized test resources: budget,
// eviction order, locks and stale handles.
#include "ostrum1/resource/resourcemanager.h"
#include "ostrum1/containers/utlvector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct TestParams
{
	// Null makes CreateResource fail, which is how the tests provoke a failed creation.
	const char *m_pszName;
	unsigned int m_nSize;
};

// A named resource of a given size that records its destruction.
class CTestResource
{
public:
	// Names in order of destruction. The list is shared by all resources and outlives them, so
	// each test has to start by clearing it.
	static std::vector<std::string> s_Destroyed;

	// A resource without a name cannot be made.
	static CTestResource *CreateResource(const TestParams &params)
	{
		return params.m_pszName ? new CTestResource(params) : nullptr;
	}
	static unsigned int EstimatedSize(const TestParams &params) { return params.m_nSize; }
	void DestroyResource()
	{
		// The name is copied out first, since no member may be touched after delete this.
		s_Destroyed.push_back(m_Name);
		delete this;
	}
	unsigned int Size() const { return m_nSize; }
	CTestResource *GetData() { return this; }
	const std::string &Name() const { return m_Name; }

private:
	// Private, so resources come only from CreateResource, which puts them on the heap as
	// DestroyResource requires and keeps a null name from reaching std::string.
	explicit CTestResource(const TestParams &params) : m_Name(params.m_pszName), m_nSize(params.m_nSize) {}
	std::string m_Name;
	unsigned int m_nSize;
};
std::vector<std::string> CTestResource::s_Destroyed;

using CTestManager = CResourceManager<CTestResource, TestParams>;

class ResourceLRU : public ::testing::Test
{
protected:
	void SetUp() override { CTestResource::s_Destroyed.clear(); }

	// The budget of 100 is in the same units as the sizes given to CreateResource.
	CTestManager m_Manager{100};
};

TEST_F(ResourceLRU, OldestIsEvictedAndTouchingReordersIt)
{
	ResourceHandle_t a = m_Manager.CreateResource({"A", 40});
	ResourceHandle_t b = m_Manager.CreateResource({"B", 40});
	// A third resource would bring the total to 120, over the budget of 100, so the oldest goes
	// and 80 remain.
	ResourceHandle_t c = m_Manager.CreateResource({"C", 40});
	EXPECT_EQ(CTestResource::s_Destroyed, std::vector<std::string>{"A"});
	EXPECT_EQ(m_Manager.MemoryUsed(), 80u);
	EXPECT_EQ(m_Manager.LockResource(a), nullptr);

	// Fetching without a lock still counts as use. B moves behind C, so creating D evicts C
	// although B was made earlier.
	EXPECT_EQ(m_Manager.GetResource_NoLock(b)->Name(), "B");
	m_Manager.CreateResource({"D", 40});
	EXPECT_EQ(CTestResource::s_Destroyed, (std::vector<std::string>{"A", "C"}));
	EXPECT_EQ(m_Manager.GetResource_NoLock(c), nullptr);

	CUtlVector<ResourceHandle_t> handles;
	// The handles come oldest first: B, then D.
	m_Manager.GetUnlockedHandles(handles);
	ASSERT_EQ(handles.Count(), 2);
	EXPECT_EQ(handles[0], b);
	EXPECT_EQ(m_Manager.GetResource_NoLock(handles[1])->Name(), "D");
}

TEST_F(ResourceLRU, FailedCreationGivesAnInvalidHandleAndTakesNoEntry)
{
	ResourceHandle_t a = m_Manager.CreateResource({"A", 10});
	// The failed resource must neither be charged its 10 units nor leave an entry in the list that
	// eviction would later run into.
	EXPECT_EQ(m_Manager.CreateResource({nullptr, 10}), INVALID_RESOURCE_HANDLE);
	EXPECT_EQ(m_Manager.MemoryUsed(), 10u);
	CUtlVector<ResourceHandle_t> handles;
	m_Manager.GetUnlockedHandles(handles);
	ASSERT_EQ(handles.Count(), 1);
	EXPECT_EQ(handles[0], a);
	// Eviction finds only real resources.
	m_Manager.EvictAll();
	EXPECT_EQ(CTestResource::s_Destroyed, std::vector<std::string>{"A"});
}

TEST_F(ResourceLRU, StaleHandleStaysStaleWhenItsEntryIsReused)
{
	ResourceHandle_t a = m_Manager.CreateResource({"A", 10});
	m_Manager.DestroyResource(a);
	ResourceHandle_t b = m_Manager.CreateResource({"B", 10});
	// The low 16 bits name the entry, which is used again; the upper bits differ, and that is how
	// the old handle is told from the new one.
	EXPECT_EQ(a & 0xFFFF, b & 0xFFFF);
	EXPECT_NE(a, b);
	EXPECT_EQ(m_Manager.LockResource(a), nullptr);
	EXPECT_EQ(m_Manager.UnlockResource(a), 0);
	EXPECT_EQ(m_Manager.LockResource(b)->Name(), "B");
	EXPECT_EQ(m_Manager.LockResource(b & 0xFFFF0000u), nullptr);
	EXPECT_EQ(m_Manager.LockResource(INVALID_RESOURCE_HANDLE), nullptr);
	// 0x63 asks for entry 99, though the test has only ever filled one entry.
	EXPECT_EQ(m_Manager.LockResource(0x00000063u), nullptr);
}

TEST_F(ResourceLRU, LockedResourcesAreNotEvicted)
{
	ResourceHandle_t a = m_Manager.CreateResource({"A", 60});
	m_Manager.LockResource(a);
	m_Manager.LockResource(a);
	EXPECT_EQ(m_Manager.UnlockResource(a), 1);
	// A is locked and cannot make way, yet B is still created: the total goes to 120, over the
	// budget of 100.
	m_Manager.CreateResource({"B", 60});
	EXPECT_TRUE(CTestResource::s_Destroyed.empty());
	EXPECT_EQ(m_Manager.MemoryUsed(), 120u);

	// The last unlock puts A back as the most recent resource, behind B. MakeRoom then evicts B,
	// the oldest, and stops at 60, which is within the budget.
	EXPECT_EQ(m_Manager.UnlockResource(a), 0);
	m_Manager.MakeRoom(0);
	EXPECT_EQ(CTestResource::s_Destroyed, std::vector<std::string>{"B"});
	EXPECT_EQ(m_Manager.MemoryUsed(), 60u);
}

TEST_F(ResourceLRU, DiscardingALockedResourceTakesItOutOfTheLockedList)
{
	ResourceHandle_t a = m_Manager.CreateResource({"A", 10});
	ResourceHandle_t b = m_Manager.CreateResource({"B", 10});
	m_Manager.LockResource(a);
	m_Manager.LockResource(b);
	// A lock protects against eviction, not against an explicit destroy.
	m_Manager.DestroyResource(a);
	EXPECT_EQ(CTestResource::s_Destroyed, std::vector<std::string>{"A"});
	// Only B is still locked, so one is counted. ClearLock then has no lock left to drop and
	// returns 0.
	EXPECT_EQ(m_Manager.ClearAllLocks(), 1);
	EXPECT_EQ(m_Manager.ClearLock(b), 0);
	EXPECT_TRUE(m_Manager.EvictOldest());
	EXPECT_FALSE(m_Manager.EvictOldest());
	EXPECT_EQ(m_Manager.MemoryUsed(), 0u);
}

TEST_F(ResourceLRU, MarkAsOldestAndClearLock)
{
	ResourceHandle_t a = m_Manager.CreateResource({"A", 10});
	ResourceHandle_t b = m_Manager.CreateResource({"B", 10});
	m_Manager.MarkAsOldest(b);
	m_Manager.LockResource(a);
	m_Manager.LockResource(a);
	// Drops both locks at once and returns how many there were; A can be evicted again.
	EXPECT_EQ(m_Manager.ClearLock(a), 2);
	// B moves behind A, which leaves A as the oldest.
	m_Manager.MarkRecent(b);
	m_Manager.EvictOldest();
	EXPECT_EQ(CTestResource::s_Destroyed, std::vector<std::string>{"A"});
}

TEST_F(ResourceLRU, EvictAllTakesLockedResourcesToo)
{
	ResourceHandle_t a = m_Manager.CreateResource({"A", 10});
	m_Manager.CreateResource({"B", 10});
	m_Manager.LockResource(a);
	m_Manager.EvictAll();
	// Unlocked resources go first and locked ones after them, so B comes before the older A.
	EXPECT_EQ(CTestResource::s_Destroyed, (std::vector<std::string>{"B", "A"}));
	EXPECT_EQ(m_Manager.MemoryUsed(), 0u);
	EXPECT_EQ(m_Manager.LockResource(a), nullptr);
}

TEST(ResourceManager, DestructionDestroysEveryResource)
{
	// This test does not use the fixture, so it clears the list itself.
	CTestResource::s_Destroyed.clear();
	{
		// A budget of 1000 is never reached by 20 units, so both destructions come from the
		// manager's destructor, including that of the locked resource.
		CTestManager manager(1000);
		manager.LockResource(manager.CreateResource({"A", 10}));
		manager.CreateResource({"B", 10});
	}
	EXPECT_EQ(CTestResource::s_Destroyed.size(), 2u);
}
} // namespace
