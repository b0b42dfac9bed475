// The dynamic prop: its network table and description, random and named
// sequences with their outputs, the input an animation event sends, the
// solid it is given by class, whether its body could be made, the map health
// only the override class keeps, and the ornament that hangs on another entity
// (also in a loaded game).
#include "../levelsaverecord.h"
#include "createphysicsanswer.h"
#include "dynamicpropfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/physics/props/ornamentprop.h"
#include "interfaces/icollideable.h"
#include "ostrum1/network/sendprop.h"
#include "support/datadesclayout.h"
#include "support/sendtablelayout.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

// Checks the dynamic prop from its static tables up to its behaviour in a running level. After the
// send table and data description, props are spawned with map keys, driven by inputs and watched
// while ticks run. Outputs are wired to "watcher" and counted as queued events, so a test clears
// the queue where older events would spoil its count. The later tests cover static bodies, map
// health and ornaments, which hang on their owner only once Activate has run after spawning.
extern SendPropTable DT_DynamicProp;

TEST(DynamicPropRegistration, TheTableSendsTheBreakablePropThenTheRenderBoxBit)
{
	// The order matters, as the base table comes first. The single bit is unsigned because a
	// signed field of one bit could not hold 1.
	constexpr SendPropCase props[] = {{"baseclass", SENDPROP_DATATABLE, 0, 0},
									  {"m_bUseHitboxesForRenderBox", SENDPROP_INT, 1, SENDFLAG_UNSIGNED}};
	ExpectSendTableLayout(DT_DynamicProp, "DT_DynamicProp", props);
	// Compares addresses: the child must be the very table of the breakable prop, not one with
	// equal contents.
	EXPECT_EQ(DT_DynamicProp.m_pProps[0].m_pChildTable, CBreakableProp::GetServerClassStatic()->m_pTable)
		<< "the base is the breakable prop's own table";
	EXPECT_STREQ(CDynamicProp::GetServerClassStatic()->m_pNetworkName, "CDynamicProp");
	EXPECT_EQ(CDynamicProp::GetServerClassStatic()->m_pTable, &DT_DynamicProp);
}

TEST(DynamicPropRegistration, TheDescriptionHoldsKeysSavedFieldsInputsOutputsAndTheThink)
{
	// A field with a null outside name has no map key; it is described under its member name
	// alone.
	constexpr DataDescFieldCase fields[] = {
		{"m_pOutputAnimBegun", FIELD_CUSTOM, "OnAnimationBegun"},
		{"m_pOutputAnimOver", FIELD_CUSTOM, "OnAnimationDone"},
		{"m_iszDefaultAnim", FIELD_STRING, "DefaultAnim"},
		{"m_bRandomAnimator", FIELD_BOOLEAN, "RandomAnimation"},
		{"m_flNextRandAnim", FIELD_TIME, nullptr},
		{"m_flMinRandAnimTime", FIELD_FLOAT, "MinAnimTime"},
		{"m_flMaxRandAnimTime", FIELD_FLOAT, "MaxAnimTime"},
		{"m_bStartDisabled", FIELD_BOOLEAN, "StartDisabled"},
		{"m_bUseHitboxesForRenderBox", FIELD_BOOLEAN, nullptr},
	};
	ExpectDataDescFields(CDynamicProp::m_DataMap, "CDynamicProp", &CBreakableProp::m_DataMap, fields);
	// The nine fields above, the six inputs below and the think make 16, so an entry added to the
	// description has to be counted here too.
	EXPECT_EQ(CDynamicProp::m_DataMap.m_nEntries, 16);
	for (const char *pszInput : {"SetAnimation", "SetDefaultAnimation", "TurnOn", "TurnOff", "Enable", "Disable"})
		EXPECT_NE(FindInputEntry(&CDynamicProp::m_DataMap, pszInput), nullptr) << pszInput;

	constexpr DataDescFieldCase ornamentFields[] = {{"m_initialOwner", FIELD_STRING, "InitialOwner"}};
	ExpectDataDescFields(COrnamentProp::m_DataMap, "COrnamentProp", &CDynamicProp::m_DataMap, ornamentFields);
	for (const char *pszInput : {"SetAttached", "Detach"})
		EXPECT_NE(FindInputEntry(&COrnamentProp::m_DataMap, pszInput), nullptr) << pszInput;
}

