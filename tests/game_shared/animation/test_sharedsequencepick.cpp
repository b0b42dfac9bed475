// The command-seeded sequence choice. This test is built twice, once as the
// server builds the shared code and once as the client does: both builds must
// pick what the table says for each command seed, so the client predicting a
// command picks the server's sequence.
#include "fakepredictioncontext.h"
#include "registryfixture.h"
#include "studioimagepatches.h"

#include "../studio/studioimagebuilder.h"
#include "game_shared/animation/activity.h"
#include "game_shared/animation/sequencedraw.h"
#include "game_shared/animation/weightedsequence.h"

#include "qstdlib/random.h"

namespace
{
// Four sequences of ACT_IDLE weighing 1, 2, 3 and 4.
CStudioImage FourIdles()
{
	CStudioImageBuilder builder("fouridles.mdl");
	builder.AddAnimation("still", 1);
	for (const char *pszLabel : {"idle1", "idle2", "idle3", "idle4"})
		builder.AddSequence(pszLabel, {0}, 1, 1, 0, "ACT_IDLE");
	CStudioImage image = builder.Build();
	for (int s = 0; s < 4; ++s)
		studioimagepatches::SetActivityWeight(image.Header(), s, s + 1);
	return image;
}

using SharedSequencePickTest = RegistryTest;
} // namespace

TEST_F(SharedSequencePickTest, BothLibrariesPickAlikeForOneCommandSeed)
{
	CStudioImage image = FourIdles();
	const struct
	{
		int m_nSeed;
		int m_nSequence;
	} cases[] = {
		{0, 1}, {1, 2}, {2, 2}, {3, 3}, {4, 2}, {5, 3}, {6, 1}, {7, 2}, {1000, 3}, {-1, 1}, {123456, 3}, {0x7FFFFFFF, 2},
	};
	for (const auto &c : cases)
	{
		fakeprediction::BeginCommand(c.m_nSeed);
		RandomSeed(c.m_nSeed ^ 77); // the stream's state before the command does not matter
		EXPECT_EQ(PickWeightedSequence(&image.Header(), ACT_IDLE, -1), c.m_nSequence) << c.m_nSeed;
		fakeprediction::EndCommand();
	}
}

TEST(SequenceDrawTest, TheSeededDrawDependsOnlyOnTheSeed)
{
	for (const int nSeed : {-1, 0, 1, 12345, 0x7FFFFFFF})
	{
		RandomSeed(3);
		const int nFirst = SequenceDrawForCommandSeed(nSeed, 1000);
		RandomSeed(99);
		EXPECT_EQ(SequenceDrawForCommandSeed(nSeed, 1000), nFirst) << nSeed;
		EXPECT_GE(nFirst, 0);
		EXPECT_LT(nFirst, 1000);
	}
}
