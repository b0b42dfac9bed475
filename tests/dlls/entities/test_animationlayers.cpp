// The overlay entity's layers: allocation by priority and the free layer kept
// behind, ending layers, the list's length, the per-frame advance with its
// blend ramps, fades and autokill, gestures by activity and the save fix-up.
#include "entitytestfixture.h"

#include "dlls/entities/animation/baseanimatingoverlay.h"

#include <climits>
#include <vector>

namespace
{
// Sequence 1 plays ACT_VM_DRAW over one second; sequence 2 loops.
class COverlayModel : public CBaseAnimatingOverlay
{
public:
	CLASS_ALIASES(COverlayModel, CBaseAnimatingOverlay);
	// Every activity but ACT_VM_DRAW answers -1, the model's way of having no sequence for it; the
	// gesture test relies on this for ACT_VM_RELOAD.
	int SelectSequenceForActivity(Activity activity) override { return activity == ACT_VM_DRAW ? 1 : -1; }
	// With a duration of one second, a layer at playback rate 1 advances its cycle by the seconds
	// passed, so the expected cycles below can be read as plain sums of intervals.
	float SequenceDuration(int sequence) override { return sequence > 0 ? 1.0f : 0.0f; }
	bool IsSequenceLooping(int sequence) override { return sequence == 2; }
};
ENTITY_FACTORY(test_overlay_model, COverlayModel);

// Holds one overlay entity with an empty layer list, its clock starting at 1 so that a last access
// of 1 can be told from an unset 0.
class AnimationLayerTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_Globals.m_flCurTime = 1.0f;
		m_pModel = static_cast<COverlayModel *>(Create("test_overlay_model"));
		ASSERT_NE(m_pModel, nullptr);
		// The animation time must match the clock here, or the first Advance would also count the
		// time before the test began.
		m_pModel->m_flAnimTime = m_Globals.m_flCurTime;
	}
	// Runs the frame advance after the time moved on by the interval.
	void Advance(float interval)
	{
		m_Globals.m_flCurTime += interval;
		m_pModel->StudioFrameAdvance();
	}
	// Element i is the order held by layer i, so the result is indexed by layer and is not the
	// list of layers in their order.
	std::vector<int> Orders() const
	{
		std::vector<int> orders;
		for (const CAnimationLayer &layer : m_pModel->m_AnimOverlay)
			orders.push_back(layer.m_nOrder);
		return orders;
	}
	CAnimationLayer &Layer(int i) { return m_pModel->m_AnimOverlay[i]; }

	COverlayModel *m_pModel = nullptr;
};

TEST_F(AnimationLayerTest, LayersAreOrderedAfterThoseOfTheSameOrLowerPriority)
{
	EXPECT_EQ(m_pModel->AddLayerForSequence(1, 0), 0);
	EXPECT_EQ(m_pModel->AddLayerForSequence(1, 0), 1);
	EXPECT_EQ(m_pModel->AddLayerForSequence(1, 1), 2);
	// The three layers take orders 0, 1 and 2; the fourth entry is the free layer kept behind
	// them, whose 15 is ORDER_NONE.
	EXPECT_EQ(Orders(), (std::vector<int>{0, 1, 2, 15}));
	EXPECT_EQ(m_pModel->AddLayerForSequence(1, 0), 3);
	// Layer 3 goes behind the two layers of priority 0 and takes order 2, which pushes layer 2
	// with its higher priority from 2 to 3.
	EXPECT_EQ(Orders(), (std::vector<int>{0, 1, 3, 2, 15}));

	// This reference points into the list and is last read before the add at the end of the test,
	// which grows the list and could move its elements.
	const CAnimationLayer &layer = Layer(3);
	EXPECT_EQ(layer.m_fFlags, CAnimationLayer::STATE_ACTIVE);
	EXPECT_EQ(layer.m_nSequence, 1);
	EXPECT_EQ(layer.m_flWeight, 1.0f);
	EXPECT_EQ(layer.m_flPlaybackRate, 1.0f);
	EXPECT_EQ(layer.m_nActivity, ACT_INVALID);
	EXPECT_EQ(layer.m_flLastAccess, 1.0f);
	EXPECT_FALSE(layer.m_bLooping);
	EXPECT_TRUE(Layer(m_pModel->AddLayerForSequence(2, 0)).m_bLooping);
}

