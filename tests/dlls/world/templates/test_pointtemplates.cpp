// point_template and the template registry: capture at level load, copies on
// "ForceSpawn" whose names are fixed up per instance, the registry's fix-up of
// groups with shared names, and creation that fails part way.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/world/buttons/basebutton.h"
#include "dlls/world/templates/pointtemplate.h"
#include "dlls/world/templates/templateregistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
class PointTemplateTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		// The registry and the instance number are global and outlive the entities. Without a
		// reset, captures from an earlier test would remain and the first copy would not be named
		// "door&0001". TearDown does the same for the tests that follow.
		TemplateRegistry_Clear();
		TemplateRegistry_SetCurrentInstance(0);
	}
	void TearDown() override
	{
		TemplateRegistry_Clear();
		TemplateRegistry_SetCurrentInstance(0);
		WorldTest::TearDown();
	}

	// A point template "tpl" at (100 0 0) turned 90 degrees, holding a button
	// whose press opens its door, and a relay outside the group the button also
	// triggers.
	CPointTemplate *LoadButtonAndDoor(int spawnFlags)
	{
		// Only "btn" and "door" stand in the Template keys, so they form the group. The button has
		// one connection into the group and one out of it, which lets a test tell a rewritten
		// reference from one left alone.
		const std::string text =
			"{ \"classname\" \"point_template\" \"targetname\" \"tpl\" \"origin\" \"100 0 0\" \"angles\" \"0 90 0\" "
			"\"spawnflags\" \"" +
			std::to_string(spawnFlags) +
			"\" \"Template01\" \"btn\" \"Template02\" \"door\" }\n"
			"{ \"classname\" \"func_button\" \"targetname\" \"btn\" \"model\" \"*1\" \"origin\" \"110 0 0\" "
			"\"OnPressed\" \"door,Open,,0,-1\" \"OnPressed\" \"outside,Trigger,,0,-1\" }\n"
			"{ \"classname\" \"func_door\" \"targetname\" \"door\" \"model\" \"*2\" \"origin\" \"100 50 0\" }\n"
			"{ \"classname\" \"logic_relay\" \"targetname\" \"outside\" }\n";
		MapEntity_ParseAllEntities(text.c_str(), true);
		// Gives null both when nothing is called "tpl" and when it is of another class, so each
		// caller asserts the result first.
		return dynamic_cast<CPointTemplate *>(gEntList.FindEntityByName(nullptr, "tpl"));
	}

	static CBaseEntity *Find(const char *pszName) { return gEntList.FindEntityByName(nullptr, pszName); }

	// "target.input" of every connection of the button's "OnPressed".
	static std::vector<std::string> PressTargets(CBaseEntity *pEntity)
	{
		std::vector<std::string> targets;
		// An entity that is not a button, or a null one, gives an empty list and not a crash.
		auto *pButton = dynamic_cast<CBaseButton *>(pEntity);
		for (const CEventAction *pAction = pButton ? pButton->m_OnPressed.GetFirstAction() : nullptr; pAction;
			 pAction = pAction->m_pNext)
			targets.push_back(std::string(STRING(pAction->m_iTarget)) + "." + STRING(pAction->m_iTargetInput));
		// Sorted so that the expected lists don't depend on the order in which the output keeps
		// its connections.
		std::sort(targets.begin(), targets.end());
		return targets;
	}
};

TEST_F(PointTemplateTest, CapturedEntitiesLeaveTheLevelUnlessKept)
{
	struct Case
	{
		int spawnFlags;
		bool kept;
	};
	// Spawn flag 1 keeps the captured entities in the level; either way both are registered as
	// templates.
	for (const Case &c : {Case{0, false}, Case{1, true}})
	{
		SCOPED_TRACE(c.spawnFlags);
		CPointTemplate *pTemplate = LoadButtonAndDoor(c.spawnFlags);
		ASSERT_NE(pTemplate, nullptr);
		EXPECT_EQ(pTemplate->GetNumTemplates(), 2);
		EXPECT_EQ(Find("btn") != nullptr, c.kept);
		EXPECT_EQ(Find("door") != nullptr, c.kept);
		// The relay is named in no Template key, so it stays in both cases.
		EXPECT_NE(Find("outside"), nullptr);
		// Both have to go before the next round, or a search by name could find the entities of
		// this one.
		gEntList.Clear();
		TemplateRegistry_Clear();
	}
}

