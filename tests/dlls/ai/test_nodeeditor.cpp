// The node editor's commands: their effect on the editor's state and the graph,
// the command lines the level editor receives, and their registrations.
#include "nodeeditorfixture.h"

#include "dlls/ai/nodes/ai_dynamiclink.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/editorlink.h"
#include "dlls/player/playerpickers.h"
#include "ostrum1/convar/convar.h"
#include "scopeddeveloper.h"
#include "support/testsupport.h"

#include <cstdio>
#include <limits>

namespace
{
// A placed entity whose position the level editor may take back.
class CEditableTestEntity : public CBaseEntity
{
public:
	CLASS_ALIASES(CEditableTestEntity, CBaseEntity);
	// The extra capability is what lets bz_update_entity send this entity. The info_landmark in a
	// later test is refused as not editable, so dropping the flag here would leave the update
	// tests with nothing sent.
	int ObjectCaps() override { return BaseClass::ObjectCaps() | CAI_EntityEditor::FCAP_EDITOR_POSITION; }
};

// The coordinates go through %g, which prints no trailing zeros and at most six significant
// digits. Node 0 at (64, 0, 24) gives "node_create info_node 0 64 0 24", so the result matches a
// sent line only where the sender's number format agrees.
std::string NodeCreateLine(const char *pszClass, int editorId, const Vector &origin)
{
	char line[256];
	snprintf(line, sizeof(line), "node_create %s %d %g %g %g", pszClass, editorId, origin.x, origin.y, origin.z);
	return line;
}

// Alpha and position are left out of the comparison. The count covers every box still held in the
// overlay list, so a test that fails two placements in a row expects 1 after the first and 2 after
// the second.
int BoxesOfColour(int r, int g, int b)
{
	int count = 0;
	for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
	{
		if (overlay.m_nKind == OVERLAY_BOX && overlay.m_Color[0] == r && overlay.m_Color[1] == g &&
			overlay.m_Color[2] == b)
			++count;
	}
	return count;
}
} // namespace

// Registration under this class name is what lets the tests make the entity by name. The same
// string appears in the entity_set_keyvalue lines they expect.
ENTITY_FACTORY(test_editable_entity, CEditableTestEntity);

// Each command is given something it could act on: a ground node in view and a named entity with a
// remembered position. With edit mode as the only obstacle, an unchanged graph and an empty send
// list show that the mode check comes first.
TEST_F(NodeEditorTest, EveryCommandDoesNothingOutsideEditMode)
{
	EngineServer().SetEditMode(false);
	AddNode(Vector(64, 0, 24), 0);
	CBaseEntity *pEntity = Create("test_editable_entity", "crate");
	EntityEditor().RememberEntityPosition(pEntity);
	LookAt(Vector(64, 0, 24));
	for (const char *pszLine : {"bz_air_node_edit", "bz_air_edit_further", "bz_link_edit", "bz_create", "bz_destroy",
								"bz_destroy_undo", "bz_update_entity crate"})
		Run(pszLine);
	EXPECT_FALSE(NodeEditor().IsAirNodeMode());
	EXPECT_FALSE(NodeEditor().IsLinkEditMode());
	EXPECT_EQ(NodeEditor().GetAirNodeDistance(), CAI_NodeEditor::DEFAULT_AIR_NODE_DISTANCE);
	EXPECT_EQ(m_pNetwork->NumNodes(), 1);
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_GROUND);
	EXPECT_TRUE(m_Editor.m_Sent.empty());
}

// Outside air-node mode both distance commands must leave the default of 300. Inside it each step
// is 10 units, so two steps further and one nearer give 300 + 10 + 10 - 10 = 310.
TEST_F(NodeEditorTest, AirNodeDistanceMovesOnlyInAirNodeMode)
{
	Run("bz_air_edit_nearer");
	Run("bz_air_edit_further");
	EXPECT_EQ(NodeEditor().GetAirNodeDistance(), 300.0f);
	Run("bz_air_node_edit");
	ASSERT_TRUE(NodeEditor().IsAirNodeMode());
	Run("bz_air_edit_further");
	Run("bz_air_edit_further");
	Run("bz_air_edit_nearer");
	EXPECT_EQ(NodeEditor().GetAirNodeDistance(), 310.0f);
	Run("bz_air_node_edit");
	EXPECT_FALSE(NodeEditor().IsAirNodeMode());
	EXPECT_TRUE(m_Editor.m_Sent.empty()) << "modes are the game's own";
}

