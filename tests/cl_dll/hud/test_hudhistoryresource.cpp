// The HUD's pick-up history: a stack of entries from the bottom of its panel
// that starts again at the bottom when full, refusals of ammunition that last
// half the time and give their place to a later pick-up, entries opaque until
// their last 3.2 s, one entry per weapon, nothing in the frame after a reset,
// the "AmmoDenied" reader, and what each kind of entry draws.
#include "cl_dll/hud/hudmanagerfixture.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/player/playerconvars.h"
#include "cl_dll/hud/hudhistoryresource.h"
#include "cl_dll/hud/hudtexture.h"
#include "game_shared/weaponinfodatabase.h"
#include "game_shared/weaponparse.h"
#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/network/bitbuf.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace hudhistorytest
{
// The drawing test's x positions are measured from this width: an icon's left edge at 200 - 24 -
// 28 = 148 and a count at 200 - 26 = 174.
constexpr int HISTORY_TEST_WIDE = 200;
// Two entries of the 42-pixel gap fit, the third starts at 84 and still fits; the fourth is past the top.
constexpr int HISTORY_TEST_TALL = 100;
// The no-gap test adds types n % 32, so this number must stay below 32 for its icons to show up
// there, in slots 3 and 35.
constexpr int HISTORY_TEST_AMMO_TYPE = 3;

// A 24 x 16 rectangle of a texture file, as the HUD keeps it.
CHudTexture HistoryTestIcon(const char *pszName, int x)
{
	// The size goes into the expected positions: the width of 24 into the icon's x, and the height
	// of 16 into the count's y through the font of the same height. Only x tells the test's icons
	// apart within the texture file.
	return hudmanagertest::TextureRecord(pszName, "hud/historytest", x, 0, 24, 16);
}

// A signed 16-bit ammunition type, as the server writes "AmmoDenied".
std::vector<unsigned char> AmmoDeniedPayload(int iAmmoType)
{
	// Two bytes are exactly the 16 bits WriteShort puts down, so the reader is given a whole
	// message and no spare bytes.
	std::vector<unsigned char> bytes(2);
	CBitWriter writer(bytes.data(), static_cast<int>(bytes.size()));
	writer.WriteShort(iAmmoType);
	return bytes;
}

// Sets up one history panel with a local player who holds a weapon. The weapon info record reached
// through the invalid handle outlives each test, so SetUp saves its two icons before changing them
// and TearDown puts them back. Tests move the clock with Now, add entries, and look either at the
// slots or at the calls the last Paint made on the surface.
class HudHistoryTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		// The count's font gets the icon's height of 16, so count and icon share one y. It also
		// has to differ from "Default", because the drawing test tells the two texts' fonts apart.
		LoadSchemeWith("\t\t\"HudNumbersSmall\" { \"1\" { \"name\" \"DejaVu Sans Mono\" \"tall\" \"16\" } }\n");
		// The notice is 19 characters long, so a cut to 15 shows in the text that is drawn.
		GuiLocalize().AddString("qd2_AmmoFull", L"FULL OF AMMUNITION!", "hudhistorytest");

		m_pPlayer = MakeLocalPlayer();
		// The weapons made here draw with the icons set in this record, so one change serves them
		// all. That is also why it must be undone afterwards.
		FileWeaponInfo_t &shared = *GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle());
		m_pSavedAmmoIcon = shared.iconAmmo;
		m_pSavedActiveIcon = shared.iconActive;
		shared.iconAmmo = m_pAmmoIcon = gHUD.AddHudTexture(HistoryTestIcon("historytest_ammo", 0));
		shared.iconActive = m_pWeaponIcon = gHUD.AddHudTexture(HistoryTestIcon("historytest_weapon", 24));
		m_pItemIcon = gHUD.AddHudTexture(HistoryTestIcon("historytest_item", 48));

		// The local player holds a weapon firing the test's ammunition, which gives the type its icon.
		m_pHeld = new C_BaseCombatWeapon;
		// The tests number their own weapons 31 and 32, so that no entry's id can be confused with
		// the held weapon.
		m_pHeld->Init(30, 1);
		m_pHeld->m_iPrimaryAmmoType = HISTORY_TEST_AMMO_TYPE;
		// Only the player's weapon list is filled; the weapon is not made the active one. Being
		// carried is enough to give its ammunition type an icon.
		m_pPlayer->m_hMyWeapons[0] = m_pHeld;

		m_pHistory = std::make_unique<CHudHistoryResource>("CHudHistoryResource");
		m_pHistory->SetParentHandle(Root());
		m_pHistory->InvalidateLayout(true, true);
		// The size is set after the forced layout, so that the test's 200 x 100 is the last one
		// applied. The slot count and every expected position depend on it.
		m_pHistory->SetBounds(0, 0, HISTORY_TEST_WIDE, HISTORY_TEST_TALL);
		// The HUD's list now points at a panel that the fixture owns. Shutdown deletes whatever is
		// still listed, so the panel has to leave the list before then.
		gHUD.AddHudElement(m_pHistory.get());
		m_pHistory->Init();
		// Made with its skip-next-paint flag set: the first frame only clears it.
		Paint();
	}
	void TearDown() override
	{
		// The panel goes first: its deletion takes it off the HUD's list, so nothing can delete it
		// a second time.
		m_pHistory.reset();
		// The variable is global and one test lowers it. The other tests count on 5 seconds, as in
		// a pick-up at 15.0 that is due to go at 20.0.
		hud_drawhistory_time.SetValue("5");
		FileWeaponInfo_t &shared = *GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle());
		shared.iconAmmo = m_pSavedAmmoIcon;
		shared.iconActive = m_pSavedActiveIcon;
		HudManagerTest::TearDown();
	}

	// Earlier calls are dropped first, so Icons and CallsNamed report this frame alone, and an
	// empty list means that this frame drew nothing.
	void Paint()
	{
		m_Surface.Forget();
		m_pHistory->Paint();
	}
	void Now(float flTime) { m_Globals.m_flCurTime = flTime; }
	// Goes through the message reader instead of adding an entry directly, so each refusal in
	// these tests also covers the decoding of the type.
	void AmmoDenied(int iAmmoType)
	{
		const std::vector<unsigned char> bytes = AmmoDeniedPayload(iAmmoType);
		CBitReader reader(bytes.data(), static_cast<int>(bytes.size()));
		m_pHistory->MsgFunc_AmmoDenied(reader);
	}
	// The layout script's entry of the panel with these keys, its size kept.
	void Layout(std::initializer_list<std::pair<const char *, const char *>> keys)
	{
		KeyValues *pSettings = new KeyValues("HudHistoryResource");
		pSettings->SetString("wide", std::to_string(HISTORY_TEST_WIDE).c_str());
		pSettings->SetString("tall", std::to_string(HISTORY_TEST_TALL).c_str());
		for (const auto &key : keys)
			pSettings->SetString(key.first, key.second);
		m_pHistory->ApplySettings(pSettings);
		pSettings->Destroy();
	}
	// The index is not checked here. Tests that depend on a slot being there ASSERT the count
	// first, which ends the test before a bad read.
	const CHudHistoryResource::HistoryItem_t &Slot(int i) const { return m_pHistory->GetHistory()[i]; }
	// The calls come in drawing order, bottom slot first. In each one m_n[0] is the x and m_n[1]
	// the y of the icon.
	std::vector<qguitest::SurfaceCall_t> Icons() const { return m_Surface.CallsNamed("SubRect"); }
	// Gives the handle to compare with m_n[2] of a "PrintText" call, which is the font the text
	// was drawn in.
	HFont SchemeFont(const char *pszName)
	{
		return m_Schemes.GetIScheme(m_Schemes.GetScheme("ClientScheme"))->GetFont(pszName);
	}

	C_BasePlayer *m_pPlayer = nullptr;
	C_BaseCombatWeapon *m_pHeld = nullptr;
	CHudTexture *m_pAmmoIcon = nullptr;
	CHudTexture *m_pWeaponIcon = nullptr;
	CHudTexture *m_pItemIcon = nullptr;
	CHudTexture *m_pSavedAmmoIcon = nullptr;
	CHudTexture *m_pSavedActiveIcon = nullptr;
	std::unique_ptr<CHudHistoryResource> m_pHistory;
};

