// The switchable and static brushes: func_brush's solidity while shown and
// hidden, trigger_brush's input filter and what it passes to its parent, the
// conveyor's speed and network table, the vehicle clip, and the physics clip's
// answer without a filter.
#include "dlls/world/worldplayerfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/brushes/funcbrush.h"
#include "dlls/world/brushes/funcconveyor.h"
#include "dlls/world/brushes/funcqphysicsclip.h"
#include "dlls/world/brushes/funcvehicleclip.h"
#include "dlls/world/brushes/triggerbrush.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "game_shared/collision/collisiongroups.h"
#include "support/expectnear.h"
#include "support/sendtablelayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern SendPropTable DT_FuncConveyor;

namespace
{
using Events = std::vector<std::string>;

class BrushTest : public WorldPlayerTest
{
protected:
	static bool Hidden(CBaseEntity *pEntity) { return pEntity->IsEffectActive(EF_HIDDEN); }
	static bool NotSolid(CBaseEntity *pEntity) { return pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID); }
};

// An entity that records the touches and uses passed on to it.
class CRecordingParent : public CBaseEntity
{
public:
	CLASS_ALIASES(CRecordingParent, CBaseEntity);
	void StartTouch(CBaseEntity *) override { ++m_nTouches; }
	void Use(CBaseEntity *, CBaseEntity *, UseMode_t, float) override { ++m_nUses; }
	int m_nTouches = 0;
	int m_nUses = 0;
};
ENTITY_FACTORY(test_brush_parent, CRecordingParent);
} // namespace

TEST_F(BrushTest, FuncBrushSolidityFollowsItsModeWhileShownAndHidden)
{
	struct Case
	{
		const char *pszSolidity, *pszStartDisabled, *pszInput;
		bool bHidden, bNotSolid;
	} cases[] = {
		{"0", "0", nullptr, false, false},
		{"0", "0", "Disable", true, true},
		{"0", "1", nullptr, true, true},   // starts hidden and not solid
		{"0", "1", "Enable", false, false}, // and shows solid
		{"1", "0", nullptr, false, true},  // never solid
		{"1", "1", "Enable", false, true},  // not even when shown
		{"2", "0", "Disable", true, false}, // hidden yet solid
		{"2", "0", "Toggle", true, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszSolidity) + " " + c.pszStartDisabled + " " + (c.pszInput ? c.pszInput : ""));
		auto *pBrush = Spawn<CFuncBrush>(
			"func_brush", {{"model", "*1"}, {"Solidity", c.pszSolidity}, {"StartDisabled", c.pszStartDisabled}});
		if (c.pszInput)
			Fire(pBrush, c.pszInput);
		EXPECT_EQ(Hidden(pBrush), c.bHidden);
		EXPECT_EQ(NotSolid(pBrush), c.bNotSolid);
		EXPECT_EQ(pBrush->IsOn(), !c.bHidden);
		UTIL_RemoveImmediate(pBrush);
	}
}

TEST_F(BrushTest, FuncBrushIsAWorldBrushUnlessNamedAndParentedAndUsableUnlessFlag2)
{
	auto *pPlain = Spawn<CFuncBrush>("func_brush", {{"model", "*1"}, {"excludednpc", "npc_keeper"}});
	EXPECT_TRUE(pPlain->GetFlags() & FL_WORLD_GEOMETRY);
	EXPECT_TRUE(pPlain->ObjectCaps() & FCAP_USE_ON_PRESS);
	EXPECT_STREQ(STRING(pPlain->m_iszExcludedClass), "npc_keeper");
	auto *pNamed = Spawn<CFuncBrush>(
		"func_brush", {{"model", "*1"}, {"targetname", "piece"}, {"parentname", "holder"}, {"spawnflags", "2"}});
	EXPECT_FALSE(pNamed->GetFlags() & FL_WORLD_GEOMETRY);
	EXPECT_FALSE(pNamed->ObjectCaps() & FCAP_USE_ON_PRESS);
}

TEST_F(BrushTest, TriggerBrushFilterDecidesWhatCountsAndPassesItToTheParent)
{
	struct Case
	{
		const char *pszFilter, *pszDontMessage;
		bool bPlayer;
		Events events;
		int parentTouches, parentUses;
	} cases[] = {
		{"0", "0", true, {"log.Touch", "log.Use"}, 1, 1},
		{"0", "1", true, {"log.Touch", "log.Use"}, 0, 0}, // outputs only
		{"9", "0", true, {}, 0, 0},						 // players ignored, touches ignored
		{"9", "0", false, {"log.Use"}, 0, 1},			 // a non-player still uses it
		{"16", "0", false, {"log.Touch"}, 1, 0},		 // uses ignored
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszFilter) + " " + c.pszDontMessage + (c.bPlayer ? " player" : " other"));
		auto *pParent = Spawn<CRecordingParent>("test_brush_parent", {});
		auto *pTrigger = Spawn<CTriggerBrush>("trigger_brush", {{"model", "*1"},
																 {"InputFilter", c.pszFilter},
																 {"DontMessageParent", c.pszDontMessage},
																 {"OnStartTouch", "log,Touch,,0,-1"},
																 {"OnUse", "log,Use,,0,-1"}});
		pTrigger->m_pParent = pParent;
		CBaseEntity *pOther = c.bPlayer ? static_cast<CBaseEntity *>(Player()) : pParent;
		pTrigger->StartTouch(pOther);
		pTrigger->Use(pOther, pOther, USEMODE_TOGGLE, 0.0f);
		EXPECT_EQ(TakeEvents(), c.events);
		EXPECT_EQ(pParent->m_nTouches, c.parentTouches);
		EXPECT_EQ(pParent->m_nUses, c.parentUses);
		UTIL_RemoveImmediate(pTrigger);
		UTIL_RemoveImmediate(pParent);
	}
	// A use whose activator is gone matches no refusal.
	auto *pParent = Spawn<CRecordingParent>("test_brush_parent", {});
	auto *pTrigger = Spawn<CTriggerBrush>("trigger_brush", {{"model", "*1"}, {"InputFilter", "9"}, {"OnUse", "log,Use,,0,-1"}});
	pTrigger->m_pParent = pParent;
	pTrigger->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(TakeEvents(), Events({"log.Use"}));
	EXPECT_EQ(pParent->m_nUses, 1);
}