TEST_F(PointTemplateTest, EachCopyRefersToItsOwnMembersAndKeepsOutsideReferences)
{
	CPointTemplate *pTemplate = LoadButtonAndDoor(0);
	ASSERT_NE(pTemplate, nullptr);
	// The instance number starts at 0 and is raised before a copy is named, so the first two
	// copies carry 0001 and 0002.
	for (const char *pszDoor : {"door&0001", "door&0002"})
	{
		SCOPED_TRACE(pszDoor);
		std::vector<CBaseEntity *> created;
		ASSERT_TRUE(pTemplate->CreateInstance(pTemplate->GetAbsOrigin(), pTemplate->GetAbsAngles(), &created));
		ASSERT_EQ(created.size(), 2u);
		// A name gets the marker only if something in the group refers to it. The button targets
		// the door, but nothing targets the button.
		EXPECT_STREQ(STRING(created[0]->GetEntityName()), "btn") << "nothing in the group refers to the button";
		EXPECT_STREQ(STRING(created[1]->GetEntityName()), pszDoor);
		// The reference to the door follows the new name of this copy, while the one to the
		// outside relay keeps its plain name and reaches the shared entity.
		EXPECT_EQ(PressTargets(created[0]), (std::vector<std::string>{std::string(pszDoor) + ".Open", "outside.Trigger"}));
	}
}

TEST_F(PointTemplateTest, ForceSpawnReportsEachCopy)
{
	CPointTemplate *pTemplate = LoadButtonAndDoor(0);
	ASSERT_NE(pTemplate, nullptr);
	// Connected only now, after the level has loaded; outputs accept connections through KeyValue
	// at any time.
	pTemplate->KeyValue("OnEntitySpawned", "log,Spawned,,0,-1");
	Fire(pTemplate, "ForceSpawn");
	Fire(pTemplate, "ForceSpawn");
	EXPECT_NE(Find("door&0001"), nullptr);
	EXPECT_NE(Find("door&0002"), nullptr);
	EXPECT_EQ(Find("door"), nullptr);
	// One event for each copy, although each copy consists of two entities.
	EXPECT_EQ(PendingEvents(), (std::vector<std::string>{"log.Spawned", "log.Spawned"}));
}

TEST_F(PointTemplateTest, CopiesArePlacedRelativeToTheTemplate)
{
	CPointTemplate *pTemplate = LoadButtonAndDoor(0);
	ASSERT_NE(pTemplate, nullptr);
	// The template is moved and turned after the capture, so the copies can land right only if
	// their placement was stored relative to the template.
	pTemplate->SetAbsOrigin(Vector(0, 0, 200));
	pTemplate->SetAbsAngles(QAngle(0, 0, 0));
	Fire(pTemplate, "ForceSpawn");
	CBaseEntity *pButton = Find("btn");
	CBaseEntity *pDoor = Find("door&0001");
	ASSERT_NE(pButton, nullptr);
	ASSERT_NE(pDoor, nullptr);
	// Captured 10 units ahead of a template facing +y, and 50 to its left.
	EXPECT_NEAR(pButton->GetAbsOrigin().x, 0.0f, 1e-3f);
	// At yaw 90 the template's forward is +y and its left is -x. The button's offset of (10 0 0)
	// therefore becomes (0 -10 0) in the template's own axes, and around (0 0 200) with no turn it
	// stands at (0 -10 200).
	EXPECT_NEAR(pButton->GetAbsOrigin().y, -10.0f, 1e-3f);
	EXPECT_NEAR(pButton->GetAbsOrigin().z, 200.0f, 1e-3f);
	// The door's offset (0 50 0) lies straight ahead of the template, hence 50 along x once the
	// template faces +x.
	EXPECT_NEAR(pDoor->GetAbsOrigin().x, 50.0f, 1e-3f);
	EXPECT_NEAR(pDoor->GetAbsOrigin().y, 0.0f, 1e-3f);
	// Captured at yaw 0 under a template at yaw 90, so its own turn relative to the template is 0
	// - 90 = -90.
	EXPECT_NEAR(pDoor->GetAbsAngles().y, -90.0f, 1e-3f);
}

