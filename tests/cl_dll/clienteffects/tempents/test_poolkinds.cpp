// The temporary-entity kinds the local pool plays: each receiver and each
// local form makes its one pool call with the values converted as they should
// be (the blood sprite 4 units along its direction, the sprite spray's speed
// a fifth and its noise a percentage, the glow's brightness as an alpha), a
// fizz of an entity the client lacks plays nothing, and a glow sprite from the
// pool bounces softly.
#include "localtempentsfixture.h"
#include "recordingtempents.h"

#include "cl_dll/clienteffects/tempents/c_tepoolkinds.h"
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientworld/commonsprites.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace localtempentstest;
using recordingtempents::CRecordingTempEnts;
using recordingtempents::TempEntCall_t;

// Table-driven checks pair a closure that plays one kind with the single pool call it should
// produce, given as a kind name, an origin and a flat list of numbers. ExpectCalls runs the rows
// in order, giving each its own recording pool, so a row sees only its own call. The receivers are
// shared objects that keep their fields between rows, which one row relies on. The last test uses
// the fixture's own pool instead and inspects the entities made there.
struct PoolCallCase
{
	const char *m_pszWhat;
	std::function<void()> m_Play;
	const char *m_pszKind;
	Vector m_vecOrigin;
	std::vector<double> m_Numbers;
};

class PoolKindsTest : public tempentstest::TempEntsTest
{
protected:
	// The base fixture comes up first; the two blood sprite indices are saved because they are
	// globals that one test overwrites.
	void SetUp() override
	{
		TempEntsTest::SetUp();
		m_pPlayer = MakeLocalPlayer();
		m_nSavedSpray = g_sModelIndexBloodSpray;
		m_nSavedDrop = g_sModelIndexBloodDrop;
	}
	// The globals are put back before the base fixture goes down, so indices 14 and 15 don't leak
	// into later tests.
	void TearDown() override
	{
		g_sModelIndexBloodSpray = m_nSavedSpray;
		g_sModelIndexBloodDrop = m_nSavedDrop;
		TempEntsTest::TearDown();
	}
	// An ASSERT in here returns from this helper only, so a failed row skips the rows after it,
	// and the trace names the row that failed.
	void ExpectCalls(const PoolCallCase *pCases, size_t nCases)
	{
		for (size_t i = 0; i < nCases; ++i)
		{
			const PoolCallCase &c = pCases[i];
			SCOPED_TRACE(c.m_pszWhat);
			// The recorder has to exist before the closure runs, as it collects the calls made
			// while it is in scope.
			CRecordingTempEnts pool;
			c.m_Play();
			ASSERT_EQ(pool.m_Calls.size(), 1u);
			const TempEntCall_t &call = pool.m_Calls[0];
			EXPECT_EQ(call.m_Kind, c.m_pszKind);
			EXPECT_EQ(call.m_vecOrigin, c.m_vecOrigin);
			// The lengths must agree before the loop indexes both lists.
			ASSERT_EQ(call.m_Numbers.size(), c.m_Numbers.size());
			// The tolerance absorbs float to double rounding, while a NaN still fails, since no
			// comparison with it holds.
			for (size_t n = 0; n < c.m_Numbers.size(); ++n)
				EXPECT_NEAR(call.m_Numbers[n], c.m_Numbers[n], 1e-6) << "number " << n;
		}
	}

	C_BasePlayer *m_pPlayer = nullptr;
	int m_nSavedSpray = 0;
	int m_nSavedDrop = 0;
};