// Spawning renames the prop whichever class name made it, so code that runs later cannot tell the
// override class by its name.
TEST_F(DynamicPropTest, EveryClassNameMakesADynamicPropNamedPropDynamic)
{
	for (const char *pszClassName : {"prop_dynamic", "dynamic_prop", "prop_dynamic_override"})
	{
		CDynamicProp *pProp = SpawnProp(pszClassName, {{"model", MACHINE_MODEL}, {"origin", "0 0 -1000"}});
		ASSERT_NE(pProp, nullptr) << pszClassName;
		EXPECT_STREQ(pProp->GetClassname(), "prop_dynamic") << pszClassName;
		EXPECT_TRUE(pProp->GetFlags() & FL_NO_SEQUENCE) << "no sequence played: " << pszClassName;
	}
}

TEST_F(DynamicPropTest, ARandomAnimatorStartsItsFirstIdleBetweenTheMinimumAndMaximumAfterSpawning)
{
	struct
	{
		const char *pszMin;
		const char *pszMax;
		float earliest;
		// The idle starts 0.1 seconds after the random wait has passed. With 0.5 and 2 that is 0.6
		// to 2.1 seconds after spawning; with equal limits of 5 it is 5.1 exactly.
		float latest;
	} const cases[] = {{"5", "10", 5.1f, 10.1f}, {"5", "5", 5.1f, 5.1f}, {"0.5", "2", 0.6f, 2.1f}};
	const int spawnTick = TimeToTicks(100.0f);
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.pszMax);
		// A "Begun" left from the round before would end the wait below at its first tick.
		g_InputEventQueue.Clear();
		SetTick(spawnTick);
		const float spawnTime = CurrentTime();
		CDynamicProp *pProp = SpawnMachine({{"RandomAnimation", "1"},
											{"MinAnimTime", c.pszMin},
											{"MaxAnimTime", c.pszMax},
											{"OnAnimationBegun", "watcher,Begun"}});
		ASSERT_NE(pProp, nullptr);
		EXPECT_FALSE(pProp->GetFlags() & FL_NO_SEQUENCE);
		// The stored time is the drawn wait without the extra 0.1, so that is taken off again: 5.0
		// to 10.0 for the first case. The 1e-3 allows for float rounding.
		EXPECT_GE(pProp->m_flNextRandAnim, spawnTime + c.earliest - 0.1f - 1e-3f);
		EXPECT_LE(pProp->m_flNextRandAnim, spawnTime + c.latest - 0.1f + 1e-3f);

		float started = -1.0f;
		// Twelve seconds lie past the latest start of 10.1, so a prop that never begins ends the
		// loop. The start then stays at -1 and fails the lower bound.
		while (started < 0.0f && CurrentTime() < spawnTime + 12.0f)
		{
			Tick1();
			if (CountEvents("watcher.Begun") > 0)
				started = CurrentTime();
		}
		// Thinks fall on whole ticks: the first one at or after the time asked for.
		EXPECT_GE(started, spawnTime + c.earliest - 1e-3f);
		// A think may run up to one tick late, hence the added 0.015.
		EXPECT_LE(started, spawnTime + c.latest + 0.015f + 1e-3f);
		EXPECT_EQ(pProp->GetSequence(), pProp->FindSequence("idle")) << "the idle activity's sequence";
		UTIL_Remove(pProp);
	}
}

TEST_F(DynamicPropTest, ANamedSequencePlaysAndReportsItsBeginningAndItsEnd)
{
	// No default animation is given, so nothing plays after "startup" and its end can be counted
	// alone.
	CDynamicProp *pProp =
		SpawnMachine({{"OnAnimationBegun", "watcher,Begun"}, {"OnAnimationDone", "watcher,Done"}});
	Fire(pProp, "SetAnimation", "startup");
	EXPECT_EQ(pProp->GetSequence(), pProp->FindSequence("startup"));
	EXPECT_FLOAT_EQ(pProp->GetCycle(), 0.0f);
	EXPECT_FALSE(pProp->GetFlags() & FL_NO_SEQUENCE);
	EXPECT_EQ(CountEvents("watcher.Begun"), 1);
	// Half a second in, the sequence is still running. The next wait brings the total to 1.2
	// seconds, which is past its end.
	RunSeconds(0.5f);
	EXPECT_EQ(CountEvents("watcher.Done"), 0);
	RunSeconds(0.7f);
	EXPECT_EQ(CountEvents("watcher.Done"), 1) << "once: the prop stops looking once it is done";
	RunSeconds(0.5f);
	EXPECT_EQ(CountEvents("watcher.Done"), 1);
}

