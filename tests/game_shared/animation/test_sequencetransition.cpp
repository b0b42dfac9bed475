// Transitions through a model's node graph: the sequence on the way to the
// goal and the direction to play it, reversible sequences played backwards,
// and the goal itself when there is no way.
#include "studioimagepatches.h"

#include "../studio/studioimagebuilder.h"
#include "game_shared/animation/sequencetransition.h"

#include <gtest/gtest.h>

namespace
{
// Nodes stand (1), crouch (2), prone (3). Sequences: 0 stand_idle (1-1),
// 1 crouch_idle (2-2), 2 stand_to_crouch (1-2), 3 prone_idle (3-3),
// 4 crouch_to_prone (2-3, reversible), 5 free (no node).
CStudioImage PostureModel()
{
	CStudioImageBuilder builder("posture.mdl");
	builder.AddAnimation("still", 1);
	const int stand = builder.AddNode("stand");
	const int crouch = builder.AddNode("crouch");
	const int prone = builder.AddNode("prone");
	const int nodes[][2] = {{stand, stand}, {crouch, crouch}, {stand, crouch}, {prone, prone}, {crouch, prone}, {0, 0}};
	const char *labels[] = {"stand_idle", "crouch_idle", "stand_to_crouch", "prone_idle", "crouch_to_prone", "free"};
	for (int s = 0; s < 6; ++s)
	{
		builder.AddSequence(labels[s], {0});
		builder.SetSequenceNodes(s, nodes[s][0], nodes[s][1]);
	}
	builder.SetTransition(stand, crouch, crouch);
	builder.SetTransition(crouch, prone, prone);
	builder.SetTransition(prone, crouch, crouch);
	builder.SetTransition(crouch, stand, stand);
	CStudioImage image = builder.Build();
	studioimagepatches::SetReversible(image.Header(), 4);
	return image;
}
} // namespace

TEST(SequenceTransitionTest, TheWayThroughTheGraph)
{
	CStudioImage image = PostureModel();
	const struct
	{
		int m_nCurrent;
		int m_nGoal;
		int m_nDirectionIn;
		int m_nSequence;
		int m_nDirectionOut;
	} cases[] = {
		{0, 1, 1, 2, 1},	  // stand to crouch: the stand_to_crouch sequence
		{1, 3, 1, 4, 1},	  // crouch to prone
		{3, 1, 1, 4, -1},	  // prone to crouch: crouch_to_prone backwards
		{1, 0, 1, 0, 1},	  // crouch to stand: no sequence leads there, the goal
		{0, 0, -1, 0, 1},	  // already at the goal's node
		{5, 1, -1, 1, 1},	  // a sequence without nodes
		{0, 3, 7, 3, 7},	  // no entry from stand to prone: the goal, direction kept
		{2, 1, -1, 2, 1},	  // backwards from stand_to_crouch starts at stand
		{0, 9, 1, 9, 1},	  // a goal outside the model
		{-1, 0, 1, 0, 1},	  // a current sequence outside the model
		{0, -3, 1, -3, 1},	  // a negative goal
	};
	for (const auto &c : cases)
	{
		int nDirection = c.m_nDirectionIn;
		EXPECT_EQ(FindTransitionSequence(&image.Header(), c.m_nCurrent, c.m_nGoal, &nDirection), c.m_nSequence)
			<< c.m_nCurrent << " -> " << c.m_nGoal;
		EXPECT_EQ(nDirection, c.m_nDirectionOut) << c.m_nCurrent << " -> " << c.m_nGoal;
	}
	int nDirection = 1;
	EXPECT_EQ(FindTransitionSequence(nullptr, 0, 4, &nDirection), 4);
}
