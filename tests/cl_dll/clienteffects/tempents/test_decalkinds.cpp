// The decal kinds: each puts its decal where it belongs, from the server's
// message and from the local form alike; "r_decals" at 0 keeps BSP, world,
// footprint and player decals off and leaves entity and projected decals be;
// a BSP decal for an entity the client lacks says so and places nothing; a
// projected decal places nothing when its ray meets nothing, and decals a
// static prop or the entity it met; a player without a logo gets no decal.
#include "../fx/impactsfixture.h"

#include "cl_dll/clienteffects/tempents/c_tedecals.h"
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqmaterialsystem.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>

#include <functional>
#include <string>
#include <vector>

namespace decalkindstest
{
// The engine's variable as the tests set it.
ConVar g_TestDecals("r_decals", "1");

// The engine's console: "r_decals" when the test lets it exist.
class CDecalsConsole final : public IQEngineCvar
{
public:
	void RegisterConCommandBase(ConCommandBase *) override {}
	const char *GetHeldValue(const char *) const override { return nullptr; }
	// Hands out the variable itself, so a caller that keeps the pointer sees later SetValue calls
	// without asking again. With the flag off the answer is null, as for a variable nobody
	// registered.
	ConVar *FindVar(const char *pszName) const override
	{
		return m_bHasDecals && std::string(pszName) == "r_decals" ? &g_TestDecals : nullptr;
	}
	bool m_bHasDecals = true;
};

// The decals the effects service was asked to place.
class CDecalShots final : public IQEngineEffects
{
public:
	// Serves both lists. In m_PlayerShots the m_nDecal field holds the player's index, because a
	// player decal comes with a material instead of a decal index.
	struct Shot
	{
		int m_nDecal;
		int m_nEntity;
		Vector m_vecPosition;
		bool m_bAxis;
		Vector m_vecAxis;
		int m_nFlags;
	};
	// Every request gets the same light, so the pointer is never null but two lights cannot be
	// told apart.
	DynamicLight_t *AllocDynamicLight(int, const Vector &, float, float) override { return &m_Light; }
	void ClearDynamicLights() override {}
	void DecalShoot(int nDecalIndex, int nEntityIndex, const modeldata_t *, const Vector &, const QAngle &,
					const Vector &position, const Vector *pAxis, int nFlags) override
	{
		// The axis arrives as a pointer and is copied by value, so the shot stays readable after
		// the caller's vector is gone. A null axis is kept as m_bAxis false with a zero vector,
		// which distinguishes it from an axis that really was passed.
		m_Shots.push_back({nDecalIndex, nEntityIndex, position, pAxis != nullptr,
						   pAxis ? *pAxis : Vector(0, 0, 0), nFlags});
	}
	void PlayerDecalShoot(IQMaterial *, int nPlayerIndex, int nEntityIndex, const modeldata_t *, const Vector &,
						  const QAngle &, const Vector &position, const Vector *, int nFlags,
						  const unsigned char[4]) override
	{
		// The axis, material and colour are not recorded; m_bAxis is false here whatever the
		// caller passed.
		m_PlayerShots.push_back({nPlayerIndex, nEntityIndex, position, false, Vector(0, 0, 0), nFlags});
	}