TEST_F(DynamicPropTest, AFinishedSequenceReturnsToTheDefaultAnimation)
{
	CDynamicProp *pProp = SpawnMachine({{"DefaultAnim", "idle"}, {"OnAnimationBegun", "watcher,Begun"}});
	EXPECT_EQ(pProp->GetSequence(), pProp->FindSequence("idle"));
	Fire(pProp, "SetAnimation", "startup");
	// Long enough for "startup" to end and for the prop to go back to its default.
	RunSeconds(1.3f);
	EXPECT_EQ(pProp->GetSequence(), pProp->FindSequence("idle"));
	// The queue was not cleared after spawning, so the idle played at spawn is part of the count.
	EXPECT_EQ(CountEvents("watcher.Begun"), 3) << "idle at spawn, startup, idle again";

	Fire(pProp, "SetDefaultAnimation", "startup");
	EXPECT_STREQ(STRING(pProp->m_iszDefaultAnim), "startup");
	// An empty variant carries no string, unlike the text that Fire passed just before.
	pProp->AcceptInput("SetDefaultAnimation", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(pProp->m_iszDefaultAnim, STRING_NONE) << "a value that is no text clears it";
}

TEST_F(DynamicPropTest, AnUnknownSequenceNamePrintsAMessageAndShowsSequenceZero)
{
	CDynamicProp *pProp = SpawnMachine({{"targetname", "press"}, {"OnAnimationBegun", "watcher,Begun"}});
	// Starts from a sequence other than zero; otherwise the zero expected after the unknown name
	// would prove nothing.
	Fire(pProp, "SetAnimation", "startup");
	ASSERT_NE(pProp->GetSequence(), 0);
	// Removes the "Begun" of "startup", so that a count of zero shows the unknown name reported no
	// beginning.
	g_InputEventQueue.Clear();
	testsupport::CSpewCapture capture;
	Fire(pProp, "SetAnimation", "dance");
	EXPECT_NE(capture.Text().find("Dynamic prop press: no sequence named:dance\n"), std::string::npos)
		<< capture.Text();
	EXPECT_EQ(pProp->GetSequence(), 0);
	EXPECT_EQ(CountEvents("watcher.Begun"), 0);
}

TEST_F(DynamicPropTest, AnimationEvent1100SendsThePropTheInputItNames)
{
	// Starts hidden, so becoming visible can be put down to the input that the event sends.
	CDynamicProp *pProp = SpawnMachine({{"StartDisabled", "1"}});
	EXPECT_TRUE(pProp->IsEffectActive(EF_HIDDEN));
	Fire(pProp, "SetAnimation", "startup");
	// The two checks, at 0.3 and 0.7 seconds, lie on either side of the event in the middle of the
	// sequence.
	RunSeconds(0.3f);
	EXPECT_TRUE(pProp->IsEffectActive(EF_HIDDEN)) << "the event lies half way";
	RunSeconds(0.4f);
	EXPECT_FALSE(pProp->IsEffectActive(EF_HIDDEN)) << "\"TurnOn\" from the event";

	// The record is filled by hand and passed straight to the handler. The prop is visible by now,
	// so obeying "TurnOff" would show.
	AnimationEventRecord other;
	other.m_nEvent = 1101;
	other.m_pszOptions = "TurnOff";
	pProp->OnAnimationEvent(&other);
	EXPECT_FALSE(pProp->IsEffectActive(EF_HIDDEN)) << "other events do nothing";
}

TEST_F(DynamicPropTest, TurnOffAndDisableHideTurnOnAndEnableShow)
{
	CDynamicProp *pProp = SpawnMachine();
	const struct
	{
		const char *pszInput;
		bool hidden;
	} steps[] = {{"TurnOff", true}, {"TurnOn", false}, {"Disable", true}, {"Enable", false}};
	for (const auto &step : steps)
	{
		Fire(pProp, step.pszInput);
		EXPECT_EQ(pProp->IsEffectActive(EF_HIDDEN), step.hidden) << step.pszInput;
	}
}

TEST_F(DynamicPropTest, APlainPropDynamicWithoutASolidIsANotSolidBoxAndASolidOneGetsAStaticBody)
{
	WriteBoxModel("plain.mdl", "");
	CDynamicProp *pPlain = SpawnProp("prop_dynamic", {{"model", "models/plain.mdl"}, {"origin", "0 0 -1000"}});
	ASSERT_NE(pPlain, nullptr);
	// The prop keeps a box as its shape, but the flag stops the box from colliding.
	EXPECT_EQ(pPlain->CollisionProp()->GetSolid(), SOLIDTYPE_ORIENTED_BOX);
	EXPECT_TRUE(pPlain->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));

	// The same model as before: the "solid" key alone makes the difference between a bare box and
	// a body.
	CDynamicProp *pSolid =
		SpawnProp("prop_dynamic", {{"model", "models/plain.mdl"}, {"origin", "100 0 -1000"}, {"solid", "6"}});
	ASSERT_NE(pSolid, nullptr);
	ASSERT_NE(pSolid->GetPhysicsObject(), nullptr) << "a static body of the model";
	EXPECT_TRUE(pSolid->GetPhysicsObject()->IsStatic());
	EXPECT_EQ(pSolid->GetBreakPhysicsObject(), pSolid->GetPhysicsObject());

	// No "solid" key here either, yet the result differs from the plain class, so the choice must
	// be made from the class name the prop was created with.
	CDynamicProp *pOverride =
		SpawnProp("prop_dynamic_override", {{"model", "models/plain.mdl"}, {"origin", "200 0 -1000"}});
	ASSERT_NE(pOverride, nullptr);
	EXPECT_EQ(pOverride->CollisionProp()->GetSolid(), SOLIDTYPE_NONE) << "only the plain class gets the box";
}