// The pending flag blocks only the way into link-edit mode. If it blocked the way out as well, a
// user who was in the mode when a rebuild became due would be stuck there until the rebuild was
// done.
TEST_F(NodeEditorTest, LinkEditIsRefusedWhileARebuildIsPendingButAlwaysLeft)
{
	Run("bz_link_edit");
	ASSERT_TRUE(NodeEditor().IsLinkEditMode());
	Run("bz_link_edit");
	EXPECT_FALSE(NodeEditor().IsLinkEditMode());

	Run("bz_link_edit");
	// The flag is raised while the mode is on, so the next toggle tests leaving and the one after
	// it tests entering.
	m_pEditState->AddDebugFlags(GRAPH_REBUILD_PENDING);
	Run("bz_link_edit");
	EXPECT_FALSE(NodeEditor().IsLinkEditMode()) << "leaving works with a rebuild pending";
	Run("bz_link_edit");
	EXPECT_FALSE(NodeEditor().IsLinkEditMode()) << "entering waits for the rebuild";
	m_pEditState->RemoveDebugFlags(GRAPH_REBUILD_PENDING);
	Run("bz_link_edit");
	EXPECT_TRUE(NodeEditor().IsLinkEditMode());
}

TEST_F(NodeEditorTest, AGroundNodeIsCreatedOnTheFloorInViewAndSentToTheEditor)
{
	m_pEditState->SetEditorId(-1, 0);
	m_pEditState->AddDebugFlags(GRAPH_DEBUG_CONNECT | GRAPH_DEBUG_HULL | GRAPH_DEBUG_NODES);
	Run("bz_link_edit");
	LookAt(Vector(64, 0, 0));
	// Link-edit mode has to be off before bz_create, because in that mode the command switches
	// links on and makes no node.
	Run("bz_link_edit");
	ASSERT_FALSE(NodeEditor().IsLinkEditMode());
	Run("bz_create");
	ASSERT_EQ(m_pNetwork->NumNodes(), 1);
	const CAI_Node *pNode = m_pNetwork->GetNode(0);
	EXPECT_EQ(pNode->GetType(), NODE_GROUND);
	EXPECT_TRUE(pNode->GetInfo() & NODE_INFO_EDITED);
	EXPECT_NEAR(pNode->GetOrigin().x, 64.0f, 1.0f);
	// The floor is at height 0, so the raised node sits at exactly 24. The x coordinate is
	// compared with a tolerance of one unit because the hit point is cut to a whole number, which
	// the floor comparison below confirms.
	EXPECT_EQ(pNode->GetOrigin().z, 24.0f) << "whole units, raised 24 above the floor";
	EXPECT_EQ(pNode->GetOrigin().x, std::floor(pNode->GetOrigin().x));
	// The version check goes out before the edit itself, so an editor holding another version of
	// the map can stop the command before it receives any change.
	ASSERT_EQ(m_Editor.m_Sent.size(), 2u);
	EXPECT_EQ(m_Editor.m_Sent[0], "map_check_version edit_demo 0");
	EXPECT_EQ(m_Editor.m_Sent[1], NodeCreateLine("info_node", 0, pNode->GetOrigin()));
	EXPECT_EQ(m_pEditState->GetEditorIdFromNodeId(0), 0);
	EXPECT_EQ(m_pEditState->GetNextEditorId(), 1);
	// Three display flags were set at the start. The connection and hull displays are dropped, the
	// node display stays, and the pending flag is added, since the links of the new node do not
	// exist until the graph is rebuilt.
	EXPECT_EQ(m_pEditState->GetDebugFlags(), GRAPH_REBUILD_PENDING | GRAPH_DEBUG_NODES)
		<< "the link displays wait for the rebuild";
	// Creating a node must not leave the player non-solid. The failed placement test checks the
	// same on its own way out, so every exit from the command has to keep this.
	EXPECT_TRUE(m_pPlayer->CollisionProp()->IsSolid()) << "the player is solid again";
}

TEST_F(NodeEditorTest, AnAirNodeGoesTheAirDistanceAlongTheView)
{
	Run("bz_air_node_edit");
	Run("bz_air_edit_further");
	// With one step further the distance is 310, and facing along +x from -500 gives x = -500 +
	// 310 = -190. The height of 64 is that of the eye and not of the player's origin, and an air
	// node gets no 24 unit lift.
	m_pPlayer->SetAbsOrigin(Vector(-500, 0, 0));
	Face(0.0f);
	Run("bz_create");
	ASSERT_EQ(m_pNetwork->NumNodes(), 1);
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_AIR);
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetOrigin(), Vector(-190, 0, 64));
	EXPECT_EQ(m_Editor.Edits(), std::vector<std::string>{"node_create info_node_air 0 -190 0 64"});
}

