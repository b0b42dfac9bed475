// The scan of a sequence's animation events: the cycle window (wrapping on a
// looping sequence only), client-side events skipped, named events resolved
// through the event registry, and neutral answers for numbers outside the model.
#include "registryfixture.h"
#include "studioimagepatches.h"

#include "../studio/studioimagebuilder.h"
#include "game_shared/animation/animationeventrecord.h"
#include "game_shared/animation/animationeventscan.h"
#include "game_shared/animation/eventregistry.h"
#include "game_shared/animation/sequencequeries.h"

#include <vector>

namespace
{
// Passed to each scan as the current time and expected back in m_flEventTime. It lies far outside
// the 0 to 1 cycle range, so a record that mixed up time and cycle would show.
constexpr float NOW = 12.5f;

// "loop" (looping) and "once" each with events 3 at 0.05, 2 at 0.5 and 1 at
// 0.95; "mixed" with client-side, named and numbered events.
CStudioImage EventModel()
{
	CStudioImageBuilder builder("events.mdl");
	builder.AddAnimation("still", 1);
	const int nLoop = builder.AddSequence("loop", {0}, 1, 1, STUDIO_LOOPING);
	const int nOnce = builder.AddSequence("once", {0});
	// Both sequences get the same events, so only the looping flag can explain a different result.
	// The numbers fall as the cycle rises, which lets an expected list tell scan order from
	// numeric order.
	for (const int nSequence : {nLoop, nOnce})
	{
		builder.AddEvent(nSequence, 0.05f, 3, "early");
		builder.AddEvent(nSequence, 0.5f, 2, "middle");
		builder.AddEvent(nSequence, 0.95f, 1, "late");
	}
	const int nMixed = builder.AddSequence("mixed", {0});
	builder.AddEvent(nMixed, 0.1f, 5001, "client numbered");
	builder.AddEvent(nMixed, 0.2f, 7, "server numbered");
	// Number 0 together with a name leaves the number to the registry. The three names cover a
	// shared client event, a shared server event in lower case and a name the registry does not
	// know yet.
	builder.AddEvent(nMixed, 0.3f, 0, "client named", "AE_CL_PLAYSOUND");
	builder.AddEvent(nMixed, 0.4f, 0, "server named", "ae_npc_leftfoot");
	builder.AddEvent(nMixed, 0.5f, 0, "model's own", "AE_MODEL_STOMP");
	return builder.Build();
}

// The events found in the window, in scan order.
std::vector<AnimationEventRecord> Scan(StudioHeader_t *pModel, int nSequence, float flStart, float flEnd)
{
	std::vector<AnimationEventRecord> found;
	AnimationEventRecord record;
	// The returned index is where the next call resumes, and 0 ends the scan. A hit on the first
	// event must therefore return a non-zero index, or the loop would stop before storing it.
	int nIndex = 0;
	while ((nIndex = NextAnimationEvent(pModel, nSequence, &record, flStart, flEnd, nIndex, NOW)) != 0)
		found.push_back(record);
	return found;
}

std::vector<int> Numbers(const std::vector<AnimationEventRecord> &records)
{
	std::vector<int> numbers;
	for (const AnimationEventRecord &record : records)
		numbers.push_back(record.m_nEvent);
	return numbers;
}

class AnimationEventScanTest : public RegistryTest
{
protected:
	CStudioImage m_Image = EventModel();
	// Points into m_Image, so it has to be declared after it: members are initialised in
	// declaration order.
	StudioHeader_t *m_pModel = &m_Image.Header();
};
} // namespace

TEST_F(AnimationEventScanTest, TheWindowWrapsOnALoopingSequenceOnly)
{
	// The start is inside the window and the end is not: the event at 0.5 is missing from 0.0..0.5
	// but found in 0.5..1.0, and 0.05..0.05 is empty. From 0.9 to 0.1 the loop matches 0.95 and
	// 0.05, reported in the model's event order, 3 before 1, not in playing order.
	const struct
	{
		int m_nSequence;
		float m_flStart;
		float m_flEnd;
		std::vector<int> m_Events;
	} cases[] = {
		{0, 0.9f, 0.1f, {3, 1}},
		{1, 0.9f, 0.1f, {}},
		{0, 0.0f, 0.5f, {3}},
		{1, 0.5f, 1.0f, {2, 1}},
		{0, 0.05f, 0.05f, {}},
	};
	for (const auto &c : cases)
		EXPECT_EQ(Numbers(Scan(m_pModel, c.m_nSequence, c.m_flStart, c.m_flEnd)), c.m_Events)
			<< c.m_nSequence << " " << c.m_flStart << ".." << c.m_flEnd;
}