TEST_F(PointTemplateTest, PreservedNamesAreNotFixedUp)
{
	// Spawn flag 2 keeps the names as they are, in the entities and in the connections between
	// them.
	CPointTemplate *pTemplate = LoadButtonAndDoor(2);
	ASSERT_NE(pTemplate, nullptr);
	Fire(pTemplate, "ForceSpawn");
	CBaseEntity *pButton = Find("btn");
	ASSERT_NE(pButton, nullptr);
	EXPECT_NE(Find("door"), nullptr);
	EXPECT_EQ(Find("door&0001"), nullptr);
	EXPECT_EQ(PressTargets(pButton), (std::vector<std::string>{"door.Open", "outside.Trigger"}));
}

TEST_F(PointTemplateTest, PressingOneCopyOpensOnlyItsOwnDoor)
{
	CPointTemplate *pTemplate = LoadButtonAndDoor(0);
	ASSERT_NE(pTemplate, nullptr);
	std::vector<CBaseEntity *> created;
	ASSERT_TRUE(pTemplate->CreateInstance(Vector(0, 0, 0), QAngle(0, 0, 0), &created));
	// CreateInstance appends to the list and doesn't clear it, so entries 0 and 1 belong to the
	// first copy, 2 and 3 to the second.
	ASSERT_TRUE(pTemplate->CreateInstance(Vector(0, 0, 0), QAngle(0, 0, 0), &created));
	ASSERT_EQ(created.size(), 4u);
	// Drops what loading and spawning may have queued, leaving only the events of the press.
	g_InputEventQueue.Clear();
	Fire(created[2], "Press");
	const std::vector<std::string> events = PendingEvents();
	// Looked for one by one, as the press also queues the event for the outside relay.
	EXPECT_NE(std::find(events.begin(), events.end(), "door&0002.Open"), events.end());
	EXPECT_EQ(std::find(events.begin(), events.end(), "door&0001.Open"), events.end());
}

TEST_F(PointTemplateTest, TheInstanceAfter9999Is0)
{
	CPointTemplate *pTemplate = LoadButtonAndDoor(0);
	ASSERT_NE(pTemplate, nullptr);
	// The next copy takes 9998 + 1 = 9999, the one after it wraps to 0. The number is written with
	// four digits, so that name ends in 0000.
	TemplateRegistry_SetCurrentInstance(9998);
	Fire(pTemplate, "ForceSpawn");
	Fire(pTemplate, "ForceSpawn");
	EXPECT_NE(Find("door&9999"), nullptr);
	EXPECT_NE(Find("door&0000"), nullptr);
}

TEST_F(PointTemplateTest, ANameThatFindsNothingLeavesTheRestCaptured)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"point_template\" \"targetname\" \"tpl\" \"Template01\" \"missing\" "
							   "\"Template02\" \"relay\" }\n"
							   "{ \"classname\" \"logic_relay\" \"targetname\" \"relay\" }\n",
							   true);
	auto *pTemplate = dynamic_cast<CPointTemplate *>(Find("tpl"));
	ASSERT_NE(pTemplate, nullptr);
	// The missing name is skipped and takes no entry, so the relay from the second key becomes the
	// only template.
	EXPECT_EQ(pTemplate->GetNumTemplates(), 1);
	std::vector<CBaseEntity *> created;
	EXPECT_TRUE(pTemplate->CreateInstance(Vector(0, 0, 0), QAngle(0, 0, 0), &created));
	ASSERT_EQ(created.size(), 1u);
	EXPECT_STREQ(created[0]->GetClassname(), "logic_relay");
}