// Types 1 to 3 take slots 0 to 2. A slot 3 would start at 3 x 42 = 126, past the height of 100, so
// type 4 goes to slot 0 and the next turn is slot 1. The entries in between are left as they were.
TEST_F(HudHistoryTest, AFullStackStartsAgainAtTheBottomSlot)
{
	for (int type = 1; type <= 4; ++type)
		m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, type, 10 * type);
	ASSERT_EQ(m_pHistory->GetHistory().Count(), 3) << "the list grows to what the panel holds";
	EXPECT_EQ(Slot(0).m_iId, 4) << "the fourth pick-up took the bottom slot";
	EXPECT_EQ(Slot(0).m_iCount, 40);
	EXPECT_EQ(Slot(1).m_iId, 2);
	EXPECT_EQ(Slot(2).m_iId, 3);
	EXPECT_EQ(m_pHistory->GetNextSlot(), 1);
}

// With a draw time of 5 s, the pick-up at 15.0 lasts until 20.0 and the refusal until 15.0 + 2.5 =
// 17.5. At 16.0 a pick-up of the refused type 7 turns that entry into a normal one, with the full
// time up to 21.0.
TEST_F(HudHistoryTest, ARefusalLastsHalfTheTimeAndALaterPickUpTakesItsPlace)
{
	Now(15.0f);
	m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, 1, 6);
	AmmoDenied(7);
	ASSERT_EQ(m_pHistory->GetHistory().Count(), 2);
	EXPECT_EQ(Slot(1).m_iKind, HISTORY_PICKUP_AMMODENIED);
	EXPECT_FLOAT_EQ(Slot(1).m_flDisplayTime, 17.5f);
	EXPECT_FLOAT_EQ(Slot(0).m_flDisplayTime, 20.0f);

	// Puts a live entry above the refusal, so the replacement happens in the middle of the stack
	// and not at its end.
	m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, 2, 3);
	Now(16.0f);
	m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, 7, 12);
	ASSERT_EQ(m_pHistory->GetHistory().Count(), 3) << "no new slot for the pick-up";
	EXPECT_EQ(Slot(1).m_iKind, HISTORY_PICKUP_AMMO);
	EXPECT_EQ(Slot(1).m_iId, 7);
	EXPECT_EQ(Slot(1).m_iCount, 12);
	EXPECT_FLOAT_EQ(Slot(1).m_flDisplayTime, 21.0f);
	// The next slot follows from the one just replaced, 1 + 1 = 2, although slot 2 still holds an
	// entry.
	EXPECT_EQ(m_pHistory->GetNextSlot(), 2);
	EXPECT_EQ(Slot(2).m_iId, 2) << "the entry above stays";
}

