// Overlay layers on the biped: a gesture layer's events reach the entity, and
// a layer's activity comes back from a save by name.
#include "animatingmodelfixture.h"

#include "dlls/entities/list/entitylist.h"


using namespace animatingtest;

namespace
{
// The biped's wave gesture is a model-private activity, numbered when the model is first asked.
Activity WaveActivity(CBaseAnimating &entity)
{
	const int activity = entity.ActivityForName("ACT_GESTURE_WAVE");
	EXPECT_GT(activity, 0);
	return static_cast<Activity>(activity);
}

TEST_F(AnimatingModelTest, AGestureLayersEventsFireWithTheMainSequences)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	const int layer = pEntity->AddGesture(WaveActivity(*pEntity));
	ASSERT_NE(layer, -1);
	ASSERT_EQ(pEntity->GetLayerSequence(layer), BIPED_GESTURE_WAVE);
	for (int think = 0; think < 10; ++think)
	{
		Advance(pEntity, 0.1f);
		pEntity->FireAnimationEvents(pEntity);
	}
	int waves = 0;
	for (const ReceivedEvent &event : pEntity->m_Events)
		waves += event.m_nEvent == BIPED_WAVE_EVENT;
	EXPECT_EQ(waves, 1) << "the layer passed cycle 0.75 once";
	EXPECT_GT(pEntity->m_AnimOverlay[layer].m_flLastEventCheck, 0.75f);
}

TEST_F(AnimatingModelTest, ALayersActivityComesBackFromASaveByName)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE, "gesturer");
	const Activity wave = WaveActivity(*pEntity);
	const int layer = pEntity->AddGesture(wave, false);
	ASSERT_NE(layer, -1);
	const int lost = pEntity->AddLayerForSequence(BIPED_WALK, 0);
	pEntity->m_AnimOverlay[lost].m_nSequence = 99;
	SaveClearAndLoad();
	auto *pLoaded = static_cast<CBaseAnimatingOverlay *>(gEntList.FindEntityByName(nullptr, "gesturer"));
	ASSERT_NE(pLoaded, nullptr);
	EXPECT_EQ(pLoaded->GetLayerActivity(layer), wave);
	EXPECT_EQ(pLoaded->FindGestureLayer(wave), layer);
	EXPECT_FALSE(pLoaded->IsValidLayer(lost)) << "a layer whose sequence the model lacks is dropped";
}

TEST_F(AnimatingModelTest, AWeightedLayerChangesThePose)
{
	// The walk leaves the chest at rest; the idle raises it half a unit at mid-cycle.
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_WALK);
	Vector pos[MAX_POSED_BONES];
	Quaternion q[MAX_POSED_BONES];
	pEntity->ComputeLocalPose(pos, q, BONE_MASK_SERVER);
	const float chestAtRest = pos[2].z;
	const int layer = pEntity->AddLayerForSequence(BIPED_IDLE, 0);
	pEntity->SetLayerCycle(layer, 0.5f);
	pEntity->ComputeLocalPose(pos, q, BONE_MASK_SERVER);
	EXPECT_GT(pos[2].z, chestAtRest + 0.3f);
	pEntity->SetLayerWeight(layer, 0.0f);
	pEntity->ComputeLocalPose(pos, q, BONE_MASK_SERVER);
	EXPECT_NEAR(pos[2].z, chestAtRest, 1e-5f) << "a layer of weight 0 takes no part";
}
} // namespace
