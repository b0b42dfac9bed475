// The entity flame over the simulated client: the ember trail that follows a
// burning entity, and the ten fires of the client's own that ride the
// hitboxes of a character (three hitboxes of different sizes, or one), move
// with its bones, die down at the flame's think and put the flame out.
#include "cl_dll/clienteffects/tempents/tempentsfixture.h"

#include "cl_dll/animation/bonesetupfixture.h"
#include "cl_dll/clienteffects/entities/c_entityflame.h"
#include "cl_dll/clienteffects/entities/c_firesmoke.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studiohitbox.h"
#include "interfaces/recvtable.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace entityflametest
{
using bonesetuptest::kModelA;
using bonesetuptest::kModelB;

// The fixture's sound scripts with one entry known by index, so that stopping
// it reaches the engine: "General.BurningFlesh", one wave on channel 4.
class CBurningSoundEmitter final : public testsupport::CQSoundEmitterStub
{
public:
	// Handle 0 is the one wave of the entry; GetWaveNameForHandle turns it into the sample name
	// the put-out test expects among the stopped sounds.
	CBurningSoundEmitter()
	{
		m_Entry.m_nChannel = 4;
		m_Entry.m_WaveHandles = {0};
	}
	bool Init(InterfaceFactory) override { return true; }
	void Shutdown() override {}
	unsigned int GetSoundScriptsChecksum() override { return 0; }
	int GetSoundIndex(const char *pszName) override { return std::strcmp(pszName, kBurning) == 0 ? 0 : -1; }
	bool IsValidIndex(int index) override { return index == 0; }
	const char *GetSoundName(int index) override { return index == 0 ? kBurning : nullptr; }
	const SoundScriptEntry_t *GetEntryForIndex(int index) override { return index == 0 ? &m_Entry : nullptr; }
	const char *GetWaveNameForHandle(int handle) override { return handle == 0 ? "General.BurningFlesh.wav" : nullptr; }
	// Parameter lookups go to the shared fake, so sounds other than the burning one can still be
	// played, such as the one heard when the flame goes out.
	bool GetParametersForSound(const char *pszName, SoundScriptParameters_t &params) override
	{
		return m_Scripts.GetParametersForSound(pszName, params);
	}
	int GetWaveCount(int) override { return 0; }
	const char *GetWaveName(int, int) override { return nullptr; }

private:
	static constexpr const char *kBurning = "General.BurningFlesh";
	SoundScriptEntry_t m_Entry;
	clientsimtest::CFakeSoundEmitter m_Scripts;
};

// Every entity of the client's list, networked or its own.
int EntityCount()
{
	// Tests compare differences of this count, because the list also holds entities they did not
	// make themselves, such as the local player.
	return ClientEntityList().BaseEntities().Count();
}

// Hitbox sizes of the character, in hitbox order.
const Vector kHitboxSizes[] = {Vector(2, 2, 2), Vector(20, 20, 20), Vector(10, 10, 10)};

// A test makes a victim, puts a flame on it with Flame, then drives it with Frame or ClientThink.
// Entities passed to Keep are released in TearDown; a test that releases one itself, or lets the
// client's list do it, takes it out of m_Entities first.
class EntityFlameTest : public tempentstest::TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		m_Globals.m_flRealTime = 100.0f;
		g_pModelInfo = &m_Models;
		CBoneAccess::SetBoneAccessAllowed(true, true);
		CBoneAccess::InvalidateBoneCaches();
		m_Models.SetImage(kModelA, Character("models/burning.mdl", std::size(kHitboxSizes)));
		m_Models.SetImage(kModelB, Character("models/charred.mdl", 1));
		MakeLocalPlayer();
		g_pSoundEmitter = &m_Sounds;
	}
	void TearDown() override
	{
		for (C_BaseEntity *pEntity : m_Entities)
			pEntity->Release();
		TempEntsTest::TearDown();
		CBoneAccess::SetBoneAccessAllowed(false, false);
	}

	// Two bones, a still sequence and hitboxes of the sizes above about the
	// bones' origins, alternating between the bones.
	static CStudioImage Character(const char *pszName, size_t nHitboxes)
	{
		CStudioImageBuilder builder(pszName);
		builder.AddBone("pelvis", -1, BONE_NEEDED_FOR_HITBOX);
		builder.AddBone("chest", 0, BONE_NEEDED_FOR_HITBOX);
		builder.AddSequence("idle", {builder.AddAnimation("still", 1)});
		const int set = builder.AddHitboxSet("default");
		// Even hitboxes sit on the pelvis and odd ones on the chest, which the bone-following test
		// relies on when it takes the index modulo 2. nHitboxes may not exceed the three sizes
		// listed.
		for (size_t i = 0; i < nHitboxes; ++i)
			builder.AddHitbox(set, static_cast<int>(i % 2), 0);
		CStudioImage image = builder.Build();
		// Raises the chest 30 above the pelvis, so that a fire placed on the wrong bone ends up
		// clearly elsewhere.
		const_cast<StudioBone_t &>(image.Header().Bone(1)).m_vecPosition = Vector(0, 0, 30);
		for (size_t i = 0; i < nHitboxes; ++i)
		{
			auto &hitbox = const_cast<StudioHitbox_t &>(image.Header().HitboxSet(set).Hitbox(static_cast<int>(i)));
			hitbox.m_vecMin = kHitboxSizes[i] * -0.5f;
			hitbox.m_vecMax = kHitboxSizes[i] * 0.5f;
		}
		return image;
	}
	template <class T> T *Keep(T *pEntity)
	{
		m_Entities.push_back(pEntity);
		return pEntity;
	}
	C_BaseAnimating *Burning(int index)
	{
		auto *pVictim = Keep(Networked<C_BaseAnimating>(index));
		pVictim->SetModelIndex(kModelA);
		pVictim->m_nSequence = 0;
		pVictim->SetLocalOrigin(Vector(100, 0, 0));
		pVictim->AddFlag(FL_BURNING);
		return pVictim;
	}
	// A flame on the victim as its first update makes it.
	C_EntityFlame *Flame(C_BaseEntity *pVictim, bool bUseHitboxes, float flSize = 10.0f)
	{
		// The index grows from 70 with the entities kept so far: with one victim kept, the flame
		// gets 71. Flames of one test thus share no index with each other or with the victims,
		// which use 2 and 5.
		auto *pFlame = Keep(Networked<C_EntityFlame>(70 + static_cast<int>(m_Entities.size())));
		pFlame->m_hEntAttached = pVictim;
		pFlame->m_bUseHitboxes = bUseHitboxes;
		pFlame->m_flSize = flSize;
		// The flame sets up its ember emitter or its fires from the fields above, so they must be
		// filled in before this call.
		pFlame->OnDataChanged(DATA_UPDATE_CREATED);
		return pFlame;
	}
	// One client frame: the clock moves on, the cached bones are dropped so that the victim's pose
	// is worked out anew, and the flame is simulated. ClientThink is not part of it; tests call
	// that themselves.
	void Frame(C_EntityFlame *pFlame, float flSeconds = 0.015f)
	{
		m_Globals.m_flFrameTime = flSeconds;
		m_Globals.m_flCurTime += flSeconds;
		CBoneAccess::InvalidateBoneCaches();
		pFlame->Simulate();
	}
	static std::vector<SimpleParticle *> EmbersOf(C_EntityFlame *pFlame)
	{
		Particle *particles[64];
		const int count = pFlame->m_pEmitter->GetBinding().GetParticleList(64, particles);
		std::vector<SimpleParticle *> embers;
		for (int i = 0; i < count; ++i)
			embers.push_back(static_cast<SimpleParticle *>(particles[i]));
		return embers;
	}
	static int HitboxFireCount(const C_EntityFlame *pFlame)
	{
		// A handle whose fire has been released resolves to null, so this counts live fires and
		// not slots once filled.
		const auto isAlive = [](const CHandle<C_FireSmoke> &hFire) { return hFire.Get() != nullptr; };
		return static_cast<int>(
			std::count_if(std::begin(pFlame->m_hHitboxFires), std::end(pFlame->m_hHitboxFires), isAlive));
	}

	bonesetuptest::CStudioModelInfo m_Models;
	CBurningSoundEmitter m_Sounds;
	std::vector<C_BaseEntity *> m_Entities;
};

