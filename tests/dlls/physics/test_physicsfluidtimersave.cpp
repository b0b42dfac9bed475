// The collision listener's fluid timers in a save: an entity's window after
// its first fluid contact goes on after a load with the time it had, so that a
// body leaving and entering the water soon after stays as quiet as it would
// without the save (the window of an entity already removed is left out); a save whose block header does not count the timers (one
// written before they were saved) loads without them and without a word; timer
// records that cannot be read are left with one warning, the level still loads.
#include "physicssaverecordfixture.h"

#include "dlls/entities/util/util.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/physbox.h"
#include "game_shared/saverestore/savegamedata.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class PhysicsFluidTimerSaveTest : public PhysicsSaveRecordTest
{
protected:
	// A crate that met water 12 ticks ago, saved now (with another entity,
	// removed since, that met water with it); the seconds since.
	float SaveCrateInWater(bool bWithRemoved = false)
	{
		CBaseEntity *pCrate =
			Spawn<CPhysBox>("func_physbox", {{"targetname", "crate"}, {"model", "*1"}, {"origin", "0 0 -980"}});
		EXPECT_NE(pCrate, nullptr);
		EXPECT_EQ(PhysCollisionEvents().FluidTimeSince(pCrate), 2.0f) << "a new window";
		if (bWithRemoved)
		{
			CBaseEntity *pGone = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"origin", "64 0 -980"}});
			EXPECT_NE(pGone, nullptr);
			PhysCollisionEvents().FluidTimeSince(pGone);
			UTIL_RemoveImmediate(pGone);
		}
		for (int i = 0; i < 12; ++i)
			RunFrame();
		const float since = PhysCollisionEvents().FluidTimeSince(pCrate);
		EXPECT_GT(since, 0.1f);
		EXPECT_LT(since, 0.5f);
		EXPECT_TRUE(m_pRecord->Save());
		return since;
	}
	void Load()
	{
		const int tick = Tick();
		m_pRecord->Load([this, tick]() { SetTick(tick); });
	}
	// Renames a token of the written record (a record or field name).
	void RenameToken(const char *pszFrom, const char *pszTo)
	{
		CSaveGameData *pData = m_pRecord->Get();
		for (int i = 0; i < pData->m_nTokenCount; ++i)
		{
			if (pData->m_pTokens[i] && strcmp(pData->m_pTokens[i], pszFrom) == 0)
			{
				pData->m_pTokens[i] = pszTo;
				return;
			}
		}
		FAIL() << "no token " << pszFrom;
	}
	static CBaseEntity *Crate() { return gEntList.FindEntityByName(nullptr, "crate"); }

};
} // namespace

// The window of an entity removed inside it is not saved (its entity is gone).
TEST_F(PhysicsFluidTimerSaveTest, AnEntitysFluidWindowGoesOnAfterALoad)
{
	const float since = SaveCrateInWater(true);
	Load();
	ASSERT_NE(Crate(), nullptr);
	ASSERT_EQ(PhysCollisionEvents().FluidTimers().size(), 1u);
	// A saved time is kept relative to the time of the save.
	EXPECT_NEAR(PhysCollisionEvents().FluidTimeSince(Crate()), since, 0.002f);
}

TEST_F(PhysicsFluidTimerSaveTest, ASaveWithoutReadableTimersLoadsItsEntitiesWithoutThem)
{
	struct Spoil_t
	{
		const char *m_pszName;
		const char *m_pszToken;
		const char *m_pszRenamed;
		// The warning's text; empty for none.
		const char *m_pszWarning;
	};
	const Spoil_t spoils[] = {
		{"a header without the timer count", "nFluidTimers", "nFluidTimerz", ""},
		{"timer records of another name", "PhysFluidTimerRecord_t", "PhysFluidTimerRecord_x",
		 "0 of 1 fluid timers read"},
	};
	for (const Spoil_t &spoil : spoils)
	{
		SCOPED_TRACE(spoil.m_pszName);
		SaveCrateInWater();
		RenameToken(spoil.m_pszToken, spoil.m_pszRenamed);
		testsupport::CSpewCapture spew;
		Load();
		ASSERT_NE(Crate(), nullptr);
		EXPECT_NE(Crate()->GetPhysicsObject(), nullptr);
		EXPECT_EQ(PhysCollisionEvents().FluidTimeSince(Crate()), 2.0f) << "a new window";
		const std::string warnings = spew.TextOf(SPEW_WARNING);
		if (*spoil.m_pszWarning)
			EXPECT_EQ(testsupport::CountOf(warnings, spoil.m_pszWarning), 1) << warnings;
		else
			EXPECT_EQ(warnings, "");
		gEntList.Clear();
		PhysCollisionEvents().ForgetLevel();
	}
}