// Both failures end alike, with no node, no edit sent and a red box added. The first aims at a
// spot where the hull does not fit, the second up at nothing, so the box count goes from 1 to 2.
TEST_F(NodeEditorTest, WhereTheHullDoesNotFitARedBoxIsDrawnAndNoNodeIsSent)
{
	LookAt(Vector(100, 0, 64));
	Run("bz_create");
	EXPECT_EQ(m_pNetwork->NumNodes(), 0);
	EXPECT_TRUE(m_Editor.Edits().empty());
	EXPECT_EQ(BoxesOfColour(255, 0, 0), 1);
	EXPECT_TRUE(m_pPlayer->CollisionProp()->IsSolid());

	LookAt(Vector(0, 0, 1000));
	Run("bz_create");
	EXPECT_EQ(m_pNetwork->NumNodes(), 0) << "nothing in view to stand on";
	EXPECT_EQ(BoxesOfColour(255, 0, 0), 2);
}

TEST_F(NodeEditorTest, AFullGraphTakesNoNodeAndTheEditorIsNotTold)
{
	// The nodes are filled in far from the aimed spot at x = -1000, so the creation at (64, 0, 0)
	// fails for lack of room in the graph and not because another node is near.
	for (int i = 0; i < CAI_Network::MAX_NODES; ++i)
		m_pNetwork->AddNode(Vector(-1000, static_cast<float>(i), 24), 0.0f);
	LookAt(Vector(64, 0, 0));
	testsupport::CSpewCapture spew;
	Run("bz_create");
	EXPECT_EQ(m_pNetwork->NumNodes(), CAI_Network::MAX_NODES);
	// The limit has to be tested before the command is sent. Otherwise the level editor would hold
	// a node that the graph could not take.
	EXPECT_TRUE(m_Editor.Edits().empty());
	EXPECT_NE(spew.Text().find("no node created"), std::string::npos) << spew.Text();
}

TEST_F(NodeEditorTest, ARefusedCreationLeavesTheGraphAlone)
{
	m_Editor.m_RefusedPrefix = "node_create";
	LookAt(Vector(64, 0, 0));
	testsupport::CSpewCapture spew;
	Run("bz_create");
	EXPECT_EQ(m_pNetwork->NumNodes(), 0);
	EXPECT_FALSE(m_pEditState->IsRebuildPending());
	EXPECT_NE(spew.Text().find("Brimvane failed on creation...\n"), std::string::npos);
}

// Two different causes end the session: an editor that is not running, and one that refuses the
// version check. In both the command stops before its edit, so the node in view remains a ground
// node.
TEST_F(NodeEditorTest, AMissingEditorOrAnotherMapVersionEndsTheSession)
{
	AddNode(Vector(64, 0, 24), 0);
	LookAt(Vector(64, 0, 24));
	m_Editor.m_bRunning = false;
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	Run("bz_destroy");
	EXPECT_EQ(s_nDisconnects, 1);
	EXPECT_NE(spew.Text().find("\nAborting map_edit\nBrimvane not running...\n\n"), std::string::npos);

	m_Editor.m_bRunning = true;
	m_Editor.m_RefusedPrefix = "map_check_version";
	Run("bz_create");
	// The disconnect is only counted here and edit mode stays on, which is why a second command
	// can run in the same test and raise the count from 1 to 2.
	EXPECT_EQ(s_nDisconnects, 2);
	EXPECT_NE(spew.Text().find("BZ/Engine map versions different..."), std::string::npos);
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_GROUND);
	EXPECT_TRUE(m_Editor.Edits().empty());
}