TEST_F(EntityFlameTest, TheTableCarriesTheServersPropertiesInOrder)
{
	const char *names[] = {"baseclass", "m_flSize", "m_hEntAttached", "m_bUseHitboxes"};
	const RecvPropTable *pTable = C_EntityFlame::GetClientClassStatic()->m_pRecvTable;
	ASSERT_EQ(pTable->m_nProps, static_cast<int>(std::size(names)));
	for (int i = 0; i < pTable->m_nProps; ++i)
		EXPECT_STREQ(pTable->m_pProps[i].m_pName, names[i]) << i;
	EXPECT_STREQ(C_EntityFlame::GetClientClassStatic()->m_pNetworkName, "CEntityFlame");
}

// The spacing is half the size: a move of 40 at size 10 gives 40 / 5 = 8 embers, a move of 3 gives
// less than one and is raised to 1, and 1000 would give 200 and is cut to 8.
TEST_F(EntityFlameTest, EmbersAreLaidEveryHalfSizeAlongTheMoveFromOneToEight)
{
	struct Case_t
	{
		float m_flMove;
		float m_flSize;
		int m_nEmbers;
	};
	const Case_t cases[] = {
		{40.0f, 10.0f, 8},
		// Still: one ember where it was.
		{0.0f, 10.0f, 1},
		{3.0f, 10.0f, 1},
		{1000.0f, 10.0f, 8},
		{0.0f, 0.0f, 1},
	};
	auto *pVictim = Keep(Networked<C_BaseEntity>(5));
	for (const Case_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_flMove << " size " << c.m_flSize);
		C_EntityFlame *pFlame = Flame(pVictim, false, c.m_flSize);
		ASSERT_TRUE(pFlame->m_pEmitter);
		const Vector start = pFlame->m_vecLastOrigin;
		pFlame->SetLocalOrigin(start + Vector(0.0f, c.m_flMove, 0.0f));
		Frame(pFlame);
		const auto embers = EmbersOf(pFlame);
		ASSERT_EQ(static_cast<int>(embers.size()), c.m_nEmbers);
		std::vector<float> along;
		for (const SimpleParticle *pEmber : embers)
		{
			EXPECT_FLOAT_EQ(pEmber->m_vecPos.x, start.x);
			EXPECT_FLOAT_EQ(pEmber->m_vecPos.z, start.z);
			along.push_back(pEmber->m_vecPos.y - start.y);
		}
		// The emitter's list need not be in the order the embers were laid.
		std::sort(along.begin(), along.end());
		// Once the count is settled the embers share the whole move evenly, the last one at the
		// new origin: 40 with 8 embers puts them at 5, 10 and so on to 40, while 1000 sets them
		// 125 apart.
		const float flStep = c.m_flMove / static_cast<float>(c.m_nEmbers);
		for (int k = 0; k < c.m_nEmbers; ++k)
			EXPECT_NEAR(along[k], flStep * static_cast<float>(k + 1), 1e-3f) << k;
		EXPECT_EQ(pFlame->m_vecLastOrigin, pFlame->GetAbsOrigin());
	}
}