// CreatePhysics answers whether the static body was made: not for a prop
// without a solid, nor for a model without a collision model.
TEST_F(DynamicPropTest, CreatePhysicsAnswersWhetherTheStaticBodyWasMade)
{
	WriteBoxModel("plain.mdl", "");
	// Bounds but no collision block: the model loads and has a size, yet offers nothing to build a
	// body from.
	WriteModel("hollow.mdl", "{ \"mins\" \"-16 -16 0\" \"maxs\" \"16 16 32\" }\n");
	struct BodyCase
	{
		const char *m_pszClass;
		const char *m_pszModel;
		const char *m_pszSolid;
		bool m_bMade;
	};
	// The last two cases fail for different reasons. One has a usable model but solid 0, the other
	// asks for solid 6 but its model has no collision.
	const BodyCase cases[] = {
		{"prop_dynamic", "models/plain.mdl", "6", true},
		{"prop_dynamic_override", "models/plain.mdl", "0", false},
		{"prop_dynamic", "models/hollow.mdl", "6", false},
	};
	for (const BodyCase &c : cases)
	{
		SCOPED_TRACE(std::string(c.m_pszClass) + " " + c.m_pszModel);
		CDynamicProp *pProp = SpawnProp(
			c.m_pszClass, {{"model", c.m_pszModel}, {"origin", "0 0 -1000"}, {"solid", c.m_pszSolid}});
		ASSERT_NE(pProp, nullptr);
		ExpectCreatePhysicsAnswers(pProp, c.m_bMade);
	}
}

TEST_F(DynamicPropTest, OnlyTheOverrideClassTakesAnyModelAndKeepsTheHealthTheMapGives)
{
	// The break block of the model below names this piece, so it has to exist in the test's own
	// game directory.
	std::filesystem::copy_file(std::filesystem::path(VANTIRA_GAME_DIR) / "models" / "props" / "woodchunk_large.mdl",
							   m_FileSystem.GameDir() / "models" / "props" / "woodchunk_large.mdl");
	WriteBoxModel("breakable.mdl", "", "break { model props/woodchunk_large }");
	struct
	{
		const char *pszClassName;
		bool overrides;
		int health;
	} const cases[] = {{"prop_dynamic", false, 0}, {"prop_dynamic_override", true, 75}};
	for (const auto &c : cases)
	{
		// Creating and spawning are separate here, because the override answer depends on a class
		// name that spawning replaces. It has to be asked before DispatchSpawn.
		auto *pProp = static_cast<CDynamicProp *>(CreateEntityByName(c.pszClassName));
		ASSERT_NE(pProp, nullptr);
		EXPECT_EQ(pProp->OverridesPropData(), c.overrides) << c.pszClassName;
		pProp->KeyValue("model", "models/breakable.mdl");
		pProp->KeyValue("origin", "0 0 -1000");
		pProp->KeyValue("health", "75");
		DispatchSpawn(pProp);
		// The model has no prop data and both props are given 75. The plain class ends with 0,
		// while the override class keeps the map's number.
		EXPECT_EQ(pProp->GetHealth(), c.health) << c.pszClassName;
		EXPECT_FALSE(pProp->OverridesPropData()) << "named prop_dynamic after spawning: " << c.pszClassName;
	}
}