	DynamicLight_t m_Light;
	std::vector<Shot> m_Shots;
	std::vector<Shot> m_PlayerShots;
};

// A material of a name, the error one or not.
class CNamedMaterial final : public IQMaterial
{
public:
	// Keeps the pointer and not a copy of the text, so the name must outlive the material; the
	// names used here are string literals.
	CNamedMaterial(const char *pszName, bool bError) : m_pszName(pszName), m_bError(bError) {}
	const char *GetName() const override { return m_pszName; }
	const char *GetTextureGroupName() const override { return "Decal textures"; }
	bool IsErrorMaterial() const override { return m_bError; }
	void IncrementReferenceCount() override {}
	void DecrementReferenceCount() override {}
	int GetReferenceCount() const override { return 0; }
	const char *GetVariableText(const char *) const override { return nullptr; }
	IQMaterialVar *FindVar(const char *, bool *, bool) override { return nullptr; }
	const char *GetShaderName() const override { return "UnlitGeneric"; }

private:
	const char *m_pszName;
	bool m_bError;
};

// A texture of a name, the error one or not.
class CNamedTexture final : public IQTexture
{
public:
	// The name is held by pointer here too, so it must outlive the texture.
	CNamedTexture(const char *pszName, bool bError) : m_pszName(pszName), m_bError(bError) {}
	const char *GetName() const override { return m_pszName; }
	int GetActualWidth() const override { return 64; }
	int GetActualHeight() const override { return 64; }
	int GetNumAnimationFrames() const override { return 1; }
	void IncrementReferenceCount() override {}
	int DecrementReferenceCount() override { return 0; }
	int GetReferenceCount() const override { return 0; }
	bool IsError() const override { return m_bError; }

private:
	const char *m_pszName;
	bool m_bError;
};

// Player 1's logo material and a texture for every downloaded logo ("temp/...");
// the error material and texture for every other name.
class CLogoMaterials final : public IQMaterialSystem
{
public:
	// A miss returns the error material, not null, so the code that asks has to check
	// IsErrorMaterial to notice it. Both the name and the texture group must match.
	IQMaterial *FindMaterial(const char *pszName, const char *pszGroup, bool) override
	{
		const bool bLogo = std::string(pszName) == "decals/playerlogo01" && std::string(pszGroup) == "Decal textures";
		return bLogo ? &m_Logo : &m_Error;
	}
	IQTexture *FindTexture(const char *pszName, const char *pszGroup, bool) override
	{
		// Searching backwards from position 0 can match only at the start, so this is a prefix
		// test: "temp/44332211" passes, "x/temp/44332211" does not.
		const bool bLogo = std::string(pszName).rfind("temp/", 0) == 0 && std::string(pszGroup) == "Decal textures";
		return bLogo ? &m_LogoTexture : &m_ErrorTexture;
	}
	IQMatRenderContext *GetRenderContext() override { return nullptr; }
	void *QueryInterface(const char *) override { return nullptr; }

	CNamedMaterial m_Logo{"decals/playerlogo01", false};
	CNamedMaterial m_Error{"error", true};
	CNamedTexture m_LogoTexture{"temp/44332211", false};
	CNamedTexture m_ErrorTexture{"error", true};
};

// An entity that keeps the decals put on it.
class C_DecalTarget final : public C_BaseEntity
{
public:
	// Keeps the ray, hit box and level-of-detail arguments of one AddDecal call as they were
	// passed.
	struct Decal
	{
		Vector m_vecStart;
		Vector m_vecEnd;
		Vector m_vecCentre;
		int m_nHitbox;
		int m_nDecal;
		bool m_bDoTrace;
		int m_nMaxLOD;
	};
	// Overrides the real placing, so the entity needs no model. The trace result is left
	// untouched, which means callers get back whatever they put in.
	void AddDecal(const Vector &rayStart, const Vector &rayEnd, const Vector &decalCenter, int hitbox, int decalIndex,
				  bool doTrace, traceresult_t &, int maxLODToDecal) override
	{
		m_Decals.push_back({rayStart, rayEnd, decalCenter, hitbox, decalIndex, doTrace, maxLODToDecal});
	}
	std::vector<Decal> m_Decals;
};

class DecalKindsTest : public impactstest::ImpactsTest
{
protected:
	// The order matters: the console must be in place before the receivers are precached, because
	// Precache is where they look up "r_decals". The old globals are saved first so that tear-down
	// can put them back.
	void SetUp() override
	{
		ImpactsTest::SetUp();
		MakeLocalPlayer();
		m_pSavedEffects = g_pEngineEffects;
		g_pEngineEffects = &m_Shots;
		m_pSavedCvar = g_pCVar;
		g_pCVar = &m_Console;
		g_TestDecals.SetValue(1);
		// Index 5 is the entity number that the tests below use in their messages and local calls.
		m_pTarget = Networked<C_DecalTarget>(5);
		PrecacheTempEnts();
	}
	void TearDown() override
	{
		// The variable outlives the fixture, so a test that left it at 0 would switch decals off
		// for the next one.
		g_TestDecals.SetValue(1);
		// The globals point at members of this fixture and must be put back before those members
		// are destroyed.
		g_pCVar = m_pSavedCvar;
		g_pEngineEffects = m_pSavedEffects;
		ImpactsTest::TearDown();
	}
	// Every receiver finds "r_decals" again, as at level start.
	static void PrecacheTempEnts()
	{
		// Receivers keep the variable they find, so a change in whether it exists reaches them
		// only through another walk. Inside the fixture this function is found before any free
		// function of the same name.
		for (C_BaseTempEntity *pReceiver = GetTempEntList(); pReceiver; pReceiver = pReceiver->GetNextInList())
			pReceiver->Precache();
	}