// The alpha is 80 for each second left, capped at 255. With 3.2 s left that gives 256, so still
// opaque; with 2.5 s left it is 200, and with 0.01 s left it is 0.8, cut to 0.
TEST_F(HudHistoryTest, AnEntryIsOpaqueUntilItsLastSecondsThenFadesLinearly)
{
	Now(15.0f);
	m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, HISTORY_TEST_AMMO_TYPE, 9);
	const struct
	{
		float m_flNow;
		int m_nAlpha;
	} rows[] = {{15.0f, 255}, {16.8f, 255}, {17.5f, 200}, {18.0f, 160}, {19.5f, 40}, {19.99f, 0}};
	// The rows must run forward in time: they share one entry, and a frame painted at or after
	// 20.0 would empty it for the rows that follow.
	for (const auto &row : rows)
	{
		Now(row.m_flNow);
		Paint();
		const std::vector<qguitest::SurfaceCall_t> icons = Icons();
		ASSERT_EQ(icons.size(), 1u) << row.m_flNow;
		EXPECT_NEAR(icons[0].m_Color.a(), row.m_nAlpha, 1) << row.m_flNow;
		EXPECT_EQ(icons[0].m_Color.r(), gHUD.m_clrNormal.r());
	}
	// The end is exclusive: at exactly the display time the entry is already gone. Paint marks the
	// slot empty but leaves it in the list, so Slot(0) can still be read.
	Now(20.0f);
	Paint();
	EXPECT_TRUE(Icons().empty()) << "gone at its display time";
	EXPECT_EQ(Slot(0).m_iKind, HISTORY_PICKUP_EMPTY);
	EXPECT_EQ(m_pHistory->GetNextSlot(), 0) << "an empty stack starts again at the bottom";
}