TEST_F(EntityFlameTest, AnEmberIsAShortLivedFlameletGrowingToTwiceItsSize)
{
	C_EntityFlame *pFlame = Flame(Keep(Networked<C_BaseEntity>(5)), false, 10.0f);
	EXPECT_FLOAT_EQ(pFlame->m_flSpawnInterval, 1.0f / 60.0f);
	pFlame->SetLocalOrigin(Vector(0.0f, 40.0f, 0.0f));
	Frame(pFlame);
	for (const SimpleParticle *pEmber : EmbersOf(pFlame))
	{
		EXPECT_FLOAT_EQ(pEmber->m_flDieTime, 0.4f);
		EXPECT_GE(pEmber->m_ucStartSize, 2);
		EXPECT_LE(pEmber->m_ucStartSize, 5);
		EXPECT_EQ(pEmber->m_ucEndSize, pEmber->m_ucStartSize * 2);
		EXPECT_EQ(pEmber->m_ucStartAlpha, 255);
		EXPECT_EQ(pEmber->m_ucEndAlpha, 0);
		EXPECT_GE(pEmber->m_vecVelocity.z, 32.0f);
		EXPECT_LE(pEmber->m_vecVelocity.z, 64.0f);
		EXPECT_NE(std::find(std::begin(pFlame->m_pFlameMaterials), std::end(pFlame->m_pFlameMaterials),
							pEmber->m_pMaterial),
				  std::end(pFlame->m_pFlameMaterials));
	}
}

