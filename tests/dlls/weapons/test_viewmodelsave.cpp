// A saved view model comes back with its screens (their count, then all of
// them as one array of handles) and takes the next weapon model as an
// unsaved one would.
#include "../entities/saverestore/saverestoretestfixture.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/interface/interface.h"

namespace
{
class ViewModelSaveTest : public EntitySaveTest
{
protected:
	void SetUp() override
	{
		EntitySaveTest::SetUp();
		g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		ASSERT_NE(g_pModelInfo, nullptr);
	}
	void TearDown() override
	{
		g_pModelInfo = nullptr;
		EntitySaveTest::TearDown();
	}
	CBaseViewModel *Named(const char *pszName)
	{
		for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
		{
			if (pEntity->NameMatches(pszName))
				return ToBaseViewModel(pEntity);
		}
		return nullptr;
	}
};
} // namespace

TEST_F(ViewModelSaveTest, AViewModelComesBackWithItsScreensAndParity)
{
	auto *pViewModel = static_cast<CBaseViewModel *>(Create("viewmodel", "held"));
	CBaseEntity *pFirst = Create("viewmodel", "screen_a");
	CBaseEntity *pSecond = Create("viewmodel", "screen_b");
	auto *pBare = static_cast<CBaseViewModel *>(Create("viewmodel", "bare"));
	pViewModel->AddScreen(pFirst);
	pViewModel->AddScreen(pSecond);
	pViewModel->PlaySequence(4);
	pViewModel->PlaySequence(4);
	ASSERT_NE(pBare, nullptr);

	SaveClearAndLoad();
	CBaseViewModel *pRestored = Named("held");
	ASSERT_NE(pRestored, nullptr);
	EXPECT_EQ(pRestored->AnimationParity(), 2);
	ASSERT_EQ(pRestored->m_hScreens.size(), 2u);
	EXPECT_EQ(pRestored->m_hScreens[0].Get(), Named("screen_a"));
	EXPECT_EQ(pRestored->m_hScreens[1].Get(), Named("screen_b"));
	ASSERT_NE(Named("bare"), nullptr);
	EXPECT_TRUE(Named("bare")->m_hScreens.empty());
}

// A view model loaded while it shows a weapon's model takes the next model
// assigned as it would have had the game not been saved: an empty name clears
// the model shown, another name shows that one.
TEST_F(ViewModelSaveTest, ALoadedViewModelTakesTheNextModelAssigned)
{
	static const char s_szShown[] = "models/weapons/v_shown.mdl";
	static const char s_szNext[] = "models/weapons/v_next.mdl";
	struct Case
	{
		const char *pszNext;
		const char *pszModelAfter;
	};
	const Case cases[] = {{nullptr, ""}, {"", ""}, {s_szNext, s_szNext}};
	for (const Case &test : cases)
	{
		SCOPED_TRACE(test.pszNext ? test.pszNext : "(null)");
		CBaseEntity::PrecacheModel(s_szShown);
		CBaseEntity::PrecacheModel(s_szNext);
		auto *pViewModel = static_cast<CBaseViewModel *>(Create("viewmodel", "held"));
		pViewModel->AssignWeaponModel(s_szShown, nullptr);
		ASSERT_STREQ(STRING(pViewModel->GetModelName()), s_szShown);

		SaveClearAndLoad();
		CBaseViewModel *pLoaded = Named("held");
		ASSERT_NE(pLoaded, nullptr);
		ASSERT_STREQ(STRING(pLoaded->GetModelName()), s_szShown);
		pLoaded->AssignWeaponModel(test.pszNext, nullptr);
		EXPECT_STREQ(STRING(pLoaded->GetModelName()), test.pszModelAfter);
		EXPECT_EQ(pLoaded->m_nModelIndex == 0, test.pszModelAfter[0] == '\0');
		gEntList.Clear();
	}
}