// The entry was due at 20.0. Painting with a draw time of 1 s pulls that back to 15.0 + 1 = 16.0,
// and one second left gives an alpha of 1 x 80. The change therefore reaches entries that are
// already on the stack.
TEST_F(HudHistoryTest, AShorterDrawTimeShortensTheEntriesShown)
{
	Now(15.0f);
	m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, HISTORY_TEST_AMMO_TYPE, 9);
	hud_drawhistory_time.SetValue("1");
	Paint();
	EXPECT_FLOAT_EQ(Slot(0).m_flDisplayTime, 16.0f);
	ASSERT_EQ(Icons().size(), 1u);
	EXPECT_EQ(Icons()[0].m_Color.a(), 80);
}

// An entry keeps both the weapon's entity index and a handle to it. The handle lets the panel
// notice later that the weapon is gone, which the index alone would not tell.
TEST_F(HudHistoryTest, TheSameWeaponTwiceIsOneEntryAndAnExhaustibleOneNone)
{
	auto *pWeapon = new C_BaseCombatWeapon;
	pWeapon->Init(31, 1);
	m_pHistory->AddWeaponToHistory(pWeapon);
	m_pHistory->AddWeaponToHistory(pWeapon);
	ASSERT_EQ(m_pHistory->GetHistory().Count(), 1);
	EXPECT_EQ(Slot(0).m_iKind, HISTORY_PICKUP_WEAPON);
	EXPECT_EQ(Slot(0).m_iId, pWeapon->entindex());
	EXPECT_EQ(Slot(0).m_hWeapon.Get(), pWeapon);

	FileWeaponInfo_t &shared = *GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle());
	// TearDown puts back only the icons, so the flags have to be restored here. While the flag is
	// set every weapon using this record counts as exhaustible, which is why it covers a single
	// add.
	const int iSavedFlags = shared.iFlags;
	shared.iFlags |= ITEM_FLAG_EXHAUSTIBLE;
	auto *pGrenade = new C_BaseCombatWeapon;
	pGrenade->Init(32, 1);
	m_pHistory->AddWeaponToHistory(pGrenade);
	shared.iFlags = iSavedFlags;
	EXPECT_EQ(m_pHistory->GetHistory().Count(), 1) << "exhaustible weapons are not listed";
	pGrenade->Release();
	pWeapon->Release();
}

// Reset empties the list and sets the flag that skips the next paint. While it is set, the
// ammunition, refusal and item additions return without an entry. Other tests therefore call Paint
// straight after Reset.
TEST_F(HudHistoryTest, TheFrameAfterAResetDrawsNothingAndTakesNothing)
{
	m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, HISTORY_TEST_AMMO_TYPE, 9);
	m_pHistory->Reset();
	EXPECT_EQ(m_pHistory->GetHistory().Count(), 0);
	m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, HISTORY_TEST_AMMO_TYPE, 9);
	AmmoDenied(HISTORY_TEST_AMMO_TYPE);
	m_pHistory->AddItemToHistory(HISTORY_PICKUP_ITEM, "historytest_item", 0);
	EXPECT_EQ(m_pHistory->GetHistory().Count(), 0) << "additions before the next frame are ignored";
	Paint();
	EXPECT_TRUE(m_Surface.m_Calls.empty());
	m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, HISTORY_TEST_AMMO_TYPE, 9);
	EXPECT_EQ(m_pHistory->GetHistory().Count(), 1) << "taken again after that frame";
}

// Each row adds an entry at 15.0 and refuses type 7 at 16.0. A live pick-up of type 7 keeps its
// 20.0 and the refusal is dropped. A live refusal is renewed to 16.0 + 2.5 = 18.5. With only type
// 8 shown, the refusal gets slot 1.
TEST_F(HudHistoryTest, AmmoDeniedAddsRenewsOrLeavesTheRefusal)
{
	const struct
	{
		const char *m_pszCase;
		int m_iFirstKind;
		int m_iFirstType;
		int m_nExpectedCount;
		int m_iExpectedKind;
		float m_flExpectedTime;
	} rows[] = {
		{"ammunition of the type shown", HISTORY_PICKUP_AMMO, 7, 1, HISTORY_PICKUP_AMMO, 20.0f},
		{"a refusal shown starts again", HISTORY_PICKUP_AMMODENIED, 7, 1, HISTORY_PICKUP_AMMODENIED, 18.5f},
		{"another type: a new refusal", HISTORY_PICKUP_AMMO, 8, 2, HISTORY_PICKUP_AMMODENIED, 18.5f},
	};
	for (const auto &row : rows)
	{
		// Clears the entries of the row before; the Paint then uses up the skipped frame, without
		// which this row's additions would be ignored.
		m_pHistory->Reset();
		Paint();
		Now(15.0f);
		if (row.m_iFirstKind == HISTORY_PICKUP_AMMO)
			m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, row.m_iFirstType, 5);
		else
			AmmoDenied(row.m_iFirstType);
		Now(16.0f);
		AmmoDenied(7);
		ASSERT_EQ(m_pHistory->GetHistory().Count(), row.m_nExpectedCount) << row.m_pszCase;
		const CHudHistoryResource::HistoryItem_t &last = Slot(row.m_nExpectedCount - 1);
		EXPECT_EQ(last.m_iKind, row.m_iExpectedKind) << row.m_pszCase;
		EXPECT_FLOAT_EQ(last.m_flDisplayTime, row.m_flExpectedTime) << row.m_pszCase;
	}
}

