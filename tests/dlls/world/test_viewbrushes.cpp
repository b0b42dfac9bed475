// The brushes that exist for the client's drawing: func_lod's keys and
// solidity, func_occluder's switching and its changes reaching the client, and
// func_monitor's single camera link.
#include "dlls/world/worldtestfixture.h"

#include "dlls/effects/infocameralink.h"
#include "dlls/effects/pointcamera.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/world/brushes/funclod.h"
#include "dlls/world/brushes/funcmonitor.h"
#include "dlls/world/brushes/funcoccluder.h"
#include "interfaces/edict.h"
#include "support/sendtablelayout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Spawns each brush with chosen keys, switches it through its inputs and compares the state left
// in the entity, then checks the layout of the send table that carries it to clients. A pending
// change shows as a flag on the entity's edict, which is read and cleared together, so each check
// covers only what happened since the one before. A removed link stays reachable until the delete
// list is cleaned, so the monitor test ends the frame before it looks.
extern SendPropTable DT_Func_LOD;
extern SendPropTable DT_FuncOccluder;
extern SendPropTable DT_FuncMonitor;

namespace
{
class ViewBrushTest : public WorldTest
{
protected:
	static bool NotSolid(CBaseEntity *pEntity) { return pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID); }
	// Whether the entity has a change for the client, which is then taken.
	static bool TakeChange(CBaseEntity *pEntity)
	{
		entityslot_t *pSlot = pEntity->edict();
		const bool bChanged = (pSlot->m_fStateFlags & EDICTSTATE_CHANGED) != 0;
		// Clearing the flag arms the next check: a later true can only come from a change made
		// after this call.
		pSlot->m_fStateFlags &= ~EDICTSTATE_CHANGED;
		return bChanged;
	}
	CFuncMonitor *Monitor(const char *pszTarget)
	{
		auto *pMonitor = Spawn<CFuncMonitor>("func_monitor", {{"model", "*1"}, {"target", pszTarget}});
		// The link is made by the time this returns, so the camera has to be spawned before the
		// monitor.
		pMonitor->Activate();
		return pMonitor;
	}
	static CInfoCameraLink *Link(CFuncMonitor *pMonitor)
	{
		// Null when the monitor shows no camera.
		return static_cast<CInfoCameraLink *>(pMonitor->m_hInfoCameraLink.Get());
	}
	// Ends the frame so that removed entities are gone.
	static void EndFrame() { gEntList.CleanupDeleteList(); }
};
} // namespace