TEST_F(AnimationLayerTest, AFreeLayerAlwaysRemainsBehindTheAllocatedOne)
{
	// An empty list has neither a layer to give nor a spare one, so both are added: layer 0 is
	// handed out and layer 1 stays free. The next call takes layer 1 and adds just layer 2.
	EXPECT_EQ(m_pModel->AllocateLayer(0), 0);
	EXPECT_EQ(m_pModel->GetNumAnimOverlays(), 2) << "with none free the list grows by two";
	EXPECT_EQ(m_pModel->AllocateLayer(0), 1);
	EXPECT_EQ(m_pModel->GetNumAnimOverlays(), 3);
	EXPECT_FALSE(Layer(2).IsActive());

	// A free layer counted as spare is used without growing the list.
	m_pModel->SetLayerCount(5);
	// Layers 0 and 1 are active and 2 to 4 are free. Taking layer 2 leaves 3 and 4 as spares, so
	// nothing is added.
	EXPECT_EQ(m_pModel->AllocateLayer(0), 2);
	EXPECT_EQ(m_pModel->GetNumAnimOverlays(), 5);
}

TEST_F(AnimationLayerTest, ClearingAndReprioritisingCloseTheGapInTheOrder)
{
	for (int i = 0; i < 3; ++i)
		m_pModel->AddLayerForSequence(1, 0);
	// Clearing frees layer 0 in place and keeps the list's length. Orders above the freed 0 each
	// drop by one, so 1 and 2 become 0 and 1, and layer numbers held by callers stay valid.
	m_pModel->ClearLayer(0);
	EXPECT_EQ(Orders(), (std::vector<int>{15, 0, 1, 15}));
	EXPECT_FALSE(Layer(0).IsActive());

	// Raised above the others, layer 1 goes last and layer 2 moves down.
	m_pModel->SetLayerPriority(1, 5);
	EXPECT_EQ(Orders(), (std::vector<int>{15, 1, 0, 15}));
	EXPECT_EQ(Layer(1).m_nPriority, 5);
	// Back to the lowest priority it is ordered after the layer of its own priority.
	m_pModel->SetLayerPriority(1, 0);
	// Layer 2 also has priority 0, and a layer goes behind those of equal priority, so layer 1
	// keeps order 1 and does not return to its earlier place.
	EXPECT_EQ(Orders(), (std::vector<int>{15, 1, 0, 15}));
}

TEST_F(AnimationLayerTest, NoOrderPassesFifteenWhenLayersOutnumberTheNetworkedOnes)
{
	// Layers 0 to 14 take orders 0 to 14, layer 15 takes 15, and layer 16 would take 16 but is
	// held at 15.
	for (int i = 0; i < 17; ++i)
		m_pModel->AddLayerForSequence(1, 1);
	EXPECT_EQ(Layer(15).m_nOrder, 15);
	EXPECT_EQ(Layer(16).m_nOrder, 15) << "past the fifteenth all share the order none";

	// Lowered below the others, layer 16 goes first; 14 becomes 15 and 15 stays.
	m_pModel->SetLayerPriority(16, 0);
	EXPECT_EQ(Layer(16).m_nOrder, 0);
	EXPECT_EQ(Layer(14).m_nOrder, 15);
	EXPECT_EQ(Layer(15).m_nOrder, 15);
	for (const CAnimationLayer &layer : m_pModel->m_AnimOverlay)
		EXPECT_LE(layer.m_nOrder, 15);
}

TEST_F(AnimationLayerTest, TheListGrowsWithResetLayersAndShrinksFromItsEnd)
{
	// Clamping needs at least one layer to clamp to, so an empty list answers null and callers
	// have to check for it.
	EXPECT_EQ(m_pModel->GetLayerClamped(0), nullptr);
	m_pModel->SetLayerCount(3);
	ASSERT_EQ(m_pModel->GetNumAnimOverlays(), 3);
	for (const CAnimationLayer &layer : m_pModel->m_AnimOverlay)
	{
		EXPECT_EQ(layer.m_fFlags, 0);
		EXPECT_EQ(layer.m_nOrder, CAnimationLayer::ORDER_NONE);
		EXPECT_EQ(layer.m_flKillRate, 100.0f);
		EXPECT_EQ(layer.m_flLastAccess, 1.0f);
	}
	Layer(0).m_nSequence = 7;
	// A number below the list gives the first layer and one past it gives the last: with three
	// layers, -4 becomes 0 and 9 becomes 2.
	EXPECT_EQ(m_pModel->GetLayerClamped(-4), &Layer(0));
	EXPECT_EQ(m_pModel->GetLayerClamped(9), &Layer(2));
	m_pModel->SetLayerCount(1);
	EXPECT_EQ(m_pModel->GetNumAnimOverlays(), 1);
	EXPECT_EQ(Layer(0).m_nSequence, 7) << "the layers kept are untouched";
	// A negative count is taken as zero and empties the list.
	m_pModel->SetLayerCount(-2);
	EXPECT_EQ(m_pModel->GetNumAnimOverlays(), 0);
}