// Three pick-ups fill slots 0 to 2, so the refusal of type 9 comes round to slot 0. It finds a
// live entry there and is dropped, yet the turn moves on to slot 1.
TEST_F(HudHistoryTest, ARefusalNeverOverwritesALiveEntryOnItsSlot)
{
	for (int type = 1; type <= 3; ++type)
		m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, type, 1);
	// The stack is full: the refusal's turn is the live bottom entry.
	AmmoDenied(9);
	EXPECT_EQ(Slot(0).m_iKind, HISTORY_PICKUP_AMMO);
	EXPECT_EQ(Slot(0).m_iId, 1);
	EXPECT_EQ(m_pHistory->GetNextSlot(), 1) << "the slot was taken all the same";
}

// One byte cannot fill the 16-bit type, so the read gives 0 and not 7. The empty message gives 0
// as well, so both refusals name the same type and share one entry.
TEST_F(HudHistoryTest, AShortOrEmptyAmmoDeniedMessageReadsTypeZero)
{
	const unsigned char one = 0x07;
	CBitReader shortReader(&one, 1);
	m_pHistory->MsgFunc_AmmoDenied(shortReader);
	CBitReader emptyReader(nullptr, 0);
	m_pHistory->MsgFunc_AmmoDenied(emptyReader);
	ASSERT_EQ(m_pHistory->GetHistory().Count(), 1) << "the second refusal of type 0 renews the first";
	EXPECT_EQ(Slot(0).m_iId, 0);
}

TEST_F(HudHistoryTest, EachKindDrawsItsIconAndTextAtTheRightEdge)
{
	auto *pWeapon = new C_BaseCombatWeapon;
	pWeapon->Init(31, 1);
	m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, HISTORY_TEST_AMMO_TYPE, 12);
	m_pHistory->AddWeaponToHistory(pWeapon);
	AmmoDenied(HISTORY_TEST_AMMO_TYPE + 1);
	Paint();
	// The refused type has no held weapon and so no icon: two icons, one count.
	std::vector<qguitest::SurfaceCall_t> icons = Icons();
	ASSERT_EQ(icons.size(), 2u);
	// x: 200 - 24 - 28; y: 100 - (slot + 1) x 42.
	EXPECT_EQ(icons[0].m_n[0], 148);
	EXPECT_EQ(icons[0].m_n[1], 58);
	EXPECT_EQ(icons[1].m_n[1], 16);
	EXPECT_EQ(icons[1].m_Color, gHUD.m_clrNormal) << "a weapon without ammunition types has ammunition";
	std::vector<qguitest::SurfaceCall_t> texts = m_Surface.CallsNamed("PrintText");
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, L"12");
	EXPECT_EQ(texts[0].m_n[0], 174) << "200 - 26";
	EXPECT_EQ(texts[0].m_n[1], 58) << "font and icon both 16 tall";
	EXPECT_EQ(texts[0].m_n[2], static_cast<int>(SchemeFont("HudNumbersSmall")));

	// A refusal of the held type: the ammo-full notice, cut to 15 characters, in the caution colour.
	m_pHistory->Reset();
	Paint();
	// This time a carried weapon fires the refused type, so the refusal has an icon and is drawn,
	// unlike the one of type 4 above.
	AmmoDenied(HISTORY_TEST_AMMO_TYPE);
	// Until now the weapon had no ammunition type and so counted as supplied. Type 5 is one the
	// player has none of, which turns its icon to the caution colour.
	pWeapon->m_iPrimaryAmmoType = 5;
	m_pHistory->AddWeaponToHistory(pWeapon);
	Paint();
	icons = Icons();
	ASSERT_EQ(icons.size(), 2u);
	EXPECT_EQ(icons[0].m_Color.r(), gHUD.m_clrCaution.r());
	EXPECT_EQ(icons[1].m_Color.r(), gHUD.m_clrCaution.r()) << "a weapon out of ammunition";
	texts = m_Surface.CallsNamed("PrintText");
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, L"FULL OF AMMUNIT");
	EXPECT_EQ(texts[0].m_n[2], static_cast<int>(SchemeFont("Default")));

	// The weapon is gone: its slot ends the frame's drawing; the refusal below it was drawn first.
	pWeapon->Release();
	Paint();
	EXPECT_EQ(Icons().size(), 1u);
}