	CDecalShots m_Shots;
	CDecalsConsole m_Console;
	C_DecalTarget *m_pTarget = nullptr;

private:
	IQEngineEffects *m_pSavedEffects = nullptr;
	IQEngineCvar *m_pSavedCvar = nullptr;
};

TEST_F(DecalKindsTest, EachKindPlacesItsDecalUnlessRDecalsKeepsItOff)
{
	const Vector position(100, 0, 32);
	const Vector right(0, 1, 0);
	// Each kind is driven twice, through the shared receiver as a server message and through the
	// temporary-entity system. The lambdas capture by reference, so they must run while position
	// and right are alive, as they do here.
	struct Case
	{
		const char *m_pszKind;
		std::function<void()> m_Message;
		std::function<void(C_RecipientFilter &)> m_Local;
		bool m_bHonoursDecals;
	};
	const Case cases[] = {
		{"BSP decal",
		 [&] {
			 TEBSPDecalReceiver().m_vecOrigin = position;
			 TEBSPDecalReceiver().m_nEntity = 5;
			 TEBSPDecalReceiver().m_nIndex = 3;
			 TEBSPDecalReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 [&](C_RecipientFilter &filter) { TempEntsSystem().BSPDecal(filter, 0.0f, position, 5, 3); }, true},
		{"world decal",
		 [&] {
			 TEWorldDecalReceiver().m_vecOrigin = position;
			 TEWorldDecalReceiver().m_nIndex = 3;
			 TEWorldDecalReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 [&](C_RecipientFilter &filter) { TempEntsSystem().WorldDecal(filter, 0.0f, position, 3); }, true},
		{"footprint decal",
		 [&] {
			 TEFootprintDecalReceiver().m_vecOrigin = position;
			 TEFootprintDecalReceiver().m_vecDirection = right;
			 TEFootprintDecalReceiver().m_nEntity = 5;
			 TEFootprintDecalReceiver().m_nIndex = 3;
			 TEFootprintDecalReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 [&](C_RecipientFilter &filter) { TempEntsSystem().FootprintDecal(filter, 0.0f, position, right, 5, 3, 'C'); },
		 true},
		{"entity decal",
		 [&] {
			 // An entity decal takes a ray, from m_vecStart to m_vecOrigin, and goes to the
			 // entity's own AddDecal instead of the effects service.
			 TEDecalReceiver().m_vecOrigin = position;
			 TEDecalReceiver().m_vecStart = Vector(0, 0, 32);
			 TEDecalReceiver().m_nEntity = 5;
			 TEDecalReceiver().m_nHitbox = 0;
			 TEDecalReceiver().m_nIndex = 3;
			 TEDecalReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 [&](C_RecipientFilter &filter) { TempEntsSystem().Decal(filter, 0.0f, position, Vector(0, 0, 32), 5, 0, 3); },
		 false},
	};
	struct Setting
	{
		const char *m_pszName;
		bool m_bExists;
		int m_nValue;
	};
	// The third setting keeps the value at 0 while hiding the variable, which shows that a missing
	// variable counts as on.
	const Setting settings[] = {{"r_decals 1", true, 1}, {"r_decals 0", true, 0}, {"no r_decals", false, 0}};
	for (const Setting &setting : settings)
	{
		// Existence and value are both set before the receivers look the variable up again;
		// without the new precache they would go on using what they found under the previous
		// setting.
		m_Console.m_bHasDecals = setting.m_bExists;
		g_TestDecals.SetValue(setting.m_nValue);
		PrecacheTempEnts();
		for (const Case &c : cases)
		{
			SCOPED_TRACE(std::string(c.m_pszKind) + ", " + setting.m_pszName);
			// With "r_decals" at 0 the BSP decal gives false in all three terms and is not placed,
			// while the entity decal passes on the first term. With no variable the second term is
			// true for every kind.
			const bool bPlaced = !c.m_bHonoursDecals || !setting.m_bExists || setting.m_nValue != 0;
			for (int form = 0; form < 2; ++form)
			{
				// Both stores are emptied before each form, so the count below belongs to one call
				// alone.
				m_Shots.m_Shots.clear();
				m_pTarget->m_Decals.clear();
				C_RecipientFilter filter;
				filter.AddLocalPlayer();
				if (form == 0)
					c.m_Message();
				else
					c.m_Local(filter);
				// Adding the two stores lets one check cover kinds that use the effects service
				// and kinds that use the entity, and it would also catch a decal placed in both.
				const size_t nPlaced = m_Shots.m_Shots.size() + m_pTarget->m_Decals.size();
				EXPECT_EQ(nPlaced, bPlaced ? 1u : 0u) << (form == 0 ? "message" : "local form");
			}
		}
	}
}

TEST_F(DecalKindsTest, EachKindPassesItsPlacement)
{
	C_RecipientFilter filter;
	filter.AddLocalPlayer();
	TempEntsSystem().BSPDecal(filter, 0.0f, Vector(1, 2, 3), 5, 7);
	ASSERT_EQ(m_Shots.m_Shots.size(), 1u);
	EXPECT_EQ(m_Shots.m_Shots[0].m_nDecal, 7);
	EXPECT_EQ(m_Shots.m_Shots[0].m_nEntity, 5);
	EXPECT_EQ(m_Shots.m_Shots[0].m_vecPosition, Vector(1, 2, 3));
	EXPECT_FALSE(m_Shots.m_Shots[0].m_bAxis);
	// The BSP decal is shot with the brush entity flag, whereas the footprint below has flags 0
	// and passes an axis instead.
	EXPECT_EQ(m_Shots.m_Shots[0].m_nFlags, DECAL_SHOOT_ON_BRUSH_ENTITY);

	TempEntsSystem().FootprintDecal(filter, 0.0f, Vector(4, 5, 6), Vector(0, 1, 0), 5, 8, 'D');
	ASSERT_EQ(m_Shots.m_Shots.size(), 2u);
	EXPECT_TRUE(m_Shots.m_Shots[1].m_bAxis);
	EXPECT_EQ(m_Shots.m_Shots[1].m_vecAxis, Vector(0, 1, 0)) << "the footprint's right side";
	EXPECT_EQ(m_Shots.m_Shots[1].m_nFlags, 0);

	TempEntsSystem().WorldDecal(filter, 0.0f, Vector(7, 8, 9), 9);
	ASSERT_EQ(m_Shots.m_Shots.size(), 3u);
	// A world decal takes no entity argument, so the service is given entity 0, the world.
	EXPECT_EQ(m_Shots.m_Shots[2].m_nEntity, 0);

	TempEntsSystem().Decal(filter, 0.0f, Vector(100, 0, 32), Vector(0, 0, 32), 5, 0, 4);
	ASSERT_EQ(m_pTarget->m_Decals.size(), 1u);
	const C_DecalTarget::Decal &decal = m_pTarget->m_Decals[0];
	// The entity is handed the start and the decal's position as the ray, and the position once
	// more as the centre.
	EXPECT_EQ(decal.m_vecStart, Vector(0, 0, 32));
	EXPECT_EQ(decal.m_vecEnd, Vector(100, 0, 32));
	EXPECT_EQ(decal.m_vecCentre, Vector(100, 0, 32));
	EXPECT_EQ(decal.m_nDecal, 4);
	EXPECT_FALSE(decal.m_bDoTrace);
	EXPECT_EQ(decal.m_nMaxLOD, -1);

	TempEntsSystem().Decal(filter, 0.0f, Vector(100, 0, 32), Vector(0, 0, 32), 0, 3, 4);
	ASSERT_EQ(m_StaticProps.m_Decals.size(), 1u);
	// Hit box 0 on the world means no prop, so props are counted from 1: hit box 3 less one is
	// prop 2.
	EXPECT_EQ(m_StaticProps.m_Decals[0].m_nProp, 2) << "the world with hit box 3 is static prop 2";
	EXPECT_FALSE(m_StaticProps.m_Decals[0].m_bDoTrace);

	// No entity has been networked under index 44, so the lookup finds nothing and the target
	// keeps its single decal from before.
	TempEntsSystem().Decal(filter, 0.0f, Vector(100, 0, 32), Vector(0, 0, 32), 44, 0, 4);
	EXPECT_EQ(m_pTarget->m_Decals.size(), 1u) << "a missing entity takes no decal";
}

TEST_F(DecalKindsTest, ABSPDecalForAMissingEntitySaysSoAndPlacesNothing)
{
	const int nSavedLevel = GetDeveloperLevel();
	// The message is a developer one, so the level is raised for this test and restored at its
	// end.
	SetDeveloperLevel(1);
	// The message appears with the variable at 1 and at 0, so the missing entity is reported
	// before the setting could end the call.
	for (const int value : {1, 0})
	{
		SCOPED_TRACE(value);
		g_TestDecals.SetValue(value);
		testsupport::CSpewCapture spew;
		// Only the entity is set, as the other fields play no part once the lookup has failed.
		TEBSPDecalReceiver().m_nEntity = 42;
		TEBSPDecalReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "Decal: entity = 42"), 1);
		EXPECT_EQ(spew.Text().find('\n'), std::string::npos) << "no line end";
		EXPECT_TRUE(m_Shots.m_Shots.empty());
	}
	SetDeveloperLevel(nSavedLevel);
}

TEST_F(DecalKindsTest, AProjectedDecalDecalsWhatItsRayMeets)
{
	C_RecipientFilter filter;
	filter.AddLocalPlayer();
	// Pitch 0, yaw 90: along +y.
	const QAngle angles(0, 90, 0);
	// The trace names the entity but ran its whole length.
	m_Clip.m_TraceAnswer.m_pEntity = reinterpret_cast<decltype(m_Clip.m_TraceAnswer.m_pEntity)>(m_pTarget);
	TempEntsSystem().ProjectedDecal(filter, 0.0f, Vector(0, 0, 32), angles, 64.0f, 6);
	EXPECT_TRUE(m_pTarget->m_Decals.empty()) << "the ray met nothing within the distance";
	EXPECT_TRUE(m_StaticProps.m_Decals.empty());

	// Any fraction below the full length counts as a hit. The receiver now gets the same placement
	// that the local form was given above.
	m_Clip.m_TraceAnswer.m_flFraction = 0.5f;
	TEProjectedDecalReceiver().m_vecOrigin = Vector(0, 0, 32);
	TEProjectedDecalReceiver().m_angRotation = angles;
	TEProjectedDecalReceiver().m_flDistance = 64.0f;
	TEProjectedDecalReceiver().m_nIndex = 6;
	TEProjectedDecalReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
	ASSERT_EQ(m_pTarget->m_Decals.size(), 1u);
	const C_DecalTarget::Decal &decal = m_pTarget->m_Decals[0];
	EXPECT_EQ(decal.m_vecStart, Vector(0, 0, 32));
	EXPECT_NEAR(decal.m_vecEnd.x, 0.0f, 1e-4f);
	// The end is the start plus 64 along +y, so (0, 64, 32). It is the ray's full reach and not
	// the point halfway where the trace stopped, which would have y 32. The tolerance covers the
	// rounding of the sine and cosine of 90 degrees.
	EXPECT_NEAR(decal.m_vecEnd.y, 64.0f, 1e-4f);
	EXPECT_EQ(decal.m_vecCentre, decal.m_vecEnd);
	EXPECT_EQ(decal.m_nHitbox, 0);
	EXPECT_EQ(decal.m_nDecal, 6);

	// The answer still names the target entity, yet a hit box other than 0 sends the decal to a
	// static prop: 2 less one is prop 1, and the target's count stays at 1.
	m_Clip.m_TraceAnswer.m_nHitbox = 2;
	g_TestDecals.SetValue(0);
	TempEntsSystem().ProjectedDecal(filter, 0.0f, Vector(0, 0, 32), angles, 64.0f, 6);
	ASSERT_EQ(m_StaticProps.m_Decals.size(), 1u) << "r_decals does not stop it";
	EXPECT_EQ(m_StaticProps.m_Decals[0].m_nProp, 1);
	EXPECT_EQ(m_pTarget->m_Decals.size(), 1u);
}

class PlayerDecalTest : public DecalKindsTest
{
protected:
	// The materials and files are swapped after the base set-up and restored before its tear-down,
	// so the two layers of saved globals unwind in reverse.
	void SetUp() override
	{
		DecalKindsTest::SetUp();
		m_pSavedMaterials = g_pMaterialSystem;
		g_pMaterialSystem = &m_Materials;
		m_pSavedFiles = g_pFileSystem;
		g_pFileSystem = m_Files.Get();
		EnginePlayerInfo_t info;
		info.m_bHasCustomFile = true;
		// The logo's file name spells the checksum's bytes from lowest to highest, so 0x11223344
		// becomes "44332211" in every path below.
		info.m_nCustomFileCRC = 0x11223344;
		m_EngineClient.m_PlayerInfo[1] = info;
	}
	void TearDown() override
	{
		g_pFileSystem = m_pSavedFiles;
		g_pMaterialSystem = m_pSavedMaterials;
		DecalKindsTest::TearDown();
	}
	void WriteGameFile(const char *pszName)
	{
		const std::filesystem::path path = m_Files.GameDir() / pszName;
		// The temporary game folder starts without the subfolders, and opening a file for writing
		// does not create them.
		std::filesystem::create_directories(path.parent_path());
		// The stream is a temporary that closes at the end of the statement, so the file is
		// complete on disk before the code under test looks for it.
		std::ofstream(path) << "logo";
	}
	void SprayLocally()
	{
		C_RecipientFilter filter;
		filter.AddLocalPlayer();
		TempEntsSystem().PlayerDecal(filter, 0.0f, Vector(1, 2, 3), 1, 5);
	}

	CLogoMaterials m_Materials;
	testsupport::CTempGameFileSystem m_Files{"GAME"};

private:
	IQMaterialSystem *m_pSavedMaterials = nullptr;
	IQFileSystem *m_pSavedFiles = nullptr;
};

TEST_F(PlayerDecalTest, APlayersLogoOnDiskIsSprayedInWhite)
{
	WriteGameFile("materials/temp/44332211.qtf");
	SprayLocally();
	ASSERT_EQ(m_Shots.m_PlayerShots.size(), 1u);
	EXPECT_EQ(m_Shots.m_PlayerShots[0].m_nDecal, 1) << "the player";
	EXPECT_EQ(m_Shots.m_PlayerShots[0].m_nEntity, 5);
	EXPECT_EQ(m_Shots.m_PlayerShots[0].m_vecPosition, Vector(1, 2, 3));
	// The logo was already under materials, so the engine was not asked to copy anything.
	EXPECT_TRUE(m_EngineClient.m_FileCopies.empty());

	g_TestDecals.SetValue(0);
	// The receiver must have found the variable for its value 0 to count.
	PrecacheTempEnts();
	TEPlayerDecalReceiver().m_vecOrigin = Vector(1, 2, 3);
	TEPlayerDecalReceiver().m_nPlayer = 1;
	TEPlayerDecalReceiver().m_nEntity = 5;
	TEPlayerDecalReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_EQ(m_Shots.m_PlayerShots.size(), 1u) << "r_decals 0 keeps the message's spray off";
	// No new precache is needed this time, because the receiver holds the variable and not a copy
	// of its value; the unchanged message now sprays, bringing the count to 2.
	g_TestDecals.SetValue(1);
	TEPlayerDecalReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_EQ(m_Shots.m_PlayerShots.size(), 2u);
}

TEST_F(PlayerDecalTest, ALogoOnlyDownloadedIsCopiedIntoPlaceFirst)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bDownloaded;
		bool m_bRefuseCopy;
		size_t m_nSprays;
	};
	// The order matters, since files written by one case stay on disk for the next: the case with
	// neither file has to come first.
	const Case cases[] = {
		{"neither file", false, false, 0},
		{"downloaded, copy refused", true, true, 0},
		{"downloaded and copied", true, false, 1},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_Shots.m_PlayerShots.clear();
		m_EngineClient.m_FileCopies.clear();
		// A refused copy is still recorded as asked for, so the second case expects one copy and
		// no spray.
		m_EngineClient.m_bRefuseFileCopies = c.m_bRefuseCopy;
		if (c.m_bDownloaded)
			WriteGameFile("downloads/44332211.dat");
		SprayLocally();
		EXPECT_EQ(m_Shots.m_PlayerShots.size(), c.m_nSprays);
		const size_t nCopies = c.m_bDownloaded ? 1u : 0u;
		// An assertion and not an expectation, because the first element is read just below.
		ASSERT_EQ(m_EngineClient.m_FileCopies.size(), nCopies);
		if (nCopies)
		{
			EXPECT_EQ(m_EngineClient.m_FileCopies[0].first, "downloads/44332211.dat");
			EXPECT_EQ(m_EngineClient.m_FileCopies[0].second, "materials/temp/44332211.qtf");
		}
	}
}

TEST_F(PlayerDecalTest, APlayerWithoutALogoGetsNoDecal)
{
	WriteGameFile("materials/temp/44332211.qtf");
	// A file also exists for checksum 0, so a missing file cannot be what stops the spray; the
	// checksum itself has to be turned down.
	WriteGameFile("materials/temp/00000000.qtf");
	EnginePlayerInfo_t info;
	info.m_bHasCustomFile = false;
	info.m_nCustomFileCRC = 0;
	m_EngineClient.m_PlayerInfo[1] = info;
	SprayLocally();
	TEPlayerDecalReceiver().m_nPlayer = 1;
	TEPlayerDecalReceiver().m_nEntity = 5;
	TEPlayerDecalReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_TRUE(m_Shots.m_PlayerShots.empty());

	// Only the checksum changes while m_bHasCustomFile stays false, and the spray goes through.
	// The checksum therefore decides whether a player has a logo, not the flag.
	m_EngineClient.m_PlayerInfo[1].m_nCustomFileCRC = 0x11223344;
	SprayLocally();
	EXPECT_EQ(m_Shots.m_PlayerShots.size(), 1u) << "the same player with a logo";
	// Player 2 gets the same checksum, so the logo file is found. What is missing is a material
	// for that player: the material system knows only "decals/playerlogo01" and answers with the
	// error material.
	m_EngineClient.m_PlayerInfo[2] = m_EngineClient.m_PlayerInfo[1];
	C_RecipientFilter filter;
	filter.AddLocalPlayer();
	TempEntsSystem().PlayerDecal(filter, 0.0f, Vector(1, 2, 3), 2, 5);
	EXPECT_EQ(m_Shots.m_PlayerShots.size(), 1u) << "player 2 has no logo material";
}
} // namespace decalkindstest