TEST_F(BrushTest, TriggerBrushIsATriggerAndDisableSetsTheNoTouchFlag)
{
	auto *pTrigger = Spawn<CTriggerBrush>("trigger_brush", {{"model", "*1"}});
	EXPECT_TRUE(pTrigger->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER));
	EXPECT_TRUE(Hidden(pTrigger));
	Fire(pTrigger, "Disable");
	EXPECT_TRUE(pTrigger->GetFlags() & FL_NO_TOUCH);
	Fire(pTrigger, "Enable");
	EXPECT_FALSE(pTrigger->GetFlags() & FL_NO_TOUCH);
}

TEST_F(BrushTest, AConveyorCarriesAlongItsDirectionAndAUseNegatesItsSpeed)
{
	struct Case
	{
		const char *pszFlags, *pszSpeed;
		float flSpeed;
		bool bCarries, bNotSolid;
	} cases[] = {
		{"0", "0", 100.0f, true, false},
		{"1", "40", 40.0f, false, false},
		{"2", "-30", -30.0f, true, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszFlags) + " " + c.pszSpeed);
		auto *pBelt = Spawn<CFuncConveyor>(
			"func_conveyor", {{"model", "*1"}, {"movedir", "0 90 0"}, {"speed", c.pszSpeed}, {"spawnflags", c.pszFlags}});
		EXPECT_EQ(pBelt->m_flConveyorSpeed, c.flSpeed);
		EXPECT_EQ((pBelt->GetFlags() & FL_CONVEYOR_BELT) != 0, c.bCarries);
		EXPECT_EQ(NotSolid(pBelt), c.bNotSolid);
		ExpectNear(pBelt->GetGroundVelocityToApply(), Vector(0, c.flSpeed, 0));
		pBelt->Use(nullptr, nullptr, USEMODE_SWITCH_ON, 0.0f);
		EXPECT_EQ(pBelt->m_flConveyorSpeed, -c.flSpeed);
		Fire(pBelt, "ToggleDirection");
		EXPECT_EQ(pBelt->m_flConveyorSpeed, c.flSpeed);
		Fire(pBelt, "SetSpeed", "12.5");
		EXPECT_EQ(pBelt->m_flConveyorSpeed, 12.5f);
		UTIL_RemoveImmediate(pBelt);
	}
	const SendPropCase props[] = {
		{"baseclass", SENDPROP_DATATABLE, 0, 0},
		{"m_flConveyorSpeed", SENDPROP_FLOAT, 32, 4},
	};
	ExpectSendTableLayout(DT_FuncConveyor, "DT_FuncConveyor", props);
}

TEST_F(BrushTest, AVehicleClipIsAHiddenWorldBrushInTheVehicleClipGroup)
{
	auto *pClip = Spawn<CFuncVehicleClip>("func_vehicleclip", {{"model", "*1"}, {"angles", "0 45 0"}});
	EXPECT_TRUE(Hidden(pClip));
	EXPECT_EQ(pClip->GetCollisionGroup(), COLGROUP_VEHICLE_CLIP);
	EXPECT_TRUE(pClip->GetFlags() & FL_WORLD_GEOMETRY);
	ExpectNear(Vector(pClip->GetLocalAngles().x, pClip->GetLocalAngles().y, pClip->GetLocalAngles().z), Vector(0, 0, 0));
}

TEST_F(BrushTest, APhysicsClipWithoutAFilterLetsOnlyPhysicsMoversCollide)
{
	auto *pClip = Spawn<CFuncQPhysicsClip>("func_clip_qphysics", {{"model", "*1"}, {"filtername", "nofilter"}});
	auto *pNotAFilter = Spawn<CFuncBrush>("func_brush", {{"model", "*1"}, {"targetname", "nofilter"}});
	pClip->Activate();
	EXPECT_EQ(pClip->m_hFilter.Get(), nullptr) << "the name finds no filter";
	EXPECT_TRUE(Hidden(pClip));
	EXPECT_TRUE(NotSolid(pClip));
	EXPECT_FALSE(pClip->ForcePhysicsCollide(pNotAFilter)) << "a pusher is no physics mover";
	EXPECT_FALSE(pClip->ForcePhysicsCollide(nullptr));
}
