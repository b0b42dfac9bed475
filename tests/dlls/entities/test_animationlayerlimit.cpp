// The overlay entity's bounded layer list on the biped: a full list refuses
// another layer without touching the others and takes layers again once one
// is free, the free layer behind an allocation is only added while there is
// room, every way of starting a layer answers -1 on a full list, and gestures
// started without end keep the list at its bound.
#include "animatingmodelfixture.h"

#include "support/testsupport.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace animatingtest;

namespace
{
constexpr int MAX_LAYERS = CBaseAnimatingOverlay::MAX_LAYER_COUNT;

using LayerState = std::tuple<int, int, int, int, int, float, float, float>;

// What an allocation could change, layer by layer.
std::vector<LayerState> LayerStates(const CBaseAnimatingOverlay &entity)
{
	std::vector<LayerState> states;
	for (const CAnimationLayer &layer : entity.m_AnimOverlay)
		states.emplace_back(layer.m_fFlags, layer.m_nOrder, layer.m_nPriority, layer.m_nSequence, layer.m_nActivity,
							layer.m_flCycle, layer.m_flWeight, layer.m_flLastAccess);
	return states;
}

// The biped's wave gesture is a model-private activity, numbered when the model is first asked.
Activity WaveActivity(CBaseAnimating &entity)
{
	const int activity = entity.ActivityForName("ACT_GESTURE_WAVE");
	EXPECT_GT(activity, 0);
	return static_cast<Activity>(activity);
}

class LayerLimitTest : public AnimatingModelTest
{
protected:
	// The biped with every layer of a full list playing the sequence.
	CRecordingAnimating *FullyLayered(int sequence)
	{
		CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
		for (int i = 0; i < MAX_LAYERS; ++i)
			EXPECT_EQ(pEntity->AddLayerForSequence(sequence, i % 3), i);
		EXPECT_EQ(pEntity->GetNumAnimOverlays(), MAX_LAYERS);
		return pEntity;
	}
};

TEST_F(LayerLimitTest, AFullListRefusesALayerUnchangedAndReusesTheNextFreedOne)
{
	CRecordingAnimating *pEntity = FullyLayered(BIPED_GESTURE_WAVE);
	const std::vector<LayerState> before = LayerStates(*pEntity);
	m_Globals.m_flCurTime += 1.0f;
	testsupport::CSpewCapture spew;
	const int developer = GetDeveloperLevel();
	SetDeveloperLevel(1);
	EXPECT_EQ(pEntity->AllocateLayer(0), -1);
	EXPECT_EQ(pEntity->AddLayerForSequence(BIPED_WALK, 2), -1);
	SetDeveloperLevel(developer);
	EXPECT_EQ(LayerStates(*pEntity), before) << "no layer is touched, not even its last access";
	for (const char *pszPart : {"test_recording_animating", BIPED})
		EXPECT_NE(spew.Text().find(pszPart), std::string::npos) << spew.Text();
	EXPECT_NE(spew.Text().find(std::to_string(MAX_LAYERS)), std::string::npos) << spew.Text();

	// A zero-time fade takes the weight at the first update and removes the layer at the second.
	const int freed = 100;
	pEntity->FadeOutLayer(freed, 0.0f);
	Advance(pEntity, 0.1f);
	Advance(pEntity, 0.1f);
	ASSERT_FALSE(pEntity->IsValidLayer(freed));
	EXPECT_EQ(pEntity->AllocateLayer(0), -1) << "a layer removed in this update is not reused in it";
	Advance(pEntity, 0.1f);
	EXPECT_EQ(pEntity->AddLayerForSequence(BIPED_WALK, 0), freed);
	EXPECT_EQ(pEntity->GetLayerSequence(freed), BIPED_WALK);
	EXPECT_EQ(pEntity->GetNumAnimOverlays(), MAX_LAYERS);
}

TEST_F(LayerLimitTest, TheFreeLayerBehindAnAllocationIsAddedOnlyWhileThereIsRoom)
{
	struct Case
	{
		int m_nActive;
		int m_nFree;
		int m_nLayer;
		int m_nCount;
	};
	const Case cases[] = {
		{3, 1, 3, 5},
		{MAX_LAYERS - 2, 0, MAX_LAYERS - 2, MAX_LAYERS},
		{MAX_LAYERS - 1, 0, MAX_LAYERS - 1, MAX_LAYERS},
		{MAX_LAYERS - 1, 1, MAX_LAYERS - 1, MAX_LAYERS},
		{MAX_LAYERS, 0, -1, MAX_LAYERS},
	};
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	for (const Case &c : cases)
	{
		pEntity->SetLayerCount(0);
		pEntity->SetLayerCount(c.m_nActive + c.m_nFree);
		for (int i = 0; i < c.m_nActive; ++i)
			pEntity->m_AnimOverlay[i].m_fFlags = CAnimationLayer::STATE_ACTIVE;
		EXPECT_EQ(pEntity->AllocateLayer(0), c.m_nLayer) << c.m_nActive << " active, " << c.m_nFree << " free";
		EXPECT_EQ(pEntity->GetNumAnimOverlays(), c.m_nCount) << c.m_nActive << " active, " << c.m_nFree << " free";
	}
}

TEST_F(LayerLimitTest, EveryWayOfStartingALayerAnswersNoneOnAFullList)
{
	struct Case
	{
		const char *m_pszCall;
		std::function<int(CBaseAnimatingOverlay &, Activity)> m_Start;
	};
	const Case cases[] = {
		{"AddLayerForSequence", [](CBaseAnimatingOverlay &e, Activity) { return e.AddLayerForSequence(BIPED_IDLE, 0); }},
		{"AddGestureSequence",
		 [](CBaseAnimatingOverlay &e, Activity) { return e.AddGestureSequence(BIPED_GESTURE_WAVE); }},
		{"AddGestureSequenceWithDuration",
		 [](CBaseAnimatingOverlay &e, Activity) { return e.AddGestureSequenceWithDuration(BIPED_GESTURE_WAVE, 2.0f); }},
		{"AddGesture", [](CBaseAnimatingOverlay &e, Activity wave) { return e.AddGesture(wave); }},
		{"AddGestureWithDuration",
		 [](CBaseAnimatingOverlay &e, Activity wave) { return e.AddGestureWithDuration(wave, 2.0f); }},
		{"RestartGesture",
		 [](CBaseAnimatingOverlay &e, Activity wave) {
			 e.RestartGesture(wave);
			 return e.FindGestureLayer(wave);
		 }},
	};
	CRecordingAnimating *pEntity = FullyLayered(BIPED_WALK);
	const Activity wave = WaveActivity(*pEntity);
	const std::vector<LayerState> before = LayerStates(*pEntity);
	for (const Case &c : cases)
	{
		EXPECT_EQ(c.m_Start(*pEntity, wave), -1) << c.m_pszCall;
		EXPECT_EQ(LayerStates(*pEntity), before) << c.m_pszCall;
		EXPECT_FALSE(pEntity->IsPlayingGesture(wave)) << c.m_pszCall;
	}
}

TEST_F(LayerLimitTest, TwentyThousandGesturesOnOneActorKeepTheListAtItsBound)
{
	// A hundred ending gestures started each tenth of a second: far more than
	// the list holds play at once, and the finished ones free their layers.
	constexpr int GESTURES = 20000;
	constexpr int PER_UPDATE = 100;
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	int started = 0;
	for (int update = 0; update < GESTURES / PER_UPDATE; ++update)
	{
		for (int i = 0; i < PER_UPDATE; ++i)
		{
			const int layer = pEntity->AddLayerForSequence(BIPED_GESTURE_WAVE, 0);
			if (layer == -1)
				continue;
			ASSERT_EQ(pEntity->GetLayerSequence(layer), BIPED_GESTURE_WAVE);
			pEntity->SetLayerAutokill(layer, true);
			++started;
		}
		ASSERT_LE(pEntity->GetNumAnimOverlays(), MAX_LAYERS) << "update " << update;
		Advance(pEntity, 0.1f);
	}
	EXPECT_GT(started, MAX_LAYERS) << "finished gestures leave their layers to later ones";
	EXPECT_LT(started, GESTURES);

	const float duration = pEntity->SequenceDuration(BIPED_GESTURE_WAVE);
	for (float waited = 0.0f; waited < duration + 0.5f; waited += 0.1f)
		Advance(pEntity, 0.1f);
	for (int i = 0; i < pEntity->GetNumAnimOverlays(); ++i)
		EXPECT_FALSE(pEntity->m_AnimOverlay[i].IsActive()) << "layer " << i;
	EXPECT_GE(pEntity->AddLayerForSequence(BIPED_GESTURE_WAVE, 0), 0);
}
} // namespace