TEST_F(ViewBrushTest, ALodBrushKeepsItsDistanceAndIsSolidUnlessAsked)
{
	struct Case
	{
		const char *pszSolid;
		bool bNotSolid;
	} cases[] = {
		{nullptr, false},
		{"0", false},
		{"1", true},
		{"7", true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszSolid ? c.pszSolid : "no key");
		// A case without a value passes a key called unused in place of Solid, so the brush keeps
		// the solidity it was constructed with.
		auto *pLod = Spawn<CFunc_LOD>("func_lod", {{"model", "*1"}, {"DisappearDist", "1500.5"}},
									  {{c.pszSolid ? "Solid" : "unused", c.pszSolid ? c.pszSolid : ""}});
		EXPECT_EQ(pLod->m_fDisappearDist, 1500.5f);
		EXPECT_EQ(pLod->CollisionProp()->GetSolid(), SOLIDTYPE_BRUSH);
		// The key works in reverse of its name: absent or 0 leaves the brush solid, while 1 and 7
		// alike set the not-solid flag. The solid type stays a brush in either case.
		EXPECT_EQ(NotSolid(pLod), c.bNotSolid);
		UTIL_RemoveImmediate(pLod);
	}
	// With no scaling the distance travels as a full 32-bit float, so 1500.5 arrives unrounded.
	const SendPropCase props[] = {
		{"baseclass", SENDPROP_DATATABLE, 0, 0},
		{"m_fDisappearDist", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
	};
	ExpectSendTableLayout(DT_Func_LOD, "DT_Func_LOD", props);
}

TEST_F(ViewBrushTest, AnOccluderSwitchesByInputAndToggleTwiceReturnsToItsStart)
{
	struct Case
	{
		// Null leaves the key out, which shows the constructed state to be active: the first
		// Toggle then gives false.
		const char *pszStartActive;
		std::initializer_list<std::pair<const char *, bool>> steps;
	} cases[] = {
		{nullptr, {{"Toggle", false}, {"Toggle", true}}},
		{"0", {{"Toggle", true}, {"Toggle", false}}},
		{"1", {{"Activate", true}, {"Deactivate", false}, {"Deactivate", false}}},
		{"0", {{"Activate", true}}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszStartActive ? c.pszStartActive : "constructed");
		auto *pOccluder = Spawn<CFuncOccluder>(
			"func_occluder", {{"model", "*1"}, {"occludernumber", "12"}},
			{{c.pszStartActive ? "StartActive" : "unused", c.pszStartActive ? c.pszStartActive : ""}});
		EXPECT_EQ(pOccluder->m_nOccluderIndex, 12);
		EXPECT_EQ(pOccluder->CollisionProp()->GetSolid(), SOLIDTYPE_NONE);
		EXPECT_NE(pOccluder->UpdateTransmitState() & EDICTSTATE_ALWAYS, 0) << "every client knows every occluder";
		// The steps run on one occluder, each from the state the last one left, so the second
		// Deactivate shows that repeating it does not switch back.
		for (const auto &[pszInput, bActive] : c.steps)
		{
			SCOPED_TRACE(pszInput);
			Fire(pOccluder, pszInput);
			EXPECT_EQ(pOccluder->m_bActive, bActive);
		}
		UTIL_RemoveImmediate(pOccluder);
	}
}

TEST_F(ViewBrushTest, AnOccluderChangeReachesTheClientOnlyWhenItsStateChanges)
{
	auto *pOccluder = Spawn<CFuncOccluder>("func_occluder", {{"model", "*1"}});
	inputparams_t params{};
	// Spawning may have flagged the edict already; taking that change lets the next check see
	// InputActivate alone.
	TakeChange(pOccluder);
	pOccluder->InputActivate(params);
	EXPECT_FALSE(TakeChange(pOccluder)) << "already active";
	pOccluder->InputToggle(params);
	EXPECT_TRUE(TakeChange(pOccluder));
	pOccluder->InputDeactivate(params);
	EXPECT_FALSE(TakeChange(pOccluder)) << "already inactive";
	pOccluder->InputActivate(params);
	EXPECT_TRUE(TakeChange(pOccluder));
	// One bit holds the switch, and ten unsigned bits hold an occluder index from 0 to 1023.
	const SendPropCase props[] = {
		{"m_bActive", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
		{"m_nOccluderIndex", SENDPROP_INT, 10, SENDFLAG_UNSIGNED},
	};
	ExpectSendTableLayout(DT_FuncOccluder, "DT_FuncOccluder", props);
}

TEST_F(ViewBrushTest, AMonitorOwnsOneLinkToTheCameraItShows)
{
	auto *pCam = Spawn<CPointCamera>("point_camera", {{"targetname", "cam"}});
	auto *pOther = Spawn<CPointCamera>("point_camera", {{"targetname", "other"}});
	// Has a name that can be found but is not a camera, so SetCamera must turn it down by class.
	Spawn<CBaseEntity>("info_target", {{"targetname", "notacamera"}});

	CFuncMonitor *pMonitor = Monitor("cam");
	CInfoCameraLink *pFirst = Link(pMonitor);
	ASSERT_NE(pFirst, nullptr);
	EXPECT_EQ(pFirst->m_hCamera.Get(), pCam);
	EXPECT_EQ(pFirst->m_hTargetEntity.Get(), pMonitor);

	struct Case
	{
		const char *pszCamera;
		CPointCamera *pCamera;
		// The monitor's target after the input. A name that gives no camera leaves it empty: after
		// notacamera it is the empty string, not the name asked for.
		const char *pszTarget;
	} cases[] = {
		{"other", pOther, "other"},
		{"notacamera", nullptr, ""},
		{"cam", pCam, "cam"},
		{"", nullptr, ""},
		{"nobody", nullptr, ""},
	};
	// A handle reads null once its entity is destroyed, where the plain pFirst would dangle.
	EHANDLE hOld = pFirst;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszCamera);
		Fire(pMonitor, "SetCamera", c.pszCamera);
		EndFrame();
		EXPECT_EQ(hOld.Get(), nullptr) << "the old link is removed";
		CInfoCameraLink *pLink = Link(pMonitor);
		EXPECT_EQ(pLink ? pLink->m_hCamera.Get() : nullptr, c.pCamera);
		EXPECT_EQ(std::string(STRING(pMonitor->m_target)), c.pszTarget);
		// The list spans the whole world, so a link left over from an earlier camera would show
		// here as a count of 2.
		EXPECT_EQ(CameraLinks().size(), c.pCamera ? 1u : 0u);
		hOld = pLink;
	}
	// The last case left no link, so a camera is set again to give the removal one to take along.
	Fire(pMonitor, "SetCamera", "cam");
	EHANDLE hLast = Link(pMonitor);
	UTIL_Remove(pMonitor);
	EndFrame();
	EXPECT_EQ(hLast.Get(), nullptr) << "removing the monitor removes its link";
	EXPECT_TRUE(CameraLinks().empty());
	// The monitor's table adds no property of its own to its base class.
	const SendPropCase props[] = {{"baseclass", SENDPROP_DATATABLE, 0, 0}};
	ExpectSendTableLayout(DT_FuncMonitor, "DT_FuncMonitor", props);
}

TEST_F(ViewBrushTest, AMonitorWithoutATargetOrWithANonCameraHasNoLink)
{
	Spawn<CBaseEntity>("info_target", {{"targetname", "notacamera"}});
	// The three ways to end up without a camera: no name, a name of another class and a name
	// nobody has.
	for (const char *pszTarget : {"", "notacamera", "missing"})
	{
		SCOPED_TRACE(pszTarget);
		CFuncMonitor *pMonitor = Monitor(pszTarget);
		EXPECT_EQ(pMonitor->m_hInfoCameraLink.Get(), nullptr);
		EXPECT_TRUE(CameraLinks().empty());
		// Removed at once, so the next name starts with no other monitor in the world.
		UTIL_RemoveImmediate(pMonitor);
	}
}