TEST_F(DynamicPropTest, AnOrnamentHangsOnItsInitialOwnerAndHidesWhenDetached)
{
	CDynamicProp *pMachine = SpawnMachine({{"targetname", "press"}});
	auto *pOrnament = SpawnProp("prop_dynamic_ornament", {{"model", MACHINE_MODEL}, {"InitialOwner", "press"}});
	ASSERT_NE(pOrnament, nullptr);
	// Spawning only prepares the ornament: hidden, not solid and without movement of its own. The
	// owner is looked up later.
	EXPECT_TRUE(pOrnament->IsEffectActive(EF_HIDDEN));
	EXPECT_TRUE(pOrnament->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_EQ(pOrnament->GetMoveType(), MOVETYPE_NONE);

	// This step finds "press" by name and attaches to it. In a map the owner may spawn after the
	// ornament, so the search has to wait until then.
	pOrnament->Activate();
	EXPECT_FALSE(pOrnament->IsEffectActive(EF_HIDDEN));
	EXPECT_EQ(pOrnament->GetMoveParent(), pMachine);
	EXPECT_TRUE(pOrnament->IsEffectActive(EF_FOLLOW_PARENT_BONES));

	Fire(pOrnament, "Detach");
	EXPECT_TRUE(pOrnament->IsEffectActive(EF_HIDDEN));
	// Detaching clears the owner and hides the ornament. The move parent is a separate link, and
	// the saved-game test below still finds it after "Detach".
	EXPECT_EQ(pOrnament->GetOwnerEntity(), nullptr);
	EXPECT_TRUE(pOrnament->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));

	Fire(pOrnament, "SetAttached", "nobody");
	EXPECT_TRUE(pOrnament->IsEffectActive(EF_HIDDEN)) << "no entity of that name: it stays hidden";
	// Attaching by name works again after both a detach and a failed attempt, and shows the
	// ornament.
	Fire(pOrnament, "SetAttached", "press");
	EXPECT_FALSE(pOrnament->IsEffectActive(EF_HIDDEN));
}

// A loaded game's ornament hangs where the saved one hung: on the entity it
// was last attached to, or hidden after "Detach"; only a fresh level puts it
// on its initial owner.
TEST_F(DynamicPropTest, ALoadedOrnamentKeepsTheAttachmentItWasSavedWith)
{
	struct OrnamentCase
	{
		const char *pszLabel;
		const char *pszInput;
		const char *pszValue;
		const char *pszParent;
		bool bHidden;
	};
	// The detached case still expects "press" as its parent, so only the hidden effect tells it
	// from the first. The third case would end up on "press" if loading applied the initial owner
	// again.
	const OrnamentCase cases[] = {
		{"left on its initial owner", nullptr, "", "press", false},
		{"detached", "Detach", "", "press", true},
		{"moved to another machine", "SetAttached", "lathe", "lathe", false},
	};
	for (const OrnamentCase &c : cases)
	{
		SpawnMachine({{"targetname", "press"}});
		SpawnMachine({{"targetname", "lathe"}});
		CBaseEntity *pOrnament = SpawnProp(
			"prop_dynamic_ornament", {{"targetname", "ornament"}, {"model", MACHINE_MODEL}, {"InitialOwner", "press"}});
		ASSERT_NE(pOrnament, nullptr) << c.pszLabel;
		// Puts the ornament on "press" first, as a fresh level would, so that each input acts on
		// an attached ornament.
		pOrnament->Activate();
		if (c.pszInput)
			Fire(pOrnament, c.pszInput, c.pszValue);

		levelsaverecord::CLevelSaveRecord record(1 << 20);
		ASSERT_TRUE(record.Save()) << c.pszLabel;
		record.Load();
		// The server activates the level once its restore ends.
		for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
			pEntity->Activate();

		// Looked up again by name, because the pointer from before the save is not to be relied on
		// once the level has been loaded.
		CBaseEntity *pLoaded = gEntList.FindEntityByName(nullptr, "ornament");
		ASSERT_NE(pLoaded, nullptr) << c.pszLabel;
		CBaseEntity *pParent = pLoaded->GetMoveParent();
		ASSERT_NE(pParent, nullptr) << c.pszLabel;
		EXPECT_STREQ(STRING(pParent->GetEntityName()), c.pszParent) << c.pszLabel;
		EXPECT_EQ(pLoaded->IsEffectActive(EF_HIDDEN), c.bHidden) << c.pszLabel;
		// The next round spawns machines with the same names, and a leftover "press" or "ornament"
		// could be found in their place.
		gEntList.Clear();
	}
}