TEST_F(AnimationEventScanTest, TheRecordCarriesTheEvent)
{
	const std::vector<AnimationEventRecord> found = Scan(m_pModel, 0, 0.9f, 0.1f);
	ASSERT_EQ(found.size(), 2u);
	EXPECT_STREQ(found[0].m_pszOptions, "early");
	EXPECT_FLOAT_EQ(found[0].m_flCycle, 0.05f);
	EXPECT_FLOAT_EQ(found[1].m_flEventTime, NOW);
	EXPECT_EQ(found[1].m_pSource, nullptr);
}

TEST_F(AnimationEventScanTest, ClientSideEventsAreSkippedAndNamedOnesResolved)
{
	const std::vector<AnimationEventRecord> found = Scan(m_pModel, 2, 0.0f, 1.0f);
	// 5001 and AE_CL_PLAYSOUND are left out as client events. The lower-case leftfoot name gives
	// its shared number 1, and AE_MODEL_STOMP gets 24, the first number after the shared ones.
	ASSERT_EQ(Numbers(found), (std::vector<int>{7, 1, 24}));
	EXPECT_EQ(found[1].m_nType, ANIMEVENT_BY_NAME | ANIMEVENT_FOR_SERVER);
	// A name that was not shared carries no server flag in the record, though the registry itself
	// types private events as server events.
	EXPECT_EQ(found[2].m_nType, ANIMEVENT_BY_NAME);
	EXPECT_TRUE(SequenceHasEvent(m_pModel, 2, 24));
	// Unlike the scan, this query also counts client-side events.
	EXPECT_TRUE(SequenceHasEvent(m_pModel, 2, 5001));
	EXPECT_FALSE(SequenceHasEvent(m_pModel, 2, 2));
	EXPECT_FALSE(SequenceHasEvent(m_pModel, -1, 7));
}

TEST_F(AnimationEventScanTest, NamedEventsResolveAgainAfterALevelStart)
{
	// Starting at 0.45 leaves only AE_MODEL_STOMP at 0.5, which takes 24 here.
	ASSERT_EQ(Numbers(Scan(m_pModel, 2, 0.45f, 1.0f)), std::vector<int>{24});
	StartLevel();
	// Another name takes 24 first in the new level. A number kept in the model from before would
	// now mean that other event, so the scan has to resolve the name again and gets 25.
	EXPECT_EQ(EventRegistry_RegisterPrivate("AE_OTHER_MODEL"), 24);
	EXPECT_EQ(Numbers(Scan(m_pModel, 2, 0.45f, 1.0f)), std::vector<int>{25});
}

TEST_F(AnimationEventScanTest, NumbersOutsideTheModelAnswerZero)
{
	AnimationEventRecord record;
	EXPECT_EQ(NextAnimationEvent(nullptr, 0, &record, 0.0f, 1.0f, 0, NOW), 0);
	EXPECT_EQ(NextAnimationEvent(m_pModel, 0, nullptr, 0.0f, 1.0f, 0, NOW), 0);
	// The model has sequences 0 to 2, so 3 is the first number past the end; the event index 3
	// below is likewise the first past three events.
	for (const int nSequence : {-1, 3, -1000})
		EXPECT_EQ(NextAnimationEvent(m_pModel, nSequence, &record, 0.0f, 1.0f, 0, NOW), 0) << nSequence;
	for (const int nIndex : {-1, 3, 50})
		EXPECT_EQ(NextAnimationEvent(m_pModel, 0, &record, 0.0f, 1.0f, nIndex, NOW), 0) << nIndex;
}
