// The HUD element factories: one list kept by descending priority, the node
// registered last first among equal priorities, and the creation of every
// element through them into the HUD manager, skipping factories that make none.
#include "hudmanagerfixture.h"

#include "cl_dll/hud/hudelementfactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hudelementfactorytest
{
using hudmanagertest::CLoggingHudElement;

// The nodes make their elements only while a test lets them, so that the HUD's other users never see them.
bool g_bFactoriesMake = false;

template <int Index> CHudElement *MakeFactoryTestElement()
{
	static const char *const s_pszNames[] = {"FactoryTestA", "FactoryTestB", "FactoryTestC", "FactoryTestD",
											 "FactoryTestE", "FactoryTestNull"};
	if (!g_bFactoriesMake || Index == 5)
		return nullptr;
	return new CLoggingHudElement(s_pszNames[Index], nullptr);
}

// Registered in this order: equal priorities, a higher, a lower, an equal to the higher, and one that makes nothing.
HudElementFactory s_FactoryA(&MakeFactoryTestElement<0>, -1000);
HudElementFactory s_FactoryB(&MakeFactoryTestElement<1>, -1000);
HudElementFactory s_FactoryC(&MakeFactoryTestElement<2>, -900);
HudElementFactory s_FactoryD(&MakeFactoryTestElement<3>, -1100);
HudElementFactory s_FactoryE(&MakeFactoryTestElement<4>, -900);
HudElementFactory s_FactoryNull(&MakeFactoryTestElement<5>, -1000);

const HudElementFactory *const s_pOwnFactories[] = {&s_FactoryA, &s_FactoryB, &s_FactoryC,
													&s_FactoryD, &s_FactoryE, &s_FactoryNull};

// This file's nodes in list order, by their letters.
std::string OwnFactoryOrder()
{
	static const char s_Letters[] = "ABCDEN";
	std::string order;
	for (const HudElementFactory *pNode = HudElementFactory::Head(); pNode; pNode = pNode->Next())
	{
		for (int i = 0; i < 6; ++i)
		{
			if (pNode == s_pOwnFactories[i])
				order += s_Letters[i];
		}
	}
	return order;
}

class HudElementFactoryTest : public hudmanagertest::HudManagerTest
{
protected:
	void TearDown() override
	{
		g_bFactoriesMake = false;
		hudmanagertest::HudManagerTest::TearDown();
	}
};

TEST_F(HudElementFactoryTest, TheListRunsByDescendingPriorityWithTheLaterOfEqualPrioritiesFirst)
{
	// -900: E after C, so E first; -1000: A, B, then the null one, so N, B, A; -1100: D.
	EXPECT_EQ(OwnFactoryOrder(), "ECNBAD");
	int nPrevious = HudElementFactory::Head() ? HudElementFactory::Head()->Priority() : 0;
	for (const HudElementFactory *pNode = HudElementFactory::Head(); pNode; pNode = pNode->Next())
	{
		EXPECT_LE(pNode->Priority(), nPrevious) << "the whole list, the game's nodes with it, is sorted";
		nPrevious = pNode->Priority();
	}
}

TEST_F(HudElementFactoryTest, EveryElementMadeJoinsTheHudInListOrderAndFactoriesMakingNoneAreSkipped)
{
	g_bFactoriesMake = true;
	CreateAllHudElements();
	std::vector<std::string> own;
	for (CHudElement *pElement : gHUD.Elements())
	{
		const std::string name = pElement->GetName();
		if (name.rfind("FactoryTest", 0) == 0)
			own.push_back(name);
	}
	const std::vector<std::string> expected = {"FactoryTestE", "FactoryTestC", "FactoryTestB", "FactoryTestA",
											   "FactoryTestD"};
	EXPECT_EQ(own, expected);
}
} // namespace hudelementfactorytest