// Undo holds a single deletion, and the second replaces the first. Running it twice therefore
// restores node 1 once and does nothing more, which the single node_create in the list of edits
// confirms.
TEST_F(NodeEditorTest, UndoAfterTwoDeletionsRestoresOnlyTheSecond)
{
	AddNode(Vector(64, 0, 24), 5);
	AddNode(Vector(0, 64, 24), 9);
	LookAt(Vector(64, 0, 24));
	Run("bz_destroy");
	LookAt(Vector(0, 64, 24));
	Run("bz_destroy");
	// A deleted node keeps its slot and only changes type, so the indexes of the other nodes, and
	// of the links that refer to them, stay valid.
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_DELETED);
	EXPECT_EQ(m_pNetwork->GetNode(1)->GetType(), NODE_DELETED);
	EXPECT_TRUE(m_pNetwork->GetNode(1)->GetInfo() & NODE_INFO_EDITED);
	EXPECT_TRUE(m_pEditState->IsRebuildPending());
	Run("bz_destroy_undo");
	Run("bz_destroy_undo");
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_DELETED);
	EXPECT_EQ(m_pNetwork->GetNode(1)->GetType(), NODE_GROUND);
	// The restored node goes back under its old editor id 9 and not under a fresh one, so the
	// level editor gets the same node again.
	EXPECT_EQ(m_Editor.Edits(),
			  (std::vector<std::string>{"node_delete 5", "node_delete 9", "node_create info_node 9 0 64 24"}));
	EXPECT_EQ(FindPickerNode(m_pPlayer, NODE_GROUND), m_pNetwork->GetNode(1));
	LookAt(Vector(64, 0, 24));
	EXPECT_EQ(FindPickerNode(m_pPlayer, NODE_GROUND), nullptr) << "deleted nodes are not picked";
}

// The type to restore is taken from the deletion and not from the current mode. Air-node mode is
// needed to pick the air node for deletion, then switched off before the undo, which must still
// send info_node_air.
TEST_F(NodeEditorTest, UndoRestoresTheDeletedNodesOwnTypeWhateverTheEditorEditsNow)
{
	AddNode(Vector(64, 0, 64), 4, NODE_AIR);
	Run("bz_air_node_edit");
	LookAt(Vector(64, 0, 64));
	Run("bz_destroy");
	ASSERT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_DELETED);
	Run("bz_air_node_edit");
	ASSERT_FALSE(NodeEditor().IsAirNodeMode());
	Run("bz_destroy_undo");
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_AIR);
	EXPECT_EQ(m_Editor.Edits(), (std::vector<std::string>{"node_delete 4", "node_create info_node_air 4 64 0 64"}));
	// A single node without links can reach no other, so the rebuild puts it in the isolated zone.
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetZone(), CAI_Network::ZONE_ISOLATED) << "the whole graph was built again";

	// A refused restore keeps the node deleted and restorable.
	Run("bz_air_node_edit");
	Run("bz_destroy");
	m_Editor.m_RefusedPrefix = "node_create";
	testsupport::CSpewCapture spew;
	Run("bz_destroy_undo");
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_DELETED);
	EXPECT_NE(spew.Text().find("Brimvane failed on creation...\n"), std::string::npos);
	// The same undo now succeeds, so the record of the deletion may be cleared only after the
	// editor has accepted the restore.
	m_Editor.m_RefusedPrefix.clear();
	Run("bz_destroy_undo");
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_AIR);
}

// Node 0 has two plain links, but only the one from node 2 is held by an info_node_link entity.
// Deleting the node therefore sends one nodelink_delete, with the source's editor id first: 7,
// then 5.
TEST_F(NodeEditorTest, DeletingANodeDropsItsDynamicLinksInTheEditor)
{
	AddNode(Vector(64, 0, 24), 5);
	AddNode(Vector(64, 100, 24), 6);
	AddNode(Vector(64, -100, 24), 7);
	m_pNetwork->CreateLink(0, 1);
	m_pNetwork->CreateLink(2, 0);
	auto *pDynLink = dynamic_cast<CAI_DynamicLink *>(CreateEntityByName("info_node_link"));
	ASSERT_NE(pDynLink, nullptr);
	// These are indexes into the network, not editor ids. Index 2 is the node with editor id 7 and
	// index 0 the one with editor id 5.
	pDynLink->m_nSrcID = 2;
	pDynLink->m_nDestID = 0;
	DispatchSpawn(pDynLink);
	LookAt(Vector(64, 0, 24));
	m_Editor.m_RefusedPrefix = "nodelink_delete";
	testsupport::CSpewCapture spew;
	Run("bz_destroy");
	EXPECT_EQ(m_Editor.Edits(), (std::vector<std::string>{"node_delete 5", "nodelink_delete 7 5"}))
		<< "only the link a dynamic link holds is the editor's";
	// Refusing the link deletion is reported but does not bring the node back, because the editor
	// had already accepted node_delete.
	EXPECT_NE(spew.Text().find("Brimvane failed on node link deletion...\n"), std::string::npos);
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_DELETED);
}