TEST_F(AnimationLayerTest, SettersAndGettersIgnoreMissingAndInactiveLayers)
{
	m_pModel->SetLayerCount(2);
	// With two layers, -1 and 2 lie outside the list while 0 exists but is inactive; all three
	// must be ignored by the setters and get the same defaults from the getters.
	for (int layer : {-1, 0, 2})
	{
		m_pModel->SetLayerCycle(layer, 0.5f);
		m_pModel->SetLayerWeight(layer, 0.5f);
		m_pModel->SetLayerPlaybackRate(layer, 3.0f);
		m_pModel->SetLayerAutokill(layer, true);
		m_pModel->FadeOutLayer(layer, 1.0f);
		m_pModel->ClearLayer(layer);
		EXPECT_EQ(m_pModel->GetLayerCycle(layer), 0.0f);
		EXPECT_EQ(m_pModel->GetLayerSequence(layer), -1);
		EXPECT_EQ(m_pModel->GetLayerActivity(layer), -1);
		EXPECT_EQ(m_pModel->GetLayerDuration(layer), 0.0f);
		EXPECT_FALSE(m_pModel->IsValidLayer(layer));
	}
	// Layer 0 is real memory that a setter could have written, so its fields are read directly
	// here; the getters would hide a stray write behind their defaults.
	EXPECT_EQ(Layer(0).m_fFlags, 0);
	EXPECT_EQ(Layer(0).m_flCycle, 0.0f);
	EXPECT_EQ(Layer(0).m_flPlaybackRate, 1.0f);
}

TEST_F(AnimationLayerTest, SettersClampANonLoopingLayerAndMarkItAccessed)
{
	const int layer = m_pModel->AddLayerForSequence(1, 0);
	m_Globals.m_flCurTime = 4.0f;
	// A layer that does not loop has its cycle held to 0 through 1, so 1.5 becomes 1. Once looping
	// is set below, the same 1.5 is stored as given.
	m_pModel->SetLayerCycle(layer, 1.5f);
	EXPECT_EQ(m_pModel->GetLayerCycle(layer), 1.0f);
	EXPECT_EQ(Layer(layer).m_flLastAccess, 4.0f);
	m_pModel->SetLayerWeight(layer, -2.0f);
	EXPECT_EQ(m_pModel->GetLayerWeight(layer), 0.0f);
	// The previous cycle is clamped as well, from -1 to 0, and the last event check is set to that
	// clamped value.
	m_pModel->SetLayerCycleAndPrevious(layer, 0.4f, -1.0f);
	EXPECT_EQ(Layer(layer).m_flPrevCycle, 0.0f);
	EXPECT_EQ(Layer(layer).m_flLastEventCheck, 0.0f);
	m_pModel->SetLayerLooping(layer, true);
	m_pModel->SetLayerCycle(layer, 1.5f);
	EXPECT_EQ(m_pModel->GetLayerCycle(layer), 1.5f);

	// Half a second of a one-second sequence left at rate 2.
	m_pModel->SetLayerCycle(layer, 0.5f);
	// The duration set is for the whole sequence: one second played in 0.5 gives rate 2. The
	// duration read back is what remains from the current cycle: (1 - 0.5) * 1 / 2 = 0.25.
	m_pModel->SetLayerDuration(layer, 0.5f);
	EXPECT_EQ(Layer(layer).m_flPlaybackRate, 2.0f);
	EXPECT_EQ(m_pModel->GetLayerDuration(layer), 0.25f);
}

TEST_F(AnimationLayerTest, BlendRampsWeighTheLayerBySmoothStep)
{
	struct Case
	{
		float blendIn, blendOut, cycleAfter, weight;
	};
	// Each layer starts at cycle 0 and advances by a tenth of the one-second sequence per case.
	const Case cases[] = {
		{0.5f, 0.0f, 0.25f, 0.5f},
		{0.0f, 0.2f, 0.9f, 0.5f},
		{0.0f, 0.2f, 1.0f, 0.0f},
		{0.0f, 0.0f, 0.5f, 1.0f},
	};
	for (const Case &c : cases)
	{
		CAnimationLayer layer;
		layer.m_nSequence = 1;
		layer.m_flWeight = 1.0f;
		layer.m_flBlendIn = c.blendIn;
		layer.m_flBlendOut = c.blendOut;
		// The layer stands outside the entity's list and uses the model for its sequence's
		// duration; as that is one second, the interval passed in is also the cycle reached.
		layer.AdvanceFrame(c.cycleAfter, *m_pModel);
		EXPECT_FLOAT_EQ(layer.m_flCycle, c.cycleAfter);
		EXPECT_NEAR(layer.m_flWeight, c.weight, 1e-5f) << c.blendIn << " " << c.blendOut << " " << c.cycleAfter;
	}
}

