// The train indicator: it keeps the speed setting of the "Train" message and
// is drawable only while that setting is not 0 and the HUD's hide rules allow.
#include "cl_dll/hud/hudviewportelementfixture.h"

#include "cl_dll/hud/hudtestelements.h"
#include "cl_dll/hud/hudtrain.h"

#include <gtest/gtest.h>

#include <memory>

namespace hudtraintest
{
using hudviewportelementtest::HudViewportElementTest;

class HudTrainTest : public HudViewportElementTest
{
protected:
	void SetUp() override
	{
		HudViewportElementTest::SetUp();
		m_pTrain = std::make_unique<CHudTrain>("CHudTrain");
		m_pTrain->Init();
	}
	void TearDown() override
	{
		m_pTrain.reset();
		HudViewportElementTest::TearDown();
	}

	void SendTrain(const unsigned char *pData, int nBytes)
	{
		CBitReader reader(pData, nBytes);
		m_pTrain->MsgFunc_Train(reader);
	}

	std::unique_ptr<CHudTrain> m_pTrain;
};

TEST_F(HudTrainTest, TheElementIsAPanelOfTheViewportNamedHudTrainHiddenByBit64)
{
	EXPECT_STREQ(m_pTrain->CHudElement::GetName(), "CHudTrain");
	EXPECT_STREQ(m_pTrain->qgui::Panel::GetName(), "HudTrain");
	EXPECT_EQ(m_pTrain->GetParent(), m_pViewport.get());
	EXPECT_EQ(m_pTrain->GetHiddenBits(), 64);
	EXPECT_NE(CHudTestElementMaker::Find("CHudTrain"), nullptr);
}

TEST_F(HudTrainTest, TheTrainMessageSetsThePositionAndOnlyANonZeroOneDraws)
{
	struct Case_t
	{
		unsigned char uByte;
		bool bDrawn;
	};
	const Case_t cases[] = {{3, true}, {0, false}, {255, true}, {1, true}};
	for (const Case_t &c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.uByte));
		SendTrain(&c.uByte, 1);
		EXPECT_EQ(m_pTrain->GetTrainPosition(), c.uByte);
		EXPECT_EQ(m_pTrain->ShouldDraw(), c.bDrawn);
	}
	// The HUD's hide bits still hide it.
	hidehud.SetValue("64");
	EXPECT_FALSE(m_pTrain->ShouldDraw());
	hidehud.SetValue("0");
	// Start-up forgets the train, and a message without its byte reads 0.
	m_pTrain->Init();
	EXPECT_FALSE(m_pTrain->ShouldDraw());
	const unsigned char unread[1] = {7};
	SendTrain(unread, 0);
	EXPECT_EQ(m_pTrain->GetTrainPosition(), 0);
}
} // namespace hudtraintest