// At size 10 a move of 39 is 7.8 spacings and gives 7. A move of 5 over size 0 is infinite and
// gives 8, 0 over 0 is not a number and gives 1, and a negative size gives a negative count,
// raised to 1. The limits have to act before the conversion to int, which C++ leaves undefined for
// values that do not fit.
TEST_F(EntityFlameTest, TheEmberCountHoldsForSizesAndMovesThatAreNoNumbers)
{
	const float flNaN = std::numeric_limits<float>::quiet_NaN();
	const float flInf = std::numeric_limits<float>::infinity();
	struct Case_t
	{
		float m_flDistance;
		float m_flSize;
		int m_nEmbers;
	};
	const Case_t cases[] = {{40.0f, 10.0f, 8}, {39.0f, 10.0f, 7}, {0.0f, 0.0f, 1}, {5.0f, 0.0f, 8},
							{flNaN, 10.0f, 1}, {5.0f, flNaN, 1}, {flInf, 10.0f, 8}, {5.0f, -10.0f, 1}};
	for (const Case_t &c : cases)
		EXPECT_EQ(EntityFlameEmberCount(c.m_flDistance, c.m_flSize), c.m_nEmbers)
			<< c.m_flDistance << " " << c.m_flSize;
}

TEST_F(EntityFlameTest, AFlameOnNothingMakesNothing)
{
	// Both kinds are tried: with no victim neither an emitter nor fires may be made, and a
	// simulated frame must cope with having neither.
	for (const bool bUseHitboxes : {false, true})
	{
		C_EntityFlame *pFlame = Flame(nullptr, bUseHitboxes);
		EXPECT_FALSE(pFlame->m_pEmitter);
		EXPECT_FALSE(pFlame->m_bHitboxFires);
		Frame(pFlame);
	}
}

