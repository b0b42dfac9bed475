// The engine asks the server to set up a client's visibility before it decides
// the client's snapshot: through the view entity the client looks through
// (none while it looks through its own player), and the set the server filled
// is the one the transmit check reads.
#include "support/nullserverclients.h"
#include "support/testentity.h"

#include "engine/net/hostsnapshot.h"
#include "engine/services/engineserver.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/iservergameents.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// Written by the fake server into the first byte of the set, so that the transmit check can show
// whose set it was given.
constexpr unsigned char SERVER_MARK = 0xA5;

// Records the entity indexes of every visibility call, with -1 for a null view entity, and marks
// the set so that its path to CheckTransmit can be followed.
class VisibilityServerClients final : public CNullServerGameClients
{
public:
	void ClientSetupVisibility(entityslot_t *pViewEntity, entityslot_t *pClient, unsigned char *pvs, int pvssize) override
	{
		m_ViewEntities.push_back(pViewEntity ? EngineServer().IndexOfEdict(pViewEntity) : -1);
		m_Clients.push_back(EngineServer().IndexOfEdict(pClient));
		if (pvssize > 0)
			pvs[0] = SERVER_MARK;
	}

	std::vector<int> m_ViewEntities;
	std::vector<int> m_Clients;
};

// Notes the first byte of the set each transmit check receives. An empty set gives -1, which no
// byte value can equal.
class VisibilityServerEnts final : public IServerGameEnts
{
public:
	void SetDebugEdictBase(entityslot_t *) override {}
	void MarkEntitiesAsTouching(entityslot_t *, entityslot_t *) override {}
	void FreeContainingEntity(entityslot_t *) override {}
	entityslot_t *BaseEntityToEdict(CBaseEntity *) override { return nullptr; }
	CBaseEntity *EdictToBaseEntity(entityslot_t *) override { return nullptr; }
	void CheckTransmit(CTransmitSelection *pInfo, const unsigned short *, int) override
	{
		m_FirstBytes.push_back(pInfo->m_nPVSSize > 0 ? pInfo->m_pPVS[0] : -1);
	}

	std::vector<int> m_FirstBytes;
};

// Connects one client whose slot and player edict are both 1, and adds a camera at edict 7 to look
// through. The engine server is shared, so TearDown must return the edicts and the slot for the
// next SetUp to get slot 1 again.
class SnapshotVisibilityTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		EngineServer().SetMaxClients(1);
		ASSERT_EQ(EngineServer().Clients().Connect("Player", false), 1);
		m_pClient = EngineServer().CreateEdict(1);
		m_pCamera = EngineServer().CreateEdict(7);
		ASSERT_NE(m_pClient, nullptr);
		ASSERT_NE(m_pCamera, nullptr);
		m_pClient->m_pUnk = &m_Player;
	}
	void TearDown() override
	{
		// The edict only borrows m_Player, which belongs to the fixture, so the link is cut before
		// the edict is removed.
		m_pClient->m_pUnk = nullptr;
		EngineServer().RemoveEdict(m_pCamera);
		EngineServer().RemoveEdict(m_pClient);
		EngineServer().Clients().Disconnect(1);
	}

	CTestEntity m_Player{SOLIDTYPE_BOX, Vector(-16, -16, 0), Vector(16, 16, 72)};
	entityslot_t *m_pClient = nullptr;
	entityslot_t *m_pCamera = nullptr;
	VisibilityServerClients m_ServerClients;
	VisibilityServerEnts m_ServerEnts;
	std::vector<SnapshotSource> m_Sources;
};
} // namespace

TEST_F(SnapshotVisibilityTest, TheServerSetsUpTheSetThroughTheClientsViewBeforeTheTransmitCheck)
{
	CollectSnapshotSources(m_ServerEnts, &m_ServerClients, 0, m_Sources);
	// Three snapshots cover the three cases: no view set, the camera as view, and the view set
	// back to the player's own edict. The last must report no view entity, just like the first.
	EngineServer().SetView(m_pClient, m_pCamera);
	CollectSnapshotSources(m_ServerEnts, &m_ServerClients, 0, m_Sources);
	EngineServer().SetView(m_pClient, m_pClient);
	CollectSnapshotSources(m_ServerEnts, &m_ServerClients, 0, m_Sources);

	EXPECT_EQ(m_ServerClients.m_Clients, (std::vector<int>{1, 1, 1}));
	EXPECT_EQ(m_ServerClients.m_ViewEntities, (std::vector<int>{-1, 7, -1}));
	// The parentheses build three elements that each hold the mark; braces would build the two
	// elements 3 and 0xA5. Finding the mark in all three shows that the setup ran before each
	// check and filled the same set.
	EXPECT_EQ(m_ServerEnts.m_FirstBytes, (std::vector<int>(3, SERVER_MARK)));
}

TEST_F(SnapshotVisibilityTest, WithoutTheClientInterfaceThePlayersPositionDecidesAlone)
{
	// A null client interface skips the setup call, yet the transmit check must still run once, on
	// a set without the mark.
	CollectSnapshotSources(m_ServerEnts, nullptr, 0, m_Sources);
	ASSERT_EQ(m_ServerEnts.m_FirstBytes.size(), 1u);
	EXPECT_NE(m_ServerEnts.m_FirstBytes[0], SERVER_MARK);
	EXPECT_TRUE(m_ServerClients.m_Clients.empty());
}