TEST_F(HudHistoryTest, AnItemShowsTheIconOfItsTextureNameAndAnUnknownNameNothing)
{
	// The name is looked up when the item is added, so an unknown one takes no slot and leaves no
	// empty entry behind.
	m_pHistory->AddItemToHistory(HISTORY_PICKUP_ITEM, "historytest_nosuchicon", 0);
	EXPECT_EQ(m_pHistory->GetHistory().Count(), 0);
	std::vector<unsigned char> bytes(64);
	CBitWriter writer(bytes.data(), static_cast<int>(bytes.size()));
	writer.WriteString("historytest_item");
	// The reader gets only the bytes written, not the whole buffer of 64, so the name has to end
	// with its own terminator.
	CBitReader reader(bytes.data(), writer.GetNumBytesWritten());
	m_pHistory->MsgFunc_ItemPickup(reader);
	ASSERT_EQ(m_pHistory->GetHistory().Count(), 1);
	EXPECT_EQ(Slot(0).m_iKind, HISTORY_PICKUP_ITEM);
	// The entry points at the very record that SetUp registered, not at a copy of it.
	EXPECT_EQ(Slot(0).m_pIcon, m_pItemIcon);
	Paint();
	ASSERT_EQ(Icons().size(), 1u);
	EXPECT_TRUE(m_Surface.CallsNamed("PrintText").empty()) << "items show no count";
}
TEST_F(HudHistoryTest, ALayoutWithoutAGapStillEndsTheStackAndHugeDistancesDrawWithinTheIntegers)
{
	// With a gap of 0 each slot starts at height 0, so the panel's top can no longer end the stack
	// and a fixed limit has to.
	Layout({{"history_gap", "0"}});
	// 64 is a multiple of 32, so slot i receives type i % 32 on each round. The last, partial
	// round of 1000 - 15 x 64 = 40 entries changes nothing in that pattern.
	for (int n = 0; n < 1000; ++n)
		m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, n % 32, 1);
	EXPECT_EQ(m_pHistory->GetHistory().Count(), 64) << "the stack starts again after 64 entries";
	Paint();
	// Slots 3 and 35 hold the one type a held weapon gives an icon.
	const std::vector<qguitest::SurfaceCall_t> bottom = Icons();
	ASSERT_EQ(bottom.size(), 2u);
	EXPECT_EQ(bottom[0].m_n[1], HISTORY_TEST_TALL) << "without a gap every entry stands on the bottom line";
	EXPECT_EQ(bottom[1].m_n[1], HISTORY_TEST_TALL);

	m_pHistory->Reset();
	Paint();
	// Values no int can hold are clamped before the arithmetic. The negative inset pushes x up to
	// INT_MAX, and the gap becomes INT_MAX, so y is 100 - INT_MAX, which still fits. The first
	// entry is accepted because slot 0 starts at height 0 whatever the gap.
	Layout({{"history_gap", "1e30"}, {"icon_inset", "-1e30"}, {"text_inset", "nan"}});
	m_pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, HISTORY_TEST_AMMO_TYPE, 5);
	Paint();
	const std::vector<qguitest::SurfaceCall_t> icons = Icons();
	ASSERT_EQ(icons.size(), 1u);
	EXPECT_EQ(icons[0].m_n[0], INT_MAX);
	EXPECT_EQ(icons[0].m_n[1], HISTORY_TEST_TALL - INT_MAX);
}
} // namespace hudhistorytest