TEST_F(PoolKindsTest, EachReceiverMakesItsPoolCallWithTheValuesConverted)
{
	const Vector origin(0, 0, 0);
	const Vector up(0, 0, 1);
	// Row order matters: the second sprite spray row sets only two fields and takes the rest from
	// the row before it.
	const PoolCallCase cases[] = {
		{"blood sprite",
		 [&] {
			 // With the origin at zero and a unit direction up, 4 units along it gives (0, 0, 4).
			 C_TEBloodSprite &te = TEBloodSpriteReceiver();
			 te.m_vecOrigin = origin;
			 te.m_vecDirection = up;
			 te.r = 10;
			 te.g = 20;
			 te.b = 30;
			 te.a = 40;
			 te.m_nSprayModel = 5;
			 te.m_nDropModel = 6;
			 te.m_nSize = 7;
			 te.PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 "BloodSprite", Vector(0, 0, 4), {10, 20, 30, 40, 5, 6, 7}},
		{"break model",
		 [&] {
			 C_TEBreakModel &te = TEBreakModelReceiver();
			 te.m_vecOrigin = Vector(1, 2, 3);
			 te.m_angRotation = QAngle(10, 20, 30);
			 te.m_vecSize = Vector(4, 5, 6);
			 te.m_vecVelocity = Vector(7, 8, 9);
			 te.m_nModelIndex = 11;
			 te.m_nRandomization = 12;
			 te.m_nCount = 13;
			 te.m_fTime = 14.5f;
			 // Only the low byte of the flags goes through: 0x1FF becomes 0xFF.
			 te.m_nFlags = 0x1FF;
			 te.PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 "BreakModel", Vector(1, 2, 3), {10, 20, 30, 7, 8, 9, 12, 14.5, 13, 11, 0xFF}},
		{"physics prop",
		 [&] {
			 C_TEPhysicsProp &te = TEPhysicsPropReceiver();
			 te.m_vecOrigin = Vector(1, 2, 3);
			 te.m_nModelIndex = 4;
			 // The receiver hands its flags on unchanged, so 2 stays 2; the local form below turns
			 // the same 2 into 1.
			 te.m_nFlags = 2;
			 te.PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 "PhysicsProp", Vector(1, 2, 3), {4, 2}},
		{"kill player attachments",
		 [&] {
			 TEKillPlayerAttachmentsReceiver().m_nPlayer = 3;
			 TEKillPlayerAttachmentsReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 "KillAttachedTents", origin, {3}},
		{"glow sprite",
		 [&] {
			 C_TEGlowSprite &te = TEGlowSpriteReceiver();
			 te.m_vecOrigin = Vector(1, 2, 3);
			 te.m_nModelIndex = 4;
			 te.m_fScale = 0.5f;
			 te.m_fLife = 2.0f;
			 // Brightness is divided by 255, so 255 gives an alpha of 1.0. The life follows it in
			 // the numbers.
			 te.m_nBrightness = 255;
			 te.PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 "TempSprite", Vector(1, 2, 3), {0.5, 4, 5, 0, 1.0, 2.0, 0x10100}},
		{"sprite",
		 [&] {
			 C_TESprite &te = TESpriteReceiver();
			 te.m_vecOrigin = Vector(1, 2, 3);
			 te.m_nModelIndex = 4;
			 te.m_fScale = 0.5f;
			 // 51 / 255 is an alpha of 0.2. Unlike the glow, a plain sprite passes a life of 0 and
			 // lacks the 0x10000 flag bit.
			 te.m_nBrightness = 51;
			 te.PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 "TempSprite", Vector(1, 2, 3), {0.5, 4, 5, 0, 51.0f / 255.0f, 0, 0x100}},
		{"sprite spray",
		 [&] {
			 C_TESpriteSpray &te = TESpriteSprayReceiver();
			 te.m_vecOrigin = Vector(1, 2, 3);
			 te.m_vecDirection = up;
			 te.m_nModelIndex = 4;
			 te.m_fNoise = 0.5f;
			 te.m_nCount = 6;
			 // The fifth is cut to a whole number: 12 / 5 is 2.4 and becomes 2. Noise of 0.5
			 // becomes 50.
			 te.m_nSpeed = 12;
			 te.PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 "SpriteSpray", Vector(1, 2, 3), {4, 6, 2, 50}},
		{"sprite spray of no number",
		 [&] {
			 // Origin, model 4 and count 6 are left over from the previous row. NaN noise must
			 // come out as 0, and -14 / 5 is -2.8, which truncates toward zero to -2 where a floor
			 // would give -3.
			 C_TESpriteSpray &te = TESpriteSprayReceiver();
			 te.m_fNoise = std::numeric_limits<float>::quiet_NaN();
			 te.m_nSpeed = -14;
			 te.PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 "SpriteSpray", Vector(1, 2, 3), {4, 6, -2, 0}},
		{"bubbles",
		 [&] {
			 C_TEBubbles &te = TEBubblesReceiver();
			 // The box's lower corner is what the pool call reports as its origin.
			 te.m_vecMins = Vector(1, 2, 3);
			 te.m_vecMaxs = Vector(4, 5, 6);
			 te.m_nModelIndex = 7;
			 te.m_fHeight = 8.0f;
			 te.m_nCount = 9;
			 te.m_fSpeed = 10.0f;
			 te.PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 "Bubbles", Vector(1, 2, 3), {8, 7, 9, 10}},
		{"bubble trail",
		 [&] {
			 C_TEBubbleTrail &te = TEBubbleTrailReceiver();
			 te.m_vecMins = Vector(1, 2, 3);
			 te.m_vecMaxs = Vector(4, 5, 6);
			 te.m_nModelIndex = 7;
			 // The water level takes the place that the height has in the bubbles row.
			 te.m_flWaterZ = 8.0f;
			 te.m_nCount = 9;
			 te.m_fSpeed = 10.0f;
			 te.PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 "BubbleTrail", Vector(1, 2, 3), {8, 7, 9, 10}},
		{"fizz",
		 [&] {
			 C_TEFizz &te = TEFizzReceiver();
			 // The message names its entity by index, so a real one is needed here; the local
			 // player serves.
			 te.m_nEntity = m_pPlayer->entindex();
			 te.m_nModelIndex = 4;
			 te.m_nDensity = 5;
			 te.m_nCurrent = 6;
			 te.PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 "FizzEffect", origin, {4, 5, 6}},
	};
	ExpectCalls(cases, std::size(cases));
}

TEST_F(PoolKindsTest, AFizzOfAnEntityTheClientLacksPlaysNothing)
{
	// An index with no entity behind it, a negative one and one of 1048576 must all be turned away
	// before the pool is reached.
	for (const int nEntity : {77, -1, 1 << 20})
	{
		CRecordingTempEnts pool;
		C_TEFizz &te = TEFizzReceiver();
		te.m_nEntity = nEntity;
		te.m_nModelIndex = 4;
		te.PostDataUpdate(DATA_UPDATE_CREATED);
		EXPECT_TRUE(pool.m_Calls.empty()) << nEntity;
		CLocalPlayerFilter filter;
		// The local form takes a pointer instead of an index, so null is its way of having no
		// entity.
		TempEntsSystem().Fizz(filter, 0.0f, nullptr, 4, 5, 6);
		EXPECT_TRUE(pool.m_Calls.empty()) << "a null entity";
	}
}

TEST_F(PoolKindsTest, TheLocalFormsMakeTheSameCallsWithTheirOwnDifferences)
{
	// The local blood sprite takes no model arguments and reads these globals; distinct values
	// show that spray comes before drop.
	g_sModelIndexBloodSpray = 14;
	g_sModelIndexBloodDrop = 15;
	const Vector up(0, 0, 1);
	CLocalPlayerFilter filter;
	ITempEntsSystem &te = TempEntsSystem();
	// Argument order differs from the recorded order: the glow sprite takes life 2.0 before size
	// 0.5, and the spray takes speed 12 and noise before its count of 6.
	const PoolCallCase cases[] = {
		{"blood sprite with the common sprites",
		 [&] { te.BloodSprite(filter, 0.0f, Vector(0, 0, 0), up, 1, 2, 3, 4, 5); }, "BloodSprite", Vector(0, 0, 4),
		 {1, 2, 3, 4, 14, 15, 5}},
		{"a physics prop's flags of 2 break it",
		 [&] { te.PhysicsProp(filter, 0.0f, 4, Vector(1, 2, 3), QAngle(0, 0, 0), up, 2); }, "PhysicsProp",
		 Vector(1, 2, 3), {4, 1}},
		{"a physics prop's flags of 0 stay",
		 [&] { te.PhysicsProp(filter, 0.0f, 4, Vector(1, 2, 3), QAngle(0, 0, 0), up, 0); }, "PhysicsProp",
		 Vector(1, 2, 3), {4, 0}},
		{"glow sprite: position, model, life, size, brightness",
		 [&] { te.GlowSprite(filter, 0.0f, Vector(1, 2, 3), 4, 2.0f, 0.5f, 255); }, "TempSprite", Vector(1, 2, 3),
		 {0.5, 4, 5, 0, 1.0, 2.0, 0x10100}},
		{"sprite", [&] { te.Sprite(filter, 0.0f, Vector(1, 2, 3), 4, 0.5f, 255); }, "TempSprite", Vector(1, 2, 3),
		 {0.5, 4, 5, 0, 1.0, 0, 0x100}},
		{"sprite spray", [&] { te.SpriteSpray(filter, 0.0f, Vector(1, 2, 3), up, 4, 12, 0.5f, 6); }, "SpriteSpray",
		 Vector(1, 2, 3), {4, 6, 2, 50}},
		{"fizz", [&] { te.Fizz(filter, 0.0f, m_pPlayer, 4, 5, 6); }, "FizzEffect", Vector(0, 0, 0), {4, 5, 6}},
		{"kill player attachments", [&] { te.KillPlayerAttachments(filter, 0.0f, 2); }, "KillAttachedTents",
		 Vector(0, 0, 0), {2}},
	};
	ExpectCalls(cases, std::size(cases));
}

class PoolKindsDrawnTest : public LocalTempEntsTest
{
};

TEST_F(PoolKindsDrawnTest, AGlowSpriteFromThePoolIsFullyOpaqueAtBrightness255AndBouncesSoftly)
{
	PlayGlowSprite(Vector(1, 2, 3), baseentitytest::kSpriteModel, 0.5f, 2.0f, 255);
	// Stops here if nothing was made, as the next line takes the first element.
	ASSERT_EQ(m_Pool.ActiveCount(), 1);
	C_LocalTempEntity *pGlow = Active()[0];
	// The alpha of 1.0 ends up as 255 both in the render amount and in the colour's alpha.
	EXPECT_EQ(pGlow->m_nRenderAmount, 255);
	EXPECT_EQ(pGlow->m_clrRender.a(), 255);
	EXPECT_EQ(pGlow->m_nRenderMode, 5);
	EXPECT_FLOAT_EQ(pGlow->m_flBounceFactor, 0.2f);
	EXPECT_FLOAT_EQ(pGlow->m_flDieTime, m_Globals.m_flCurTime + 2.0f);
	// One call adds one entity, even with a drop model of 0, and it is listed after the glow.
	PlayBloodSprite(Vector(0, 0, 0), Vector(0, 0, 1), 255, 0, 0, 255, baseentitytest::kStudioModel, 0, 10);
	ASSERT_EQ(m_Pool.ActiveCount(), 2);
	EXPECT_EQ(Active()[1]->GetLocalOrigin(), Vector(0, 0, 4));
}
} // namespace
