// A saved view model comes back with its screens: their count, then all of
// them as one array of handles.
#include "../entities/saverestore/saverestoretestfixture.h"

#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"

namespace
{
class ViewModelSaveTest : public EntitySaveTest
{
protected:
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