TEST_F(AnimationLayerTest, TheCycleWrapsWhenLoopingAndStopsAtOneOtherwise)
{
	CAnimationLayer layer;
	layer.m_nSequence = 1;
	layer.m_flCycle = 0.8f;
	// 0.8 + 0.5 = 1.3 is cut to 1, while the previous cycle keeps the 0.8 from before the step.
	layer.AdvanceFrame(0.5f, *m_pModel);
	EXPECT_EQ(layer.m_flCycle, 1.0f);
	EXPECT_EQ(layer.m_flPrevCycle, 0.8f);
	EXPECT_TRUE(layer.m_bSequenceFinished);

	CAnimationLayer looping;
	looping.m_nSequence = 2;
	looping.m_bLooping = true;
	looping.m_flCycle = 0.8f;
	looping.AdvanceFrame(0.5f, *m_pModel);
	// A looping layer drops the whole part of 1.3 and goes on at 0.3; passing the end still marks
	// the sequence finished, though the layer plays on.
	EXPECT_NEAR(looping.m_flCycle, 0.3f, 1e-5f);
	EXPECT_TRUE(looping.m_bSequenceFinished);
	looping.m_flPlaybackRate = -1.0f;
	looping.AdvanceFrame(0.5f, *m_pModel);
	// 0.3 - 0.5 = -0.2 has no whole part to drop, so it is not wrapped round to 0.8.
	EXPECT_NEAR(looping.m_flCycle, -0.2f, 1e-5f) << "a negative cycle keeps its sign";
}

TEST_F(AnimationLayerTest, AFadedLayerLosesItsWeightAtItsKillRateAfterItsDelay)
{
	// Steps of an eighth of a second keep the sums exact.
	const int layer = m_pModel->AddLayerForSequence(2, 0);
	m_pModel->FadeOutLayer(layer, 0.25f, 3.0f);
	// The kill rate is weight lost per second, 1 / 0.25 = 4, so an eighth of a second takes 0.5.
	EXPECT_EQ(Layer(layer).m_flKillRate, 4.0f);
	EXPECT_TRUE(Layer(layer).IsKillMe());
	Advance(0.125f);
	EXPECT_EQ(Layer(layer).m_flKillDelay, 1.0f) << "the delay is cut to a second";
	EXPECT_EQ(Layer(layer).m_flWeight, 1.0f);
	// Ending the delay by hand lets the next update start the fade; while a delay is running, the
	// weight stays as it was.
	Layer(layer).m_flKillDelay = 0.0f;
	Advance(0.125f);
	EXPECT_EQ(Layer(layer).m_flWeight, 0.5f);
	Advance(0.125f);
	EXPECT_EQ(Layer(layer).m_flWeight, 0.0f);
	EXPECT_TRUE(Layer(layer).IsActive());
	// Reaching weight 0 and being removed take two updates. The removed mark then lasts until the
	// following update, which keeps the layer from being handed out in between.
	Advance(0.125f);
	EXPECT_FALSE(Layer(layer).IsActive()) << "at weight 0 the layer is removed";
	EXPECT_TRUE(Layer(layer).IsRemovedThisFrame());
	Advance(0.125f);
	EXPECT_FALSE(Layer(layer).IsRemovedThisFrame());
}

TEST_F(AnimationLayerTest, AFinishedAutokillGestureIsRemovedOnTheNextUpdateAndNotReusedInIt)
{
	const int layer = m_pModel->AddGesture(ACT_VM_DRAW);
	ASSERT_EQ(layer, 0);
	EXPECT_EQ(m_pModel->GetLayerActivity(layer), ACT_VM_DRAW);
	Advance(0.2f);
	// From 0.95 a step of 0.1 passes the end of the sequence, which is what sets off the autokill
	// that AddGesture turns on by default.
	m_pModel->SetLayerCycle(layer, 0.95f);
	Advance(0.1f);
	EXPECT_EQ(Layer(layer).m_flWeight, 0.0f) << "it loses its weight at once";
	EXPECT_TRUE(Layer(layer).IsKillMe());
	Advance(0.1f);
	EXPECT_FALSE(Layer(layer).IsActive());
	EXPECT_NE(m_pModel->AllocateLayer(0), layer) << "not reused in the update that removed it";
}