// Nothing was deleted, so the undo that follows must find nothing to restore. The list of edits
// includes refused commands, and it holds only the one node_delete.
TEST_F(NodeEditorTest, ARefusedDeletionKeepsTheNode)
{
	AddNode(Vector(64, 0, 24), 5);
	LookAt(Vector(64, 0, 24));
	m_Editor.m_RefusedPrefix = "node_delete";
	testsupport::CSpewCapture spew;
	Run("bz_destroy");
	Run("bz_destroy_undo");
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_GROUND);
	EXPECT_FALSE(m_pEditState->IsRebuildPending());
	EXPECT_EQ(m_Editor.Edits(), std::vector<std::string>{"node_delete 5"});
	EXPECT_NE(spew.Text().find("Brimvane failed on deletion...\n"), std::string::npos);
}

// The editor commands run opposite to the console commands. Switching a link off with bz_destroy
// adds an info_node_link entity to the map and so sends nodelink_create, while switching it on
// with bz_create removes that entity and sends nodelink_delete.
TEST_F(NodeEditorTest, LinkEditModeSwitchesTheLookedAtLinkOffAndOn)
{
	AddNode(Vector(64, -32, 24), 11);
	AddNode(Vector(64, 32, 24), 12);
	CAI_Link *pLink = m_pNetwork->CreateLink(0, 1);
	// The aim is at the middle of the link, halfway between its ends at y = -32 and y = 32.
	LookAt(Vector(64, 0, 24));
	Run("bz_link_edit");
	Run("bz_create");
	EXPECT_TRUE(m_Editor.Edits().empty()) << "a link that is on is not switched on";
	Run("bz_destroy");
	EXPECT_TRUE(pLink->m_nFlags & LINK_OFF);
	CAI_DynamicLink *pDynLink = FindDynamicLink(0, 1);
	ASSERT_NE(pDynLink, nullptr) << "an info_node_link keeps the link off";
	EXPECT_STREQ(pDynLink->GetClassname(), "info_node_link");
	EXPECT_EQ(pDynLink->m_nLinkState, 0);
	EXPECT_EQ(pDynLink->m_nSrcEditID, 11);
	EXPECT_EQ(pDynLink->m_nDestEditID, 12);
	EXPECT_EQ(pLink->m_pDynLink, pDynLink);
	Run("bz_create");
	EXPECT_FALSE(pLink->m_nFlags & LINK_OFF);
	// Removal of the entity is deferred, so the delete list has to be flushed before the search
	// can show that the entity is gone.
	gEntList.CleanupDeleteList();
	EXPECT_EQ(FindDynamicLink(0, 1), nullptr) << "switched on, the link needs no entity";
	EXPECT_EQ(pLink->m_pDynLink, nullptr);
	EXPECT_EQ(m_Editor.Edits(), (std::vector<std::string>{"nodelink_create 11 12", "nodelink_delete 11 12"}));
	EXPECT_EQ(m_pNetwork->NumNodes(), 2) << "no node is made in link-edit mode";

	m_Editor.m_RefusedPrefix = "nodelink_create";
	testsupport::CSpewCapture spew;
	Run("bz_destroy");
	// A refused switch-off must leave neither the flag nor the entity, or the game would treat as
	// closed a link that the level editor's map leaves open.
	EXPECT_FALSE(pLink->m_nFlags & LINK_OFF);
	EXPECT_EQ(FindDynamicLink(0, 1), nullptr);
	EXPECT_NE(spew.Text().find("Brimvane failed on node link creation...\n"), std::string::npos);
}

TEST_F(NodeEditorTest, TheLinkPickerFindsALinkFromEitherEndsSide)
{
	// The view meets the line 30 units from its nearest point to the eye; the
	// link runs away from that side, then towards it.
	AddNode(Vector(64, 50, 24), 1);
	// The first link runs from y = 50 to y = 10 and the second from y = -10 to y = -50, so their
	// middles lie at 30 and -30, the two points looked at below. A picker that measured from the
	// source end in one direction only would miss one of them.
	AddNode(Vector(64, 10, 24), 2);
	AddNode(Vector(64, -10, 24), 3);
	AddNode(Vector(64, -50, 24), 4);
	CAI_Link *pAway = m_pNetwork->CreateLink(0, 1);
	CAI_Link *pTowards = m_pNetwork->CreateLink(2, 3);
	LookAt(Vector(64, 30, 24));
	EXPECT_EQ(FindPickerLink(m_pPlayer), pAway);
	LookAt(Vector(64, -30, 24));
	EXPECT_EQ(FindPickerLink(m_pPlayer), pTowards);
	LookAt(Vector(-64, 0, 24));
	EXPECT_EQ(FindPickerLink(m_pPlayer), nullptr) << "behind the eye";
	// The links join ground nodes, so in air-node mode none may be found, even with the first link
	// straight in view.
	Run("bz_air_node_edit");
	LookAt(Vector(64, 30, 24));
	EXPECT_EQ(FindPickerLink(m_pPlayer), nullptr) << "only links of the edited node type";
}

