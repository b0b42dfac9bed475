// Sequence choice by activity weight, labels and activity names, and activity
// resolution against the registry, on a built model.
#include "fakepredictioncontext.h"
#include "registryfixture.h"
#include "studioimagepatches.h"

#include "../studio/studioimagebuilder.h"
#include "game_shared/animation/activity.h"
#include "game_shared/animation/sequencequeries.h"
#include "game_shared/animation/sequenceresolution.h"
#include "game_shared/animation/weightedsequence.h"

#include <climits>

namespace
{
// idle_a (ACT_IDLE, 1), idle_b (ACT_IDLE, 3), walk (ACT_WALK, 1), walk_kept
// (ACT_WALK, -2), dance (a private activity, 1).
CStudioImage IdleModel()
{
	CStudioImageBuilder builder("idler.mdl");
	builder.AddAnimation("still", 1);
	builder.AddSequence("idle_a", {0}, 1, 1, 0, "ACT_IDLE");
	// Lower case on purpose: it has to resolve to the same activity as idle_a, while
	// GetSequenceActivityName still returns the model's own spelling.
	builder.AddSequence("idle_b", {0}, 1, 1, 0, "act_idle");
	builder.AddSequence("walk", {0}, 1, 1, 0, "ACT_WALK");
	builder.AddSequence("walk_kept", {0}, 1, 1, 0, "ACT_WALK");
	builder.AddSequence("dance", {0}, 1, 1, 0, "ACT_MODEL_DANCE");
	CStudioImage image = builder.Build();
	// A negative weight marks a sequence that is kept once it is current; for comparing weights
	// its size counts, so -2 outweighs 1.
	const int weights[] = {1, 3, 1, -2, 1};
	for (int s = 0; s < 5; ++s)
		studioimagepatches::SetActivityWeight(image.Header(), s, weights[s]);
	return image;
}

class WeightedSequenceTest : public RegistryTest
{
protected:
	// Ends any command still open, so its seed cannot steer the picks of a later test.
	void TearDown() override { fakeprediction::EndCommand(); }

	// Each test builds its own image, because tests patch the weights and the queries write flags,
	// numbers and a version into the model.
	CStudioImage m_Image = IdleModel();
	StudioHeader_t *m_pModel = &m_Image.Header();
};
} // namespace

TEST_F(WeightedSequenceTest, WeightsOneToThreePickTheHeavierThreeTimesAsOften)
{
	int counts[2] = {0, 0};
	// Weights 1 and 3 should give about 1000 and 3000 of the 4000 draws, a ratio of 3. The limits
	// 2.6 and 3.5 lie roughly four standard deviations away, so chance alone should hardly ever
	// fail the test.
	for (int i = 0; i < 4000; ++i)
	{
		const int nSequence = PickWeightedSequence(m_pModel, ACT_IDLE, -1);
		// Has to stop the test on failure, since the number indexes counts on the next line.
		ASSERT_TRUE(nSequence == 0 || nSequence == 1);
		++counts[nSequence];
	}
	const double flRatio = static_cast<double>(counts[1]) / counts[0];
	EXPECT_GT(flRatio, 2.6);
	EXPECT_LT(flRatio, 3.5);
}

TEST_F(WeightedSequenceTest, ASequenceToKeepWithNegativeWeightIsReturnedAtOnce)
{
	// Weighing 1 against 2, a free draw would give sequence 2 about every third time. Fifty
	// answers of 3 in a row show that no draw takes place.
	for (int i = 0; i < 50; ++i)
		ASSERT_EQ(PickWeightedSequence(m_pModel, ACT_WALK, 3), 3);

	// With a positive weight the current sequence loses its hold and is drawn like the others, so
	// both walks must turn up.
	studioimagepatches::SetActivityWeight(m_Image.Header(), 3, 2);
	// Sequences 2 and 3 map to slots 0 and 1.
	bool bSeen[2] = {false, false};
	for (int i = 0; i < 200; ++i)
		bSeen[PickWeightedSequence(m_pModel, ACT_WALK, 3) - 2] = true;
	EXPECT_TRUE(bSeen[0]);
	EXPECT_TRUE(bSeen[1]);
}

TEST_F(WeightedSequenceTest, WeightsAtTheEndsOfTheIntRangeCountAsTheGreatest)
{
	// INT_MIN has no positive counterpart in an int, so plain negation would overflow. It has to
	// count as the greatest weight and beat the 3 of idle_b.
	studioimagepatches::SetActivityWeight(m_Image.Header(), 0, INT_MIN);
	EXPECT_EQ(PickHeaviestSequence(m_pModel, ACT_IDLE), 0);
	// Two weights of INT_MAX add up to more than an int holds, yet the draw must still land on one
	// of the two.
	studioimagepatches::SetActivityWeight(m_Image.Header(), 0, INT_MAX);
	studioimagepatches::SetActivityWeight(m_Image.Header(), 1, INT_MAX);
	for (int i = 0; i < 20; ++i)
	{
		const int nSequence = PickWeightedSequence(m_pModel, ACT_IDLE, -1);
		EXPECT_TRUE(nSequence == 0 || nSequence == 1) << nSequence;
	}
}