TEST_F(EntityFlameTest, TenFiresRideTheHitboxesTheLargestFirst)
{
	const int nBefore = EntityCount();
	C_BaseAnimating *pVictim = Burning(2);
	C_EntityFlame *pFlame = Flame(pVictim, true);
	ASSERT_TRUE(pFlame->m_bHitboxFires);
	EXPECT_FALSE(pFlame->m_pEmitter);
	ASSERT_EQ(HitboxFireCount(pFlame), C_EntityFlame::NUM_HITBOX_FIRES);
	// The victim, the flame and ten fires of the client's own.
	EXPECT_EQ(EntityCount(), nBefore + 2 + C_EntityFlame::NUM_HITBOX_FIRES);
	// Largest first; the fires after the hitboxes run out, and the last five, take any.
	const int largestFirst[] = {1, 2, 0};
	// The volumes are 8, 8000 and 1000, hence the order 1, 2, 0. Later fires may take any hitbox,
	// so for them only the range of the index is checked.
	for (int k = 0; k < 3; ++k)
		EXPECT_EQ(pFlame->m_nHitboxFireHitboxes[k], largestFirst[k]) << k;
	for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
	{
		SCOPED_TRACE(k);
		const int nHitbox = pFlame->m_nHitboxFireHitboxes[k];
		ASSERT_GE(nHitbox, 0);
		ASSERT_LT(nHitbox, 3);
		const C_FireSmoke *pFire = pFlame->m_hHitboxFires[k].Get();
		const Vector size = kHitboxSizes[nHitbox];
		// The volume is clamped before scaling: hitbox 1 has 8000, cut to 4000, for a target of
		// 0.48; hitboxes 0 and 2, with 8 and 1000, both come to 1000 and a target of 0.12.
		const float flVolume = std::clamp(size.x * size.y * size.z, 1000.0f, 4000.0f);
		EXPECT_FLOAT_EQ(pFire->m_flScaleTarget, flVolume * 0.00012f);
		EXPECT_FLOAT_EQ(pFire->m_flScaleShown, 0.1f);
		EXPECT_FLOAT_EQ(pFire->m_flScaleStart, 0.0f);
		EXPECT_FLOAT_EQ(pFire->m_flScaleEndTime - pFire->m_flScaleStartTime, 2.0f);
		EXPECT_FLOAT_EQ(pFire->m_flFlameSpread, 20.0f);
		EXPECT_EQ(pFire->m_nFlags, C_FireSmoke::FLAG_ACTIVE);
		EXPECT_EQ(pFire->GetOwnerEntity(), pVictim);
		EXPECT_EQ(pFire->GetEffects() & 0x50, 0x50);
		const Vector &offset = pFlame->m_vecHitboxFireOffsets[k];
		EXPECT_LE(std::fabs(offset.x), size.x * 0.5f);
		EXPECT_LE(std::fabs(offset.z), size.z * 0.5f);
	}
}

TEST_F(EntityFlameTest, TheFiresFollowTheBonesAndAreMadeAgainForANewModel)
{
	C_BaseAnimating *pVictim = Burning(2);
	C_EntityFlame *pFlame = Flame(pVictim, true);
	Frame(pFlame);
	const Matrix3x4 *bones[MAX_POSED_BONES] = {};
	ASSERT_TRUE(pVictim->GetHitboxBoneTransforms(bones));
	for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
	{
		const int nBone = pFlame->m_nHitboxFireHitboxes[k] % 2;
		Vector expected;
		TransformPoint(pFlame->m_vecHitboxFireOffsets[k], *bones[nBone], expected);
		const Vector placed = pFlame->m_hHitboxFires[k]->GetLocalOrigin();
		EXPECT_NEAR(placed.DistTo(expected), 0.0f, 1e-3f) << k;
	}

	// Taken with the first ten fires alive: if the model change left any of them behind, the count
	// after it would be higher.
	const int nEntities = EntityCount();
	pVictim->SetModelIndex(kModelB);
	// The flame notices the new model while simulating and replaces its fires, since their hitbox
	// numbers belong to the old one; with a single hitbox, all ten land on index 0.
	Frame(pFlame);
	ASSERT_EQ(HitboxFireCount(pFlame), C_EntityFlame::NUM_HITBOX_FIRES);
	for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
		EXPECT_EQ(pFlame->m_nHitboxFireHitboxes[k], 0) << k;
	EXPECT_EQ(EntityCount(), nEntities) << "the old fires went";
}

