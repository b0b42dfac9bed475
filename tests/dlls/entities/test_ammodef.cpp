// The ammunition table: defaults for unknown indices, the 31-type limit, names
// without regard to case and numbers read live from console variables.
#include "dlls/entities/util/engineservices.h"
#include "engine/services/cvarservice.h"
#include "game_shared/ammodef.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <string>

TEST(AmmoDefTest, UnknownIndicesAnswerTheDefaults)
{
	CAmmoDef ammoDef;
	for (int index : {-1, 0, 1, 31})
	{
		EXPECT_EQ(ammoDef.DamageType(index), 0);
		EXPECT_EQ(ammoDef.MinSplashSize(index), 4);
		EXPECT_EQ(ammoDef.MaxSplashSize(index), 8);
		EXPECT_EQ(ammoDef.PhysicsForceImpulse(index), 0.0f);
		EXPECT_EQ(ammoDef.PlayerDamage(index), 0);
	}
	EXPECT_EQ(ammoDef.Index("Pistol"), -1);
	EXPECT_EQ(ammoDef.Index(nullptr), -1);
}

TEST(AmmoDefTest, ThirtyOneTypesFitAndNamesIgnoreCase)
{
	CAmmoDef ammoDef;
	for (int i = 1; i <= 33; ++i)
		ammoDef.AddAmmoType(("Type" + std::to_string(i)).c_str(), 0x2, 1, i, 0, 100, 1.0f, 0);
	EXPECT_EQ(ammoDef.Index("type31"), 31);
	EXPECT_EQ(ammoDef.Index("Type32"), -1);
	EXPECT_EQ(ammoDef.PlayerDamage(31), 31);
	EXPECT_EQ(ammoDef.NpcDamage(31), 0);
	EXPECT_EQ(ammoDef.MaxCarry(31), 100);
}

TEST(AmmoDefTest, NumbersFromVariablesAreReadOnEveryCall)
{
	CCvarService console;
	ConVar carry("test_sk_max_pistol", "150.9", FCVAR_UNLISTED);
	console.RegisterConCommandBase(&carry);
	g_pCVar = &console;
	CAmmoDef ammoDef;
	ammoDef.AddAmmoType("Pistol", 0x2, 1, nullptr, "test_no_such_variable", "test_sk_max_pistol", 1.0f, 0);
	g_pCVar = nullptr;
	int pistol = ammoDef.Index("pistol");
	EXPECT_EQ(ammoDef.MaxCarry(pistol), 150);
	carry.SetValue("40");
	EXPECT_EQ(ammoDef.MaxCarry(pistol), 40);
	EXPECT_EQ(ammoDef.NpcDamage(pistol), 0) << "a missing variable reads 0";
	EXPECT_EQ(ammoDef.PlayerDamage(pistol), 0) << "no variable named";
}