TEST_F(PointTemplateTest, FailedCreationLeavesNoEntityOfThatInstanceAndFiresNothing)
{
	CPointTemplate *pTemplate = LoadButtonAndDoor(0);
	ASSERT_NE(pTemplate, nullptr);
	// Registering needs a named entity, but the copies are made from the text. The entity can
	// therefore be a valid relay while its text names a class that doesn't exist.
	CBaseEntity *pNamed = Spawn<CBaseEntity>("logic_relay", {{"targetname", "broken"}});
	template_t broken;
	const char *pszText = "{ \"classname\" \"no_such_class\" \"targetname\" \"broken\" }";
	broken.iTemplateIndex = RegisterTemplateEntity(pNamed, pszText, static_cast<int>(strlen(pszText)));
	// Added behind the button and the door, so both have already been made when the third fails
	// and have to be taken back.
	pTemplate->m_hTemplates.push_back(broken);
	// Counted after the extra relay was spawned, so it is part of both totals.
	const int before = gEntList.NumberOfEntities();
	g_InputEventQueue.Clear();

	std::vector<CBaseEntity *> created;
	EXPECT_FALSE(pTemplate->CreateInstance(Vector(0, 0, 0), QAngle(0, 0, 0), &created));
	Fire(pTemplate, "ForceSpawn");
	// Removed entities stay on the delete list until it is cleaned up, and would otherwise still
	// be counted.
	gEntList.CleanupDeleteList();
	EXPECT_TRUE(created.empty());
	EXPECT_EQ(gEntList.NumberOfEntities(), before);
	EXPECT_TRUE(PendingEvents().empty());
}

TEST_F(PointTemplateTest, AnEntryWithoutItsCapturedPlacementMakesItsCopyAtThePlacementAskedFor)
{
	// As a restore leaves an entry whose save held no placement: made over
	// memory full of other bytes.
	auto *pTemplate = Spawn<CPointTemplate>("point_template", {{"targetname", "bare"}});
	CBaseEntity *pNamed = Spawn<CBaseEntity>("logic_relay", {{"targetname", "bare_relay"}});
	const char *pszText = "{ \"classname\" \"info_target\" \"targetname\" \"bare_copy\" }";
	alignas(template_t) unsigned char storage[sizeof(template_t)];
	// Four bytes of 0x7f read as a float are about 3.4e38, so a placement that the constructor
	// fails to set would put the copy absurdly far away.
	std::memset(storage, 0x7f, sizeof(storage));
	// Written without parentheses, so members are not zeroed first; only what template_t itself
	// initialises is set.
	auto *pEntry = new (storage) template_t;
	pEntry->iTemplateIndex = RegisterTemplateEntity(pNamed, pszText, static_cast<int>(strlen(pszText)));
	pTemplate->m_hTemplates.push_back(*pEntry);
	// An object made by placement new has no matching delete, so its destructor is called by hand.
	// The template already holds its own copy of the entry.
	pEntry->~template_t();
	std::vector<CBaseEntity *> created;
	ASSERT_TRUE(pTemplate->CreateInstance(Vector(64, 32, 0), QAngle(0, 90, 0), &created));
	ASSERT_EQ(created.size(), 1u);
	EXPECT_EQ(created[0]->GetAbsOrigin(), Vector(64, 32, 0));
}

TEST_F(PointTemplateTest, ATemplateWithoutCapturesCreatesNothing)
{
	auto *pTemplate = Spawn<CPointTemplate>("point_template", {{"targetname", "empty"}});
	std::vector<CBaseEntity *> created;
	// An empty template counts as a failure, not as a copy with no entities.
	EXPECT_FALSE(pTemplate->CreateInstance(Vector(0, 0, 0), QAngle(0, 0, 0), &created));
}