// Nodes 0 and 2 share one position and differ only in type, which separates the type filter from
// the aim. Looking 20 units to the side still finds them, so the cone allows some error.
TEST_F(NodeEditorTest, TheNodePickerKeepsToTheConeAndToNodesInSight)
{
	AddNode(Vector(64, 0, 24), 1);
	AddNode(Vector(300, 0, 24), 2);
	AddNode(Vector(64, 0, 24), 3, NODE_AIR);
	LookAt(Vector(64, 20, 24));
	EXPECT_EQ(FindPickerNode(m_pPlayer, NODE_GROUND), m_pNetwork->GetNode(0));
	EXPECT_EQ(FindPickerNode(m_pPlayer, NODE_AIR), m_pNetwork->GetNode(2));
	EXPECT_EQ(FindPickerNode(m_pPlayer, NODE_ANY), m_pNetwork->GetNode(0)) << "ties keep the earlier node";
	LookAt(Vector(0, 100, 64));
	EXPECT_EQ(FindPickerNode(m_pPlayer, NODE_GROUND), nullptr) << "outside the cone";
	// Changing its type takes node 0 out of the ground search. Only node 1 at x = 300 is left,
	// straight ahead but hidden, so the null result comes from the sight test.
	m_pNetwork->GetNode(0)->SetType(NODE_CLIMB);
	LookAt(Vector(300, 0, 24));
	EXPECT_EQ(FindPickerNode(m_pPlayer, NODE_GROUND), nullptr) << "behind the wall";
}

// The level editor finds the entity by class and by the position it has in the map, so both lines
// carry the old origin 10 0 0 although the entity now stands at 20 5 0. The origin goes last
// because accepting it changes the position by which the entity is found.
TEST_F(NodeEditorTest, UpdatingAnEntitySendsItsAnglesThenItsOriginAtItsPlacedPosition)
{
	CBaseEntity *pEntity = Create("test_editable_entity", "crate");
	pEntity->SetAbsOrigin(Vector(10, 0, 0));
	EditorLink_RecordSpawnPosition(pEntity); // as the level loader does in edit mode
	pEntity->SetAbsOrigin(Vector(20, 5, 0));
	pEntity->SetAbsAngles(QAngle(0, 90, 0));
	Run("bz_update_entity crate");
	EXPECT_EQ(m_Editor.m_Sent,
			  (std::vector<std::string>{
				  "entity_set_keyvalue test_editable_entity 10.000000 0.000000 0.000000 \"angles\" \"0.000000 90.000000 "
				  "0.000000\"",
				  "entity_set_keyvalue test_editable_entity 10.000000 0.000000 0.000000 \"origin\" \"20.000000 5.000000 "
				  "0.000000\""}));
	EXPECT_EQ(DebugOverlay().Overlays().size(), 1u);
	EXPECT_EQ(DebugOverlay().Overlays().front().m_Color[1], 255) << "green: the editor took both";

	m_Editor.m_Sent.clear();
	Run("bz_update_entity crate");
	ASSERT_EQ(m_Editor.m_Sent.size(), 2u);
	// Once both lines are accepted the remembered position becomes 20 5 0. Without that step a
	// second update would name a place where the editor no longer has the entity.
	EXPECT_EQ(m_Editor.m_Sent[0].find("entity_set_keyvalue test_editable_entity 20.000000 5.000000"), 0u)
		<< "the new position is remembered";
}

