// The list of entities that animate themselves on the client: each listed
// once, the last entry filling a freed place, and the per-frame pass that
// advances those whose flags ask for it.
#include "cl_dll/animation/clientsideanimation.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Drives the shared client-side animation list through a fake entity that counts its updates and
// can take an entry off the list in the middle of a pass. The tests add entities with flags, run
// UpdateClientSideAnimations, then compare update counts, list order and the index stored in the
// entity. The list outlives a single test, so the fixture takes its three entities off again in
// TearDown.
class CCountingAnimated final : public CClientSideAnimated
{
public:
	~CCountingAnimated() = default;
	void UpdateClientSideAnimation() override
	{
		++m_nUpdates;
		if (m_pUnlistOnUpdate)
			ClientSideAnimationList().Remove(m_pUnlistOnUpdate);
	}

	int m_nUpdates = 0;
	CClientSideAnimated *m_pUnlistOnUpdate = nullptr;
};

class ClientSideAnimationTest : public ::testing::Test
{
protected:
	void TearDown() override
	{
		// Some tests leave entities unlisted, so this relies on Remove accepting an entity that is
		// not in the list.
		for (CCountingAnimated &animated : m_Animated)
			ClientSideAnimationList().Remove(&animated);
	}

	CCountingAnimated m_Animated[3];
};

TEST_F(ClientSideAnimationTest, OnlyEntriesThatAdvanceTheirCycleAreUpdated)
{
	ClientSideAnimationList().Add(&m_Animated[0], kClientSideAnimationCycle);
	ClientSideAnimationList().Add(&m_Animated[0], kClientSideAnimationCycle);
	ClientSideAnimationList().Add(&m_Animated[1], 0);
	EXPECT_EQ(ClientSideAnimationList().Count(), 2) << "listed once";

	UpdateClientSideAnimations();
	EXPECT_EQ(m_Animated[0].m_nUpdates, 1);
	EXPECT_EQ(m_Animated[1].m_nUpdates, 0);

	ClientSideAnimationList().SetFlags(&m_Animated[1], kClientSideAnimationCycle);
	// Setting flags must not list an entity as a side effect: this one was never added.
	ClientSideAnimationList().SetFlags(&m_Animated[2], kClientSideAnimationCycle);
	UpdateClientSideAnimations();
	EXPECT_EQ(m_Animated[1].m_nUpdates, 1);
	EXPECT_EQ(m_Animated[2].m_nUpdates, 0) << "not listed";
}

TEST_F(ClientSideAnimationTest, TheLastEntryTakesTheFreedPlace)
{
	for (CCountingAnimated &animated : m_Animated)
		ClientSideAnimationList().Add(&animated, kClientSideAnimationCycle);
	// The order goes from 0, 1, 2 to 2, 1: the last entity takes index 0 and its stored index must
	// follow. The repeated Remove must change nothing.
	ClientSideAnimationList().Remove(&m_Animated[0]);
	ClientSideAnimationList().Remove(&m_Animated[0]);
	EXPECT_EQ(m_Animated[0].GetClientSideAnimationListIndex(), -1);
	ASSERT_EQ(ClientSideAnimationList().Count(), 2);
	EXPECT_EQ(ClientSideAnimationList().Get(0), &m_Animated[2]);
	EXPECT_EQ(m_Animated[2].GetClientSideAnimationListIndex(), 0);
	EXPECT_EQ(m_Animated[1].GetClientSideAnimationListIndex(), 1);
}

TEST_F(ClientSideAnimationTest, AnEntityLeavesTheListAsItGoes)
{
	auto pAnimated = std::make_unique<CCountingAnimated>();
	ClientSideAnimationList().Add(pAnimated.get(), kClientSideAnimationCycle);
	ClientSideAnimationList().Add(&m_Animated[0], kClientSideAnimationCycle);
	// Destroying the entity must unlist it, or the next pass would call through a dangling
	// pointer.
	pAnimated.reset();
	ASSERT_EQ(ClientSideAnimationList().Count(), 1);
	EXPECT_EQ(ClientSideAnimationList().Get(0), &m_Animated[0]);
}

TEST_F(ClientSideAnimationTest, AnUpdateMayUnlistAnEntry)
{
	for (CCountingAnimated &animated : m_Animated)
		ClientSideAnimationList().Add(&animated, kClientSideAnimationCycle);
	// The first entity unlists itself during its own update, so a pass that simply went on to
	// index 1 would skip the entity moved into index 0.
	m_Animated[0].m_pUnlistOnUpdate = &m_Animated[0];
	UpdateClientSideAnimations();
	// The last entry moves into the freed first place and still runs.
	EXPECT_EQ(m_Animated[0].m_nUpdates, 1);
	EXPECT_EQ(m_Animated[1].m_nUpdates, 1);
	EXPECT_EQ(m_Animated[2].m_nUpdates, 1);
	EXPECT_EQ(ClientSideAnimationList().Count(), 2);
}
} // namespace
