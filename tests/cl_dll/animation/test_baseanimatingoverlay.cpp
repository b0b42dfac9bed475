// The client's overlay entity on a small model: how layers interpolate, the
// blend in the server's order, the events of the layers' sequences, the render
// bounds they widen and the lengths of the layer list.
#include "cl_dll/animation/animationmodelfixture.h"

#include "cl_dll/animation/c_baseanimatingoverlay.h"
#include "cl_dll/clientframework/interpolation/loopinglerp.h"
#include "game_shared/studio/studiopose.h"
#include "support/testsupport.h"

#include <string>
#include <vector>

namespace
{
using namespace animationtest;

// Sequences: 0 "idle" (looping, no events), 1 "gesture" (looping, client events
// 5001 at 0.05, 5002 at 0.5, 5003 at 0.95 and server event 4999 at 0.6), 2
// "lift" (not looping: its only bone stands 10 units up), 3 "drop" (looping,
// the bone 10 units down).
constexpr int IDLE = 0;
constexpr int GESTURE = 1;
constexpr int LIFT = 2;
constexpr int DROP = 3;
// One past the last sequence, so it doubles as the first index outside the model in the cases
// below.
constexpr int SEQUENCES = 4;
// Every bone, whatever it is used by.
constexpr int ANY_BONE_MASK = 0x7FF00;

// The order of the sequence blocks fixes the indices behind the constants above, so a block added
// in the middle shifts them. Both frames of "up" and of "down" hold the same key, which makes the
// bone's height independent of the cycle: only weight and order can change a blended height.
// "lift" has no loop key, which makes it the sequence for the clamped cycles.
const char *const LAYER_MODEL =
	"{\n"
	"  \"name\" \"layers.mdl\"\n"
	"  \"bone\" { \"name\" \"root\" }\n"
	"  \"attachment\" { \"name\" \"tip\" \"bone\" \"root\" }\n"
	"  \"animation\" { \"name\" \"rest\" \"fps\" \"30\" \"frames\" \"31\" }\n"
	"  \"animation\" { \"name\" \"up\" \"fps\" \"30\" \"frames\" \"2\"\n"
	"    \"key\" { \"bone\" \"root\" \"frame\" \"0\" \"position\" \"0 0 10\" }\n"
	"    \"key\" { \"bone\" \"root\" \"frame\" \"1\" \"position\" \"0 0 10\" } }\n"
	"  \"animation\" { \"name\" \"down\" \"fps\" \"30\" \"frames\" \"2\"\n"
	"    \"key\" { \"bone\" \"root\" \"frame\" \"0\" \"position\" \"0 0 -10\" }\n"
	"    \"key\" { \"bone\" \"root\" \"frame\" \"1\" \"position\" \"0 0 -10\" } }\n"
	"  \"sequence\" { \"name\" \"idle\" \"loop\" \"1\" \"animation\" \"rest\" }\n"
	"  \"sequence\" { \"name\" \"gesture\" \"loop\" \"1\" \"animation\" \"rest\"\n"
	"    \"event\" { \"cycle\" \"0.05\" \"event\" \"5001\" } \"event\" { \"cycle\" \"0.5\" \"event\" \"5002\" }\n"
	"    \"event\" { \"cycle\" \"0.6\" \"event\" \"4999\" } \"event\" { \"cycle\" \"0.95\" \"event\" \"5003\" } }\n"
	"  \"sequence\" { \"name\" \"lift\" \"animation\" \"up\" }\n"
	"  \"sequence\" { \"name\" \"drop\" \"loop\" \"1\" \"animation\" \"down\" }\n"
	"}\n";

// Stands in for the entity where a test must see which events DoAnimationEvents raises. The
// numbers pile up in firing order until the test clears them, so order and repeats can both be
// compared.
class C_RecordingOverlay : public C_BaseAnimatingOverlay
{
public:
	void FireEvent(const Vector &, const QAngle &, int event, const char *) override { m_Events.push_back(event); }
	std::vector<int> m_Events;
};

class OverlayTest : public AnimationModelTest
{
protected:
	void SetUp() override
	{
		AnimationModelTest::SetUp();
		ASSERT_TRUE(UseModel(LAYER_MODEL));
		// A fatal failure here keeps the test body from running. With another count the constants
		// could name the wrong sequences, and SEQUENCES might no longer lie outside the model.
		ASSERT_EQ(Header()->SequenceCount(), SEQUENCES);
	}
	// Fields that are not parameters keep what the default constructor gives them. Previous cycle
	// comes last because most tests have no use for it.
	static C_AnimationLayer Layer(int sequence, float cycle, float weight, int order, float prevCycle = 0.0f)
	{
		C_AnimationLayer layer;
		layer.m_nSequence = sequence;
		layer.m_flCycle = cycle;
		layer.m_flPrevCycle = prevCycle;
		layer.m_flWeight = weight;
		layer.m_nOrder = order;
		return layer;
	}
	// The root bone's height after the layers are blended over a resting pose.
	float BlendedHeight(C_BaseAnimatingOverlay *pEntity)
	{
		// The bone starts at the origin without rotation, so the height returned is wholly the
		// layers' work: "lift" at weight 0.5 gives 5.
		Vector pos[1] = {Vector(0, 0, 0)};
		Quaternion q[1] = {Quaternion(0, 0, 0, 1)};
		float poses[MAXSTUDIOPOSEPARAM] = {};
		// Besides blending into the pose, this writes back to the entity's layers: cycles are
		// brought into range and a duplicate order is lost. Some tests call BlendedHeight for that
		// effect alone.
		pEntity->AccumulateLayers(Header(), pos, q, poses, m_Globals.m_flCurTime, ANY_BONE_MASK);
		return pos[0].z;
	}
};

TEST(LoopingLerpTest, BlendsTheShortWayRoundTheLoop)
{
	struct Case
	{
		float m_flT, m_flFrom, m_flTo, m_flExpected;
	};
	// From 0.9 to 0.1 the short way leads over the end: 0.1 counts as 1.1, half way is 1.0, and
	// that wraps to 0.0. A distance of exactly half a loop is taken backwards, so 0.0 to 0.5
	// passes -0.25, which is 0.75. Fractions outside 0..1 carry on and wrap too: 0.2 + 2 * 0.4 =
	// 1.0 becomes 0.0, and 0.2 - 0.4 = -0.2 becomes 0.8.
	const Case cases[] = {
		{0.5f, 0.2f, 0.6f, 0.4f},	{0.5f, 0.9f, 0.1f, 0.0f},  {0.25f, 0.9f, 0.1f, 0.95f},
		{0.5f, 0.1f, 0.9f, 0.0f},	{0.5f, 0.0f, 0.5f, 0.75f}, {1.0f, 0.3f, 0.3f, 0.3f},
		{2.0f, 0.2f, 0.6f, 0.0f},	{-1.0f, 0.2f, 0.6f, 0.8f},
	};
	for (const Case &c : cases)
		EXPECT_NEAR(LoopingLerp(c.m_flT, c.m_flFrom, c.m_flTo), c.m_flExpected, 1e-5f)
			<< c.m_flT << " " << c.m_flFrom << " -> " << c.m_flTo;
	// Hermite: each pair brought within half a loop, the result wrapped.
	EXPECT_NEAR(LoopingLerp_Hermite(0.0f, 0.8f, 0.9f, 0.1f), 0.9f, 1e-5f);
	// The curve runs between the second and third values; the first one merely shapes the slope at
	// the start. Fraction 0 therefore gives 0.9 and fraction 1 gives 0.1, although the way between
	// them crosses the loop's end.
	EXPECT_NEAR(LoopingLerp_Hermite(1.0f, 0.8f, 0.9f, 0.1f), 0.1f, 1e-5f);
	// Evenly spaced values make the curve a straight line, so half way from 0.8 to 0.9 is 0.85.
	EXPECT_NEAR(LoopingLerp_Hermite(0.5f, 0.7f, 0.8f, 0.9f), 0.85f, 1e-5f);
}

TEST(LayerInterpolationTest, LayersBlendFieldByFieldAndStayInRange)
{
	using Arithmetic = CInterpolationArithmetic<C_AnimationLayer>;
	struct Case
	{
		const char *m_pszWhat;
		C_AnimationLayer m_Older, m_Newer;
		float m_flT;
		bool m_bLoops;
		C_AnimationLayer m_Expected;
	};
	// Differs from the fixture's Layer by a playback rate of 1 on both samples. The 0 expected
	// below can then only mean that the blend does not carry the rate over.
	auto layer = [](int sequence, float cycle, float prevCycle, float weight, int order) {
		C_AnimationLayer l;
		l.m_nSequence = sequence;
		l.m_flCycle = cycle;
		l.m_flPrevCycle = prevCycle;
		l.m_flWeight = weight;
		l.m_nOrder = order;
		l.m_flPlaybackRate = 1.0f;
		return l;
	};
	// Cycle and weight are blended, while sequence, previous cycle and order come from the newer
	// sample: in "linear" 0.2 and 0.6 meet at 0.4, but the previous cycle is 0.5 and the order 4.
	// The two range cases use fraction 1, where the blend equals the newer sample, so what differs
	// from it is the limit at work: 5000 becomes 1000, cycle 9 becomes 2, weight -9 becomes -5.
	const Case cases[] = {
		{"linear", layer(1, 0.2f, 0.1f, 0.0f, 2), layer(3, 0.6f, 0.5f, 1.0f, 4), 0.5f, false,
		 layer(3, 0.4f, 0.5f, 0.5f, 4)},
		{"looping cycle", layer(1, 0.9f, 0.0f, 1.0f, 0), layer(1, 0.1f, 0.9f, 1.0f, 0), 0.5f, true,
		 layer(1, 0.0f, 0.9f, 1.0f, 0)},
		{"weight 7 held at 5", layer(1, 0.0f, 0.0f, 7.0f, 0), layer(1, 0.0f, 0.0f, 7.0f, 0), 0.5f, false,
		 layer(1, 0.0f, 0.0f, 5.0f, 0)},
		{"ranges", layer(1, 0.0f, 0.0f, -9.0f, 0), layer(5000, 9.0f, -9.0f, -9.0f, 0), 1.0f, false,
		 layer(1000, 2.0f, -2.0f, -5.0f, 0)},
		{"sequence below -1", layer(1, 0.0f, 0.0f, 0.0f, 0), layer(-7, -3.0f, 0.0f, 0.0f, 0), 1.0f, false,
		 layer(-1, -2.0f, 0.0f, 0.0f, 0)},
	};
	for (const Case &c : cases)
	{
		const C_AnimationLayer out = Arithmetic::Lerp(c.m_Older, c.m_Newer, c.m_flT, c.m_bLoops);
		EXPECT_EQ(out.m_nSequence, c.m_Expected.m_nSequence) << c.m_pszWhat;
		EXPECT_NEAR(out.m_flCycle, c.m_Expected.m_flCycle, 1e-5f) << c.m_pszWhat;
		// Compared exactly because the value is copied or limited, not computed by a blend as
		// cycle and weight are.
		EXPECT_EQ(out.m_flPrevCycle, c.m_Expected.m_flPrevCycle) << c.m_pszWhat;
		EXPECT_NEAR(out.m_flWeight, c.m_Expected.m_flWeight, 1e-5f) << c.m_pszWhat;
		EXPECT_EQ(out.m_nOrder, c.m_Expected.m_nOrder) << c.m_pszWhat;
		EXPECT_EQ(out.m_flPlaybackRate, 0.0f) << c.m_pszWhat;
	}
	// Three samples: the cycle follows the curve, the weight stays linear.
	const C_AnimationLayer hermite = Arithmetic::Hermite(layer(1, 0.1f, 0, 0.0f, 0), layer(1, 0.2f, 0, 0.0f, 0),
														 layer(1, 0.3f, 0, 1.0f, 0), 0.5f, false);
	EXPECT_NEAR(hermite.m_flCycle, 0.25f, 1e-5f);
	// The weights are 0, 0 and 1. A straight blend of the last two gives 0.5, whereas a curve with
	// slopes 0 and 1 at its ends would give 0.375, so this value tells the two apart.
	EXPECT_NEAR(hermite.m_flWeight, 0.5f, 1e-5f);
	// A lone sample is copied, never carried on.
	const C_AnimationLayer newer = layer(2, 0.5f, 0.4f, 0.7f, 1);
	// The fraction 3 would carry a cycle that went from 0.1 to 0.5 far past the newer sample; the
	// newer one comes back as it is.
	EXPECT_EQ(Arithmetic::Extrapolate(layer(2, 0.1f, 0, 0.1f, 1), newer, 3.0f).m_flCycle, 0.5f);
}

TEST_F(OverlayTest, LayersBlendInTheServersOrderAndADuplicateOrderDropsOut)
{
	struct Case
	{
		const char *m_pszWhat;
		std::vector<C_AnimationLayer> m_Layers;
		float m_flHeight;
		std::vector<int> m_OrdersAfter;
	};
	// In the overriding case index 0 holds order 1 and index 1 holds order 0. Going by order,
	// "lift" raises the bone to 10 and "drop" at full weight then replaces that with -10; going by
	// index would end at 10. For the duplicates the result is 10 because "drop" takes no part. A
	// layer that is skipped for its range, weight or sequence keeps its order number, unlike the
	// duplicate.
	const Case cases[] = {
		{"one layer", {Layer(LIFT, 0.0f, 1.0f, 0)}, 10.0f, {0}},
		{"weight 3 blends as 1", {Layer(LIFT, 0.0f, 3.0f, 0)}, 10.0f, {0}},
		{"half weight", {Layer(LIFT, 0.0f, 0.5f, 0)}, 5.0f, {0}},
		{"lower order first, the later one overrides", {Layer(DROP, 0.0f, 1.0f, 1), Layer(LIFT, 0.0f, 1.0f, 0)},
		 -10.0f, {1, 0}},
		{"duplicate order: the first in index order only",
		 {Layer(LIFT, 0.0f, 1.0f, 2), Layer(DROP, 0.0f, 1.0f, 2)},
		 10.0f,
		 {2, LAYER_ORDER_NONE}},
		{"order outside 0..14", {Layer(LIFT, 0.0f, 1.0f, 15), Layer(LIFT, 0.0f, 1.0f, -1)}, 0.0f, {15, -1}},
		{"weight 0 or below", {Layer(LIFT, 0.0f, 0.0f, 0), Layer(LIFT, 0.0f, -1.0f, 1)}, 0.0f, {0, 1}},
		{"sequence outside the model", {Layer(-1, 0.0f, 1.0f, 0), Layer(SEQUENCES, 0.0f, 1.0f, 1)}, 0.0f, {0, 1}},
	};
	for (const Case &c : cases)
	{
		// A new entity for each case, since the blend changes the orders stored in the layers and
		// the next case would inherit them.
		auto *pEntity = OnModel<C_BaseAnimatingOverlay>();
		// The list needs its length before GetAnimOverlay can hand out the layers to fill.
		pEntity->SetNumAnimOverlays(static_cast<int>(c.m_Layers.size()));
		for (size_t i = 0; i < c.m_Layers.size(); ++i)
			*pEntity->GetAnimOverlay(static_cast<int>(i)) = c.m_Layers[i];
		EXPECT_NEAR(BlendedHeight(pEntity), c.m_flHeight, 1e-3f) << c.m_pszWhat;
		// The order a duplicate lost stays lost in later frames.
		EXPECT_NEAR(BlendedHeight(pEntity), c.m_flHeight, 1e-3f) << c.m_pszWhat;
		for (size_t i = 0; i < c.m_OrdersAfter.size(); ++i)
			EXPECT_EQ(pEntity->GetAnimOverlay(static_cast<int>(i))->m_nOrder, c.m_OrdersAfter[i]) << c.m_pszWhat;
		pEntity->Release();
	}
}

TEST_F(OverlayTest, ALayersCycleIsWrappedOrClampedBeforeTheBlend)
{
	auto *pEntity = OnModel<C_BaseAnimatingOverlay>();
	pEntity->SetNumAnimOverlays(2);
	*pEntity->GetAnimOverlay(0) = Layer(DROP, -0.25f, 1.0f, 0);
	*pEntity->GetAnimOverlay(1) = Layer(LIFT, 1.5f, 0.5f, 1);
	// The height is ignored; the call is made so that the corrected cycles are stored in the
	// layers. For the looping "drop" -0.25 wraps to 0.75, and for "lift" 1.5 is clamped. The pose
	// could not show this, as neither animation moves over its cycle.
	BlendedHeight(pEntity);
	EXPECT_FLOAT_EQ(pEntity->GetAnimOverlay(0)->m_flCycle, 0.75f);
	// A cycle past the end of a sequence that does not loop stops just short of it.
	EXPECT_FLOAT_EQ(pEntity->GetAnimOverlay(1)->m_flCycle, 0.999f);
}

TEST_F(OverlayTest, LayerEventsFireOnceAsTheCyclePassesThem)
{
	struct Step
	{
		float m_flCycle;
		std::vector<int> m_Events;
	};
	// The steps build on each other. From 0.4 to 0.95 the end counts as passed, so 5003 fires at
	// once, and the loop on to 0.05 does not repeat it. From 0.5 to 0.2 is a step back, not a
	// loop, and leaves the remembered cycle at 0.5. That is why 0.6 fires nothing: measured from
	// 0.2, event 5002 would fire a second time. The server event 4999 at 0.6 is never raised here.
	const Step steps[] = {
		{0.4f, {5001}},		   {0.95f, {5002, 5003}}, {0.05f, {5001}}, {0.05f, {}},
		{0.5f, {5002}},		   {0.2f, {}},			  {0.6f, {}},
	};
	auto *pEntity = OnModel<C_RecordingOverlay>();
	pEntity->SetNumAnimOverlays(1);
	*pEntity->GetAnimOverlay(0) = Layer(GESTURE, 0.0f, 1.0f, 0);
	for (const Step &step : steps)
	{
		pEntity->m_Events.clear();
		// Just the cycle is moved by hand; the cycle up to which events have fired is carried from
		// step to step by DoAnimationEvents itself.
		pEntity->GetAnimOverlay(0)->m_flCycle = step.m_flCycle;
		pEntity->DoAnimationEvents();
		EXPECT_EQ(pEntity->m_Events, step.m_Events) << "cycle " << step.m_flCycle;
	}
}

TEST_F(OverlayTest, AStepBackSilencesEveryLayerForTheFrameAndAPauseFiresNothing)
{
	auto *pEntity = OnModel<C_RecordingOverlay>();
	pEntity->SetNumAnimOverlays(2);
	*pEntity->GetAnimOverlay(0) = Layer(GESTURE, 0.6f, 1.0f, 0);
	*pEntity->GetAnimOverlay(1) = Layer(GESTURE, 0.0f, 1.0f, 1);
	// Puts layer 0 in the state of having fired everything up to 0.6, so that the cycle 0.3 set
	// next is a step back.
	pEntity->m_flOverlayPrevEventCycle[0] = 0.6f;
	pEntity->GetAnimOverlay(0)->m_flCycle = 0.3f;
	// On its own this layer would fire 5001 and 5002, as it moves from 0.0 to 0.55. The step back
	// in layer 0 holds both of them up.
	pEntity->GetAnimOverlay(1)->m_flCycle = 0.55f;
	pEntity->DoAnimationEvents();
	EXPECT_TRUE(pEntity->m_Events.empty());
	// The silenced layer's remembered cycle stays where it was, so its events are delayed to a
	// later frame, not lost.
	EXPECT_EQ(pEntity->m_flOverlayPrevEventCycle[1], 0.0f);

	// A frame time of 0 stands for the pause. Layer 0 has now passed 5003 at 0.95, yet nothing may
	// fire until time runs again.
	m_Globals.m_flFrameTime = 0.0f;
	pEntity->GetAnimOverlay(0)->m_flCycle = 0.99f;
	pEntity->DoAnimationEvents();
	EXPECT_TRUE(pEntity->m_Events.empty());
	m_Globals.m_flFrameTime = 0.015f;
	pEntity->DoAnimationEvents();
	// Events come out layer by layer: layer 0 goes from 0.6 to 0.99 and gives 5003, then layer 1
	// goes from 0.0 to 0.55 and gives the two held back earlier.
	EXPECT_EQ(pEntity->m_Events, (std::vector<int>{5003, 5001, 5002}));
}

TEST_F(OverlayTest, LayersWidenTheRenderBoundsByTheirSequencesBoxes)
{
	// The model is handed out read-only, so the cast is needed to give this sequence a box. The
	// change applies to every entity made from the model in this test.
	StudioSequence_t &lift = const_cast<StudioSequence_t &>(Header()->SequenceDesc(LIFT));
	lift.m_vecBoxMin = Vector(-2, -3, -50);
	lift.m_vecBoxMax = Vector(1, 40, 2);
	m_StudioModels.m_vecRenderMins = Vector(-8, -8, 0);
	m_StudioModels.m_vecRenderMaxs = Vector(8, 8, 72);
	struct Case
	{
		const char *m_pszWhat;
		C_AnimationLayer m_Layer;
		bool m_bRagdoll;
		Vector m_vecMins, m_vecMaxs;
	};
	// The bounds are joined axis by axis: the lower z comes from the sequence's -50, the upper y
	// from its 40, and the rest from the model's own box. Weight decides whether a layer counts,
	// not how much: at 0.5 the whole box is still added.
	const Case cases[] = {
		{"weighted layer", Layer(LIFT, 0.0f, 0.5f, 0), false, Vector(-8, -8, -50), Vector(8, 40, 72)},
		{"weight 0", Layer(LIFT, 0.0f, 0.0f, 0), false, Vector(-8, -8, 0), Vector(8, 8, 72)},
		{"sequence outside", Layer(SEQUENCES, 0.0f, 1.0f, 0), false, Vector(-8, -8, 0), Vector(8, 8, 72)},
		{"render effect 23 before a ragdoll object exists: not yet a ragdoll", Layer(LIFT, 0.0f, 1.0f, 0), true,
		 Vector(-8, -8, -50), Vector(8, 40, 72)},
	};
	for (const Case &c : cases)
	{
		auto *pEntity = OnModel<C_BaseAnimatingOverlay>();
		pEntity->SetNumAnimOverlays(1);
		*pEntity->GetAnimOverlay(0) = c.m_Layer;
		// The entity itself plays "idle", so the box of "lift" can reach the bounds through the
		// layer alone.
		pEntity->m_nSequence = 0;
		pEntity->m_nRenderFX = c.m_bRagdoll ? kRenderFxRagdoll : 0;
		Vector mins, maxs;
		pEntity->GetRenderBounds(mins, maxs);
		EXPECT_EQ(mins, c.m_vecMins) << c.m_pszWhat;
		EXPECT_EQ(maxs, c.m_vecMaxs) << c.m_pszWhat;
		pEntity->Release();
	}
}

TEST_F(OverlayTest, AtMostFifteenLayersAreKept)
{
	auto *pEntity = OnModel<C_BaseAnimatingOverlay>();
	// Has to exist before the call below, or the warning would not be captured.
	testsupport::CSpewCapture spew;
	pEntity->SetNumAnimOverlays(20);
	EXPECT_EQ(pEntity->GetNumAnimOverlays(), MAX_OVERLAYS);
	EXPECT_NE(spew.Text().find("20 animation layers asked for, 15 kept"), std::string::npos) << spew.Text();
	// Setting the length by hand creates no interpolated variables; those come with
	// ResizeAnimationLayers, as the next test shows.
	EXPECT_EQ(pEntity->GetNumLayerVariables(), 0);
}

TEST_F(OverlayTest, EveryReceivedLayerHasAnInterpolatedVariableInTheEntitysMap)
{
	auto *pEntity = OnModel<C_BaseAnimatingOverlay>();
	// Finds a layer's entries by the address of its data. A layer registered twice is listed
	// twice, and slots beyond the current length are searched as well, so the size also reveals
	// entries left over from dropped layers.
	auto layerEntries = [pEntity]() {
		std::vector<void *> entries;
		pEntity->GetVarMapping()->ForEachEntry([&](VarMapEntry_t &entry) {
			for (int i = 0; i < MAX_OVERLAYS; ++i)
			{
				if (entry.m_pData == pEntity->m_AnimOverlay.Base() + i)
					entries.push_back(entry.m_pData);
			}
		});
		return entries;
	};
	// Covers a first length, the same one again, which must not register anything twice, then
	// shrinking, growing and an empty list.
	for (int length : {3, 3, 1, 4, 0})
	{
		pEntity->ResizeAnimationLayers(length);
		EXPECT_EQ(pEntity->GetNumAnimOverlays(), length);
		EXPECT_EQ(pEntity->GetNumLayerVariables(), length);
		EXPECT_EQ(static_cast<int>(layerEntries().size()), length);
	}
	// Layers dropped by the animation state leave their variables behind; the
	// next received count still registers each layer once.
	pEntity->ResizeAnimationLayers(5);
	pEntity->SetNumAnimOverlays(3);
	pEntity->ResizeAnimationLayers(4);
	EXPECT_EQ(static_cast<int>(layerEntries().size()), 4);
}

TEST_F(OverlayTest, ASequenceSwitchBetweenSamplesNeverBlendsTheTwoSequencesCycles)
{
	auto *pEntity = OnModel<C_BaseAnimatingOverlay>();
	// Creates the layer together with its interpolated variable; SetNumAnimOverlays would leave
	// nothing to fetch in the next line.
	pEntity->ResizeAnimationLayers(1);
	CInterpolatedVar<C_AnimationLayer> &variable = *pEntity->GetLayerVariable(0);
	variable.SetInterpolationAmount(0.1f);
	// The variable samples this very layer when NoteChanged is called, so each value must be
	// assigned before its call. The samples go in oldest first, 0.1 s apart.
	C_AnimationLayer &layer = *pEntity->GetAnimOverlay(0);
	layer = Layer(IDLE, 0.8f, 1.0f, 0, 0.7f);
	variable.NoteChanged(14.8f);
	layer = Layer(IDLE, 0.9f, 1.0f, 0, 0.8f);
	variable.NoteChanged(14.9f);
	layer = Layer(GESTURE, 0.1f, 0.6f, 0, 0.05f);
	variable.NoteChanged(15.0f);

	// With an interpolation amount of 0.1, time 15.05 looks back to 14.95, between the last "idle"
	// sample at cycle 0.9 and the first "gesture" sample at 0.1. The older samples must be
	// rewritten before that blend, or cycles of two different sequences would be mixed.
	pEntity->CheckForLayerChanges(Header(), 15.05f);
	EXPECT_EQ(layer.m_nSequence, GESTURE);
	EXPECT_GE(layer.m_flCycle, 0.05f);
	EXPECT_LE(layer.m_flCycle, 0.1f);
	// The weight of the newest sample alone. Blended with the 1.0 of the "idle" sample, it would
	// lie between the two.
	EXPECT_FLOAT_EQ(layer.m_flWeight, 0.6f);
	// Slightly below the 0.05 at which the new sequence is taken to start, so the event at exactly
	// 0.05 still counts as passed.
	EXPECT_FLOAT_EQ(pEntity->m_flOverlayPrevEventCycle[0], 0.04f);
	// Entry 0 is the newest sample, so 1 and 2 are the former "idle" ones. Entry 1 now holds the
	// newest sample's previous cycle, 0.05.
	const auto *pPrevious = variable.GetHistoryEntry(1);
	ASSERT_NE(pPrevious, nullptr);
	EXPECT_EQ(pPrevious->m_Value[0].m_nSequence, GESTURE);
	EXPECT_FLOAT_EQ(pPrevious->m_Value[0].m_flCycle, 0.05f);
	// The newest sample moved from 0.05 to 0.1; an equal step back from 0.05 puts this one at 0.0.
	const auto *pBeforePrevious = variable.GetHistoryEntry(2);
	ASSERT_NE(pBeforePrevious, nullptr);
	EXPECT_EQ(pBeforePrevious->m_Value[0].m_nSequence, GESTURE);
	// One sample interval before: the head's cycle run back from its previous cycle.
	EXPECT_NEAR(pBeforePrevious->m_Value[0].m_flCycle, 0.0f, 1e-4f);
}
} // namespace