// A ragdoll adds an angleOverride line in front of the two that other entities send, making three.
// Each line waits for the one before it, so a refused pose leaves a single line sent.
TEST_F(NodeEditorTest, ARagdollSendsItsPoseBeforeItsAngles)
{
	CBaseEntity *pDoll = Create("prop_ragdoll", "doll");
	ASSERT_NE(pDoll, nullptr);
	EntityEditor().RememberEntityPosition(pDoll);
	Run("bz_update_entity doll");
	ASSERT_EQ(m_Editor.m_Sent.size(), 3u);
	EXPECT_NE(m_Editor.m_Sent[0].find("\"angleOverride\" \"\""), std::string::npos) << m_Editor.m_Sent[0];
	EXPECT_NE(m_Editor.m_Sent[1].find("\"angles\""), std::string::npos);
	EXPECT_NE(m_Editor.m_Sent[2].find("\"origin\""), std::string::npos);

	// A refused pose ends the update.
	m_Editor.m_Sent.clear();
	m_Editor.m_RefusedPrefix = "entity_set_keyvalue";
	Run("bz_update_entity doll");
	EXPECT_EQ(m_Editor.m_Sent.size(), 1u);
}

TEST_F(NodeEditorTest, AnEntityUpdateTheEditorRefusesOrCannotTakeIsBoxedRed)
{
	CBaseEntity *pEntity = Create("test_editable_entity", "crate");
	EntityEditor().RememberEntityPosition(pEntity);
	m_Editor.m_RefusedPrefix = "entity_set_keyvalue";
	Run("bz_update_entity crate");
	EXPECT_EQ(m_Editor.m_Sent.size(), 1u) << "a refused turn sends no origin";

	// A class name that would end its field and start another command.
	m_Editor.m_RefusedPrefix.clear();
	m_Editor.m_Sent.clear();
	// The target name is still crate, so the command finds the entity as before. The quotes and
	// the line break in the class name are what keep the line from being sent.
	pEntity->SetClassname("crate\" \"origin\" \"0 0 0\"\nnode_delete 1");
	EntityEditor().RememberEntityPosition(pEntity);
	Run("bz_update_entity crate");
	EXPECT_TRUE(m_Editor.m_Sent.empty());

	// This entity is never passed to RememberEntityPosition. It is editable but has no position to
	// be named by, so it gets a red box and sends nothing.
	Create("test_editable_entity", "unplaced");
	Run("bz_update_entity unplaced");
	EXPECT_TRUE(m_Editor.m_Sent.empty()) << "no position of the map source to name it by";
	CBaseEntity *pFixed = Create("info_landmark", "fixed");
	EntityEditor().RememberEntityPosition(pFixed);
	Run("bz_update_entity fixed");
	EXPECT_TRUE(m_Editor.m_Sent.empty()) << "not editable";
	EXPECT_EQ(BoxesOfColour(255, 0, 0), 3) << "refused, unsafe and unplaced; the fixed one is not boxed";
}

// Entity indexes are reused, so a position remembered by index alone would pass to the next entity
// in that slot. The update would then move whatever the map has at the old place.
TEST_F(NodeEditorTest, AnEntityTakingAGoneEntitysIndexIsNotNamedByItsPosition)
{
	CBaseEntity *pGone = Create("test_editable_entity", "gone");
	const int index = pGone->entindex();
	EntityEditor().RememberEntityPosition(pGone);
	// Immediate removal frees the index at once, which the reuse asserted below depends on.
	UTIL_RemoveImmediate(pGone);
	CBaseEntity *pEntity = Create("test_editable_entity", "crate");
	ASSERT_EQ(pEntity->entindex(), index) << "the new entity takes the free index";
	Run("bz_update_entity crate");
	EXPECT_TRUE(m_Editor.m_Sent.empty()) << "the remembered position is the gone entity's";
	EXPECT_EQ(BoxesOfColour(255, 0, 0), 1);
}

TEST_F(NodeEditorTest, WithoutANameTheEntityInViewIsUpdated)
{
	CBaseEntity *pEntity = Create("test_editable_entity", "crate");
	pEntity->SetSolid(SOLIDTYPE_BOX);
	// The box is 16 units wide and 64 high. Aiming at height 32 meets its middle, while the later
	// aim at height -100 passes under it to the floor.
	pEntity->SetSize(Vector(-8, -8, 0), Vector(8, 8, 64));
	pEntity->SetAbsOrigin(Vector(50, 0, 0));
	EntityEditor().RememberEntityPosition(pEntity);
	LookAt(Vector(50, 0, 32));
	Run("bz_update_entity");
	EXPECT_EQ(m_Editor.m_Sent.size(), 2u);
	LookAt(Vector(50, 0, -100));
	Run("bz_update_entity");
	EXPECT_EQ(m_Editor.m_Sent.size(), 2u) << "the world is not updated";
}