TEST_F(AnimationLayerTest, GesturesByActivity)
{
	const int layer = m_pModel->AddGesture(ACT_VM_DRAW, false);
	m_pModel->SetLayerCycle(layer, 0.5f);
	// The activity already has a layer, so AddGesture answers that layer and leaves its cycle
	// alone; RestartGesture finds the same layer but sets its cycle back to 0.
	EXPECT_EQ(m_pModel->AddGesture(ACT_VM_DRAW), layer);
	EXPECT_EQ(m_pModel->GetLayerCycle(layer), 0.5f) << "a playing gesture is not restarted";
	EXPECT_TRUE(m_pModel->IsPlayingGesture(ACT_VM_DRAW));
	m_pModel->RestartGesture(ACT_VM_DRAW);
	EXPECT_EQ(m_pModel->GetLayerCycle(layer), 0.0f);

	testsupport::CSpewCapture spew;
	const int developer = GetDeveloperLevel();
	// The developer level outlives the test, so it is raised just around the call whose message is
	// checked and put back before the expectations on the text.
	SetDeveloperLevel(1);
	EXPECT_EQ(m_pModel->AddGesture(ACT_VM_RELOAD), -1);
	SetDeveloperLevel(developer);
	EXPECT_NE(spew.Text().find("CBaseAnimatingOverlay::AddGesture:  model"), std::string::npos) << spew.Text();

	m_pModel->RemoveGesture(ACT_VM_DRAW);
	EXPECT_TRUE(Layer(layer).IsKillMe());
	// Kill rate 5 is a fade over a fifth of a second, so the layer stays active for now but
	// already counts as not playing the gesture.
	EXPECT_FLOAT_EQ(Layer(layer).m_flKillRate, 5.0f);
	EXPECT_FALSE(m_pModel->IsPlayingGesture(ACT_VM_DRAW)) << "a layer being killed no longer plays it";
}

TEST_F(AnimationLayerTest, RestoreDropsLayersMarkedNotToBeRestored)
{
	const int kept = m_pModel->AddLayerForSequence(1, 0);
	const int dropped = m_pModel->AddLayerForSequence(1, 0);
	const int last = m_pModel->AddLayerForSequence(1, 0);
	m_pModel->SetLayerNoRestore(dropped, true);
	// Gives the free layer behind the three a stale order, as a save might hold, to be reset by
	// the restore.
	Layer(3).m_nOrder = 4;
	m_pModel->OnRestore();
	EXPECT_TRUE(m_pModel->IsValidLayer(kept));
	EXPECT_FALSE(m_pModel->IsValidLayer(dropped));
	// Dropping the middle layer closes its gap, so the last one moves from order 2 to 1.
	EXPECT_EQ(Layer(last).m_nOrder, 1);
	EXPECT_EQ(Layer(3).m_nOrder, CAnimationLayer::ORDER_NONE) << "an inactive layer has no order";
}

TEST_F(AnimationLayerTest, ARestoredOrderOutsideTheOrdersIsHeldToThemAndTheNextLayerCountsOnFromIt)
{
	struct Case
	{
		int m_nSaved;
		int m_nRestored;
		int m_nNext;
	};
	// Saved orders are held to 0 through 15, and a next layer of equal priority takes one more,
	// held again: 7 leads to 8, while 15 stays 15. Counting on from an unheld INT_MAX would
	// overflow, so the hold has to come at the restore.
	const Case cases[] = {
		{INT_MAX, 15, 15}, {16, 15, 15}, {-1, 0, 1}, {INT_MIN, 0, 1}, {7, 7, 8},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nSaved);
		// A new entity for each case keeps the layers of earlier cases from taking part in the
		// ordering.
		m_pModel = static_cast<COverlayModel *>(Create("test_overlay_model"));
		ASSERT_NE(m_pModel, nullptr);
		const int restored = m_pModel->AddLayerForSequence(1, 0);
		Layer(restored).m_nOrder = c.m_nSaved;
		m_pModel->OnRestore();
		EXPECT_EQ(Layer(restored).m_nOrder, c.m_nRestored);
		const int next = m_pModel->AddLayerForSequence(1, 0);
		ASSERT_GE(next, 0);
		EXPECT_EQ(Layer(next).m_nOrder, c.m_nNext);
	}
}
} // namespace