class TemplateRegistryTest : public PointTemplateTest
{
protected:
	// The spawned relay only lends its name, under which the registry files the text. The name
	// inside the text is separate and may differ, as "a" and "door" do below. Returns the index of
	// the record, or -1 if it was refused.
	int Register(const char *pszName, const std::string &text)
	{
		CBaseEntity *pEntity = Spawn<CBaseEntity>("logic_relay", {{"targetname", pszName}});
		return RegisterTemplateEntity(pEntity, text.c_str(), static_cast<int>(text.size()));
	}
};

TEST_F(TemplateRegistryTest, SharedNamesInAGroupTakeOneMarkerAndFitTheirText)
{
	const int first = Register("a", "{ \"classname\" \"logic_relay\" \"targetname\" \"door\" }");
	// Differs from the first only in case, and is treated as the same name when references are
	// matched.
	const int second = Register("b", "{ \"classname\" \"logic_relay\" \"targetname\" \"DOOR\" }");
	// Forty references to the door each grow by the five characters of a marker such as "&0007",
	// 200 in all, so the record needs a good deal more room than its original text.
	std::string many = "{ \"classname\" \"logic_relay\" \"targetname\" \"btn\"";
	for (int i = 0; i < 40; ++i)
		many += " \"OnTrigger\" \"door,Trigger,,0,-1\"";
	many += " }";
	const int button = Register("c", many);
	const int group[] = {first, second, button};
	// Works on the group as a whole, since only then is it known which names the members use among
	// themselves. It has to run before any fixed text is asked for.
	TemplateRegistry_PrepareGroupFixup(group, 3);

	TemplateRegistry_SetCurrentInstance(7);
	for (int index : group)
	{
		const TemplateEntityData_t *pRecord = TemplateRegistry_Get(index);
		ASSERT_NE(pRecord, nullptr);
		// This holds for the button as well: its own name stays, but its connections need the
		// marker.
		EXPECT_TRUE(pRecord->bNeedsEntityIOFixup);
		// Strictly greater, because the terminating null needs a place too.
		EXPECT_GT(pRecord->iMapDataLength, static_cast<int>(strlen(pRecord->pszMapText)));
	}
	EXPECT_NE(std::string(TemplateRegistry_GetFixedText(first)).find("\"door&0007\""), std::string::npos);
	// The marker is added to the name as it was spelled, so the capitals remain.
	EXPECT_NE(std::string(TemplateRegistry_GetFixedText(second)).find("\"DOOR&0007\""), std::string::npos);
	const std::string fixed = TemplateRegistry_GetFixedText(button);
	EXPECT_NE(fixed.find("\"door&0007,Trigger,,0,-1\""), std::string::npos) << fixed;
	// Two entities share the name, so a reference handled once for each of them would end in
	// "door&0007&0007".
	EXPECT_EQ(fixed.find("&0007&"), std::string::npos) << fixed;
	EXPECT_NE(fixed.find("\"btn\""), std::string::npos) << "nothing refers to the button";
}

TEST_F(TemplateRegistryTest, LooksUpByNameIgnoringCaseAndRefusesUnnamedEntities)
{
	Register("Crate", "{ \"classname\" \"logic_relay\" \"targetname\" \"Crate\" }");
	EXPECT_NE(std::string(STRING(TemplateRegistry_FindTextByName("cRATE"))).find("Crate"), std::string::npos);
	EXPECT_EQ(TemplateRegistry_FindTextByName("missing"), STRING_NONE);
	CBaseEntity *pUnnamed = Spawn<CBaseEntity>("logic_relay", {});
	// Without a name there is nothing to look the text up by, so the entity is refused with -1 and
	// the count stays at the one crate.
	EXPECT_EQ(RegisterTemplateEntity(pUnnamed, "{ }", 3), -1);
	EXPECT_EQ(TemplateRegistry_Count(), 1);
}
} // namespace