// The next id is one above the largest given so far: 7 makes it 8, and 3 leaves it at 8. At the
// largest int, adding one would overflow, so it stays there.
TEST(GraphEditStateTest, TheNextEditorIdMovesAboveEachIdGivenAndStopsAtTheLargest)
{
	CAI_Network network;
	CAI_GraphEditState state(&network);
	network.AddNode(Vector(0, 0, 0), 0.0f);
	network.AddNode(Vector(10, 0, 0), 0.0f);
	state.SetEditorId(0, 7);
	EXPECT_EQ(state.GetNextEditorId(), 8);
	state.SetEditorId(1, 3);
	EXPECT_EQ(state.GetNextEditorId(), 8) << "a lower id leaves it";
	state.SetEditorId(1, -1);
	EXPECT_EQ(state.GetEditorIdFromNodeId(1), -1);
	state.SetEditorId(1, std::numeric_limits<int>::max());
	EXPECT_EQ(state.GetNextEditorId(), std::numeric_limits<int>::max());
	EXPECT_EQ(state.GetNodeIdFromEditorId(std::numeric_limits<int>::max()), 1);
	// Valid indexes end at MAX_NODES - 1, so this one is just past the range and the call must
	// change nothing.
	state.SetEditorId(CAI_Network::MAX_NODES, 9);
	EXPECT_EQ(state.GetNextEditorId(), std::numeric_limits<int>::max()) << "no such node";
}

TEST(NodeEditorCommandTest, CommandsAreRegisteredWithTheirFlagsAndHelp)
{
	struct CommandCase
	{
		const char *m_pszName;
		bool m_bCheat;
		// Only the start of the help text is compared, by requiring the match at offset 0. An
		// empty string matches any text, so the empty help of bz_link_edit is checked separately
		// after the loop.
		const char *m_pszHelpStart;
	};
	const CommandCase cases[] = {
		{"bz_create", true, "When in BZ edit mode, creates a node"},
		{"bz_destroy", true, "When in BZ edit mode, destroys the node"},
		{"bz_destroy_undo", true, "When in BZ edit mode restores the last deleted node"},
		{"bz_air_node_edit", true, "When in BZ edit mode, toggles laying down or air nodes"},
		{"bz_air_edit_further", true, "When in BZ edit mode and editing air nodes,  moves"},
		{"bz_air_edit_nearer", true, "When in BZ edit mode and editing air nodes,  moves"},
		{"bz_link_edit", true, ""},
		{"bz_update_entity", false, "Updates the entity's position/angles when in edit mode"},
	};
	for (const CommandCase &command : cases)
	{
		const ConCommandBase *pCommand = ConCommandBase::FindCommand(command.m_pszName);
		// A missing command ends the test here, before the pointer is used below.
		ASSERT_NE(pCommand, nullptr) << command.m_pszName;
		EXPECT_TRUE(pCommand->IsCommand());
		EXPECT_EQ(pCommand->IsFlagSet(FCVAR_CHEAT), command.m_bCheat) << command.m_pszName;
		EXPECT_EQ(std::string(pCommand->GetHelpText()).find(command.m_pszHelpStart), 0u) << command.m_pszName;
	}
	EXPECT_STREQ(ConCommandBase::FindCommand("bz_link_edit")->GetHelpText(), "");
	EXPECT_STREQ(ConCommandBase::FindCommand("bz_air_edit_nearer")->GetHelpText(),
				 "When in BZ edit mode and editing air nodes,  moves position of air node crosshair and placement "
				 "location nearer to from player");
}

// The session begins with map version 0, and later edits must check against version 1. An edit
// that still sent 0 would be compared with the version from before the session.
TEST_F(NodeEditorTest, EditsCheckTheMapVersionTheManagersSessionRaised)
{
	g_bGraphReady = false;
	m_pManager->DelayedInit();
	ASSERT_FALSE(m_Editor.m_Sent.empty());
	EXPECT_EQ(m_Editor.m_Sent[0], "session_begin edit_demo 0");
	g_bGraphReady = true;
	// The lines from the session start are dropped, so the first entry below is the version check
	// of bz_create.
	m_Editor.m_Sent.clear();
	LookAt(Vector(64, 0, 0));
	Run("bz_create");
	ASSERT_FALSE(m_Editor.m_Sent.empty());
	EXPECT_EQ(m_Editor.m_Sent[0], "map_check_version edit_demo 1");
}