TEST_F(EntityFlameTest, TheThinkLetsTheFiresDieDownOverTwoSecondsThenPutsTheFlameOut)
{
	C_BaseAnimating *pVictim = Burning(2);
	C_EntityFlame *pFlame = Flame(pVictim, true);
	const int nEntities = EntityCount();
	// The first think only starts the dying down, giving each fire a tiny target to reach two
	// seconds from now. Later thinks wait for that end.
	pFlame->ClientThink();
	for (const CHandle<C_FireSmoke> &hFire : pFlame->m_hHitboxFires)
	{
		const C_FireSmoke *pFire = hFire.Get();
		ASSERT_NE(pFire, nullptr);
		EXPECT_TRUE(pFire->IsFading());
		EXPECT_FLOAT_EQ(pFire->m_flScaleTarget, 0.00001f);
		EXPECT_FLOAT_EQ(pFire->m_flScaleEndTime, m_Globals.m_flCurTime + 2.0f);
	}
	m_Globals.m_flCurTime += 1.0f;
	pFlame->ClientThink();
	EXPECT_NE(pVictim->GetFlags() & FL_BURNING, 0) << "still dying down";
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());

	m_Globals.m_flCurTime += 1.0f;
	pFlame->ClientThink();
	EXPECT_EQ(pVictim->GetFlags() & FL_BURNING, 0);
	// The stop reaches the engine because CBurningSoundEmitter knows the sound by index; the
	// put-out sound is then started on the same entity, the victim.
	ASSERT_EQ(m_EngineSound.m_Stopped.size(), 1u);
	EXPECT_EQ(m_EngineSound.m_Stopped[0].m_nEntity, 2);
	EXPECT_EQ(m_EngineSound.m_Stopped[0].m_Sample, "General.BurningFlesh.wav");
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 1u);
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_Sample, "General.StopBurning.wav");
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_nEntity, 2);
	// The server's flame stays until the server removes it; its fires are gone.
	EXPECT_EQ(HitboxFireCount(pFlame), 0);
	EXPECT_EQ(EntityCount(), nEntities - C_EntityFlame::NUM_HITBOX_FIRES);
}

TEST_F(EntityFlameTest, AFlameOfTheClientsOwnReleasesItselfWhenItGoesOut)
{
	C_BaseAnimating *pVictim = Burning(2);
	// Not passed to Keep, because it releases itself and TearDown would release it a second time.
	// It takes a client-only slot in place of a server index, so no server update will remove it.
	auto *pFlame = new C_EntityFlame;
	ASSERT_TRUE(pFlame->AddToClientOnlySlots());
	pFlame->m_hEntAttached = pVictim;
	pFlame->m_bUseHitboxes = true;
	pFlame->OnDataChanged(DATA_UPDATE_CREATED);
	const int nEntities = EntityCount();
	pFlame->ClientThink();
	m_Globals.m_flCurTime += 2.0f;
	pFlame->ClientThink();
	EXPECT_EQ(EntityCount(), nEntities - 1 - C_EntityFlame::NUM_HITBOX_FIRES);
	EXPECT_EQ(pVictim->GetFlags() & FL_BURNING, 0);
}

TEST_F(EntityFlameTest, TheLevelsEndMayReleaseTheFiresBeforeTheFlame)
{
	C_EntityFlame *pFlame = Flame(Burning(2), true);
	// Stands for a teardown that reaches a fire before its flame: the flame must then go without
	// releasing that fire again.
	pFlame->m_hHitboxFires[0]->Release();
	EXPECT_EQ(HitboxFireCount(pFlame), C_EntityFlame::NUM_HITBOX_FIRES - 1);
	// The client's list releases them all next, so TearDown must have none left to release.
	m_Entities.clear();
	ClientEntityList().Release();
	EXPECT_EQ(EntityCount(), 0);
}

TEST_F(EntityFlameTest, ReleasingTheFlameReleasesItsFires)
{
	C_EntityFlame *pFlame = Flame(Burning(2), true);
	const int nEntities = EntityCount();
	// Taken out first, or TearDown would release the flame again; the victim stays for TearDown.
	m_Entities.erase(std::find(m_Entities.begin(), m_Entities.end(), pFlame));
	pFlame->Release();
	EXPECT_EQ(EntityCount(), nEntities - 1 - C_EntityFlame::NUM_HITBOX_FIRES);
}
} // namespace entityflametest