TEST_F(WeightedSequenceTest, NeutralAnswers)
{
	// A null model answers 0, whereas a model without the activity answers -1. A caller therefore
	// cannot tell the null answer from a real sequence 0.
	EXPECT_EQ(PickWeightedSequence(nullptr, ACT_IDLE, -1), 0);
	EXPECT_EQ(PickWeightedSequence(m_pModel, ACT_RUN, -1), -1);
	EXPECT_EQ(PickHeaviestSequence(nullptr, ACT_IDLE), 0);
	EXPECT_EQ(PickHeaviestSequence(m_pModel, ACT_RUN), -1);
	EXPECT_EQ(FindSequenceForLabel(nullptr, "walk"), 0);
	EXPECT_EQ(FindActivityForLabel(nullptr, "ACT_WALK"), 0);
	// Starts at 7 to show that the weight is set to 0 even when the query fails.
	int nWeight = 7;
	EXPECT_EQ(GetSequenceActivity(nullptr, 0, &nWeight), 0);
	EXPECT_EQ(nWeight, 0);
	// Five sequences are numbered 0 to 4, so 5 is the first past the end.
	for (const int nSequence : {-1, -100, 5})
	{
		nWeight = 7;
		EXPECT_EQ(GetSequenceActivity(m_pModel, nSequence, &nWeight), -1) << nSequence;
		EXPECT_EQ(nWeight, 0);
		EXPECT_EQ(GetSequenceFlags(m_pModel, nSequence), 0);
		EXPECT_STREQ(GetSequenceName(m_pModel, nSequence), "Unknown");
		EXPECT_STREQ(GetSequenceActivityName(m_pModel, nSequence), "Unknown");
		// A failed box query returns false and must leave the caller's corners alone.
		Vector mins(1, 1, 1);
		Vector maxs(2, 2, 2);
		EXPECT_FALSE(GetSequenceBox(m_pModel, nSequence, mins, maxs));
		EXPECT_EQ(mins, Vector(1, 1, 1));
	}
	EXPECT_STREQ(GetSequenceName(nullptr, 0), "Unknown");
}

TEST_F(WeightedSequenceTest, HeaviestAndLabels)
{
	EXPECT_EQ(PickHeaviestSequence(m_pModel, ACT_IDLE), 1);
	// walk_kept wins with -2 against 1, by the size of its weight.
	EXPECT_EQ(PickHeaviestSequence(m_pModel, ACT_WALK), 3);
	EXPECT_EQ(FindSequenceForLabel(m_pModel, "WALK"), 2);
	EXPECT_EQ(FindSequenceForLabel(m_pModel, "nothing"), -1);
	// No sequence has this label, so the text is taken as an activity name and one of the two
	// idles is drawn; either is right.
	const int nIdle = FindSequenceForLabel(m_pModel, "ACT_IDLE");
	EXPECT_TRUE(nIdle == 0 || nIdle == 1) << nIdle;
	EXPECT_EQ(FindActivityForLabel(m_pModel, "act_walk"), ACT_WALK);
	EXPECT_EQ(FindActivityForLabel(m_pModel, "ACT_RUN"), -1);
	EXPECT_STREQ(GetSequenceName(m_pModel, 2), "walk");
	EXPECT_STREQ(GetSequenceActivityName(m_pModel, 1), "act_idle");
}

TEST_F(WeightedSequenceTest, AskingForAnEventIndexesASequenceWithoutEvents)
{
	// Events are indexed on the first question about them. The flag means the sequence has been
	// looked through, not that it has events, so it is set here although the answer is false.
	ASSERT_EQ(GetSequenceFlags(m_pModel, 4) & STUDIO_EVENTS_INDEXED, 0);
	EXPECT_FALSE(SequenceHasEvent(m_pModel, 4, 1));
	EXPECT_NE(GetSequenceFlags(m_pModel, 4) & STUDIO_EVENTS_INDEXED, 0);
}

TEST_F(WeightedSequenceTest, ActivitiesResolveByNameAndAgainAfterALevelStart)
{
	int nWeight = 0;
	EXPECT_EQ(GetSequenceActivity(m_pModel, 1, &nWeight), ACT_IDLE);
	EXPECT_EQ(nWeight, 3);
	// Asking for one activity resolves it, registers the private name, indexes the events and
	// stamps the model with the registry's version, as the checks below show.
	const int nDance = GetSequenceActivity(m_pModel, 4);
	EXPECT_EQ(nDance, ActivityRegistry_IndexForName("ACT_MODEL_DANCE"));
	EXPECT_NE(GetSequenceFlags(m_pModel, 4) & STUDIO_ACTIVITY_RESOLVED, 0);
	EXPECT_NE(GetSequenceFlags(m_pModel, 4) & STUDIO_EVENTS_INDEXED, 0) << "a sequence without events is indexed too";
	EXPECT_EQ(m_pModel->m_nActivityListVersion, ActivityRegistry_Version());

	StartLevel();
	// The level start freed the private numbers, and another name now takes the dance's old one.
	// The model's version no longer matches, so the next query resolves again and gets the
	// following number.
	EXPECT_EQ(ActivityRegistry_RegisterPrivate("ACT_OTHER_MODEL"), nDance);
	EXPECT_EQ(GetSequenceActivity(m_pModel, 4), nDance + 1);

	// Puts the stamp one behind the registry, which makes the next query resolve again. The name
	// is still registered, so the number does not change.
	MarkActivitiesStale(m_pModel);
	EXPECT_EQ(m_pModel->m_nActivityListVersion, ActivityRegistry_Version() - 1);
	EXPECT_EQ(GetSequenceActivity(m_pModel, 4), nDance + 1);
	EXPECT_EQ(m_pModel->m_nActivityListVersion, ActivityRegistry_Version());
}
