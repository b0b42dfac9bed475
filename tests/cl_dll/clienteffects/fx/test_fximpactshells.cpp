// The casing effects: "ShellEject", "RifleShellEject" and "ShotgunShellEject"
// ask the pool for a pistol, rifle or shotgun casing at the record's origin,
// thrown with its angles and the shooter's; nothing when the shooter is gone.
#include "impactsfixture.h"

#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "game_shared/effectdata.h"

#include <vector>

namespace impactshellstest
{
// A pool that keeps the casings asked of it and makes nothing.
class CShellRecorder final : public ITempEnts
{
public:
	// Holds copies, so a test can read the values after the effect's own variables are gone.
	struct Shell
	{
		Vector m_vecOrigin;
		QAngle m_angGun;
		QAngle m_angShell;
		int m_nType;
	};
	// The empty methods from here on fill out the interface so that the class can be created; a
	// call to one of them leaves no trace in the record.
	void Init() override {}
	void Shutdown() override {}
	void LevelInit() override {}
	void LevelShutdown() override {}
	void Update() override {}
	void Clear() override {}
	void BloodSprite(const Vector &, int, int, int, int, int, int, float) override {}
	void RicochetSprite(const Vector &, const modeldata_t *, float, float) override {}
	void MuzzleFlashAtOrigin(const Vector &, const QAngle &, int, int, bool) override {}
	void MuzzleFlash(int, int, int, bool) override {}
	// The one method that records. It keeps both sets of angles apart, so a test can tell the
	// gun's from the shooter's.
	C_LocalTempEntity *EjectBrass(const Vector &origin, const QAngle &gunAngles, const QAngle &shellAngles,
								  int nType) override
	{
		m_Shells.push_back({origin, gunAngles, shellAngles, nType});
		// No casing is made, so the effects under test have to cope with a null result.
		return nullptr;
	}
	C_LocalTempEntity *SpawnTempModel(const modeldata_t *, const Vector &, const QAngle &, const Vector &, float,
									  int) override
	{
		return nullptr;
	}
	void BreakModel(const Vector &, const QAngle &, const Vector &, const Vector &, float, float, int, int,
					unsigned char) override
	{
	}
	void Bubbles(const Vector &, const Vector &, float, int, int, float) override {}
	void BubbleTrail(const Vector &, const Vector &, float, int, int, float) override {}
	void SpriteExplode(C_LocalTempEntity *, float, int) override {}
	void FizzEffect(const C_BaseEntity *, int, int, int) override {}
	C_LocalTempEntity *DefaultSprite(const Vector &, int, float) override { return nullptr; }
	void SpriteSmoke(C_LocalTempEntity *, float) override {}
	C_LocalTempEntity *TempSprite(const Vector &, const Vector &, float, int, int, int, float, float, int,
								  const Vector &) override
	{
		return nullptr;
	}
	void AttachTentToPlayer(int, int, float, float) override {}
	void KillAttachedTents(int) override {}
	void SpriteSpray(const Vector &, const Vector &, int, int, int, int) override {}
	void SpriteTrail(const Vector &, const Vector &, int, int, float, float, float, int, float) override {}
	void RocketFlare(const Vector &) override {}
	void IgnoredSlotA(const Vector &, const QAngle &, int, float) override {}
	void IgnoredSlotB(const Vector &, const QAngle &, int, float, int) override {}
	void PlayBounceSound(C_LocalTempEntity *, float) override {}
	void PhysicsProp(int, const Vector &, const QAngle &, const Vector &, int) override {}

	// In the order asked for. Nothing here empties it, so a test must clear it between cases.
	std::vector<Shell> m_Shells;
};

// Swaps the global pool for the recorder while a test runs, so the casing effects reach it by
// their normal route.
class FxImpactShellsTest : public impactstest::ImpactsTest
{
protected:
	void SetUp() override
	{
		ImpactsTest::SetUp();
		// The old pointer is saved after the base's set-up and before the swap; the other way
		// round, TearDown would put the recorder back.
		m_pSavedPool = g_pTempEnts;
		g_pTempEnts = &m_Pool;
	}
	void TearDown() override
	{
		// The recorder is a member and dies with the fixture, so the global must stop pointing at
		// it first. Doing it before the base's TearDown also gives the base the pool it started
		// with.
		g_pTempEnts = m_pSavedPool;
		ImpactsTest::TearDown();
	}

	CShellRecorder m_Pool;

private:
	ITempEnts *m_pSavedPool = nullptr;
};

TEST_F(FxImpactShellsTest, EachShellEffectThrowsItsCasingFromTheShooter)
{
	// Index 3 is what the record names below as the shooter.
	C_BaseEntity *pShooter = Box(3, Vector(0, 0, 0));
	// These angles differ from the record's (10, 20, 30), so mixing up the two arguments of
	// EjectBrass would show.
	pShooter->SetLocalAngles(QAngle(0, 45, 0));
	struct Case
	{
		const char *m_pszEffect;
		int m_nType;
	};
	// The types must match the effects' names one to one: 0 for the pistol, 1 for the rifle and 2
	// for the shotgun.
	const Case cases[] = {{"ShellEject", 0}, {"RifleShellEject", 1}, {"ShotgunShellEject", 2}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszEffect);
		// The recorder is shared by the cases, and the check for exactly one casing needs it
		// empty.
		m_Pool.m_Shells.clear();
		CEffectData data;
		data.m_vOrigin = Vector(1, 2, 3);
		data.m_vAngles = QAngle(10, 20, 30);
		data.m_nEntIndex = 3;
		DispatchEffectByName(c.m_pszEffect, data);
		ASSERT_EQ(m_Pool.m_Shells.size(), 1u);
		const CShellRecorder::Shell &shell = m_Pool.m_Shells[0];
		EXPECT_EQ(shell.m_vecOrigin, data.m_vOrigin);
		EXPECT_EQ(shell.m_angGun, data.m_vAngles);
		EXPECT_EQ(shell.m_angShell, QAngle(0, 45, 0)) << "the shooter's own angles";
		EXPECT_EQ(shell.m_nType, c.m_nType);

		// No entity has index 30. The count must stay at the one casing from the first dispatch,
		// which shows that the second added nothing.
		data.m_nEntIndex = 30;
		DispatchEffectByName(c.m_pszEffect, data);
		EXPECT_EQ(m_Pool.m_Shells.size(), 1u) << "no casing without its shooter";
	}
}
} // namespace impactshellstest
