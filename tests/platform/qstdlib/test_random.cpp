// Random streams: repeatable per seed, inside their ranges, fair enough.
#include "qstdlib/random.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{
TEST(RandomTest, SameSeedSameSequence)
{
	CUniformRandomStream a, b;
	a.SetSeed(1234);
	b.SetSeed(1234);
	for (int i = 0; i < 100; ++i)
		EXPECT_EQ(a.RandomInt(0, 1000000), b.RandomInt(0, 1000000));
	b.SetSeed(4321);
	int same = 0;
	for (int i = 0; i < 100; ++i)
		same += a.RandomInt(0, 1000000) == b.RandomInt(0, 1000000);
	EXPECT_LT(same, 5);
}

TEST(RandomTest, RangesAreRespected)
{
	CUniformRandomStream stream;
	stream.SetSeed(7);
	std::vector<int> counts(6, 0);
	for (int i = 0; i < 60000; ++i)
	{
		int value = stream.RandomInt(10, 15);
		ASSERT_GE(value, 10);
		ASSERT_LE(value, 15);
		counts[static_cast<size_t>(value - 10)]++;
		float fl = stream.RandomFloat(-2.0f, 3.0f);
		ASSERT_GE(fl, -2.0f);
		ASSERT_LT(fl, 3.0f);
	}
	for (int count : counts)
		EXPECT_NEAR(count, 10000, 500);

	EXPECT_EQ(stream.RandomInt(5, 5), 5);
	EXPECT_EQ(stream.RandomInt(9, 3), 9);
	bool negative = false, positive = false;
	for (int i = 0; i < 1000; ++i)
	{
		int wide = stream.RandomInt(INT32_MIN, INT32_MAX);
		negative |= wide < 0;
		positive |= wide > 0;
	}
	EXPECT_TRUE(negative && positive);
	EXPECT_FLOAT_EQ(stream.RandomFloatExp(0.0f, 1.0f, 0.0f), 1.0f);
}

TEST(RandomTest, ProcessWideStreamAndInstall)
{
	RandomSeed(99);
	int first = RandomInt(0, 1 << 30);
	RandomSeed(99);
	EXPECT_EQ(RandomInt(0, 1 << 30), first);

	CUniformRandomStream own;
	own.SetSeed(99);
	InstallUniformRandomStream(&own);
	EXPECT_EQ(RandomInt(0, 1 << 30), first);
	InstallUniformRandomStream(nullptr);
}

TEST(RandomTest, GaussianHasItsMeanAndSpread)
{
	CUniformRandomStream uniform;
	uniform.SetSeed(3);
	CGaussianRandomStream gaussian(&uniform);
	double sum = 0, sumSquares = 0;
	const int count = 20000;
	for (int i = 0; i < count; ++i)
	{
		double value = gaussian.RandomFloat(5.0f, 2.0f);
		sum += value;
		sumSquares += value * value;
	}
	double mean = sum / count;
	double stddev = std::sqrt(sumSquares / count - mean * mean);
	EXPECT_NEAR(mean, 5.0, 0.1);
	EXPECT_NEAR(stddev, 2.0, 0.1);
}

// Draws taken in one call are the draws one at a time would give, from a new
// seed as from a stream already running, and the stream goes on from the same
// state.
TEST(RandomTest, DrawsInOneCallMatchDrawsOneAtATime)
{
	const float mins[] = {-1.0f, -1.0f, 0.3f, -5.0f, 0.0f, 2.0f, -1.0f};
	const float maxs[] = {1.0f, 1.0f, 1.0f, 5.0f, 0.0f, 3.0f, -0.5f};
	const int count = static_cast<int>(std::size(mins));
	for (int seed : {0, -5, 1234})
	{
		for (int before : {0, 3})
		{
			CUniformRandomStream single, batch;
			single.SetSeed(seed);
			batch.SetSeed(seed);
			for (int i = 0; i < before; ++i)
				EXPECT_EQ(batch.RandomInt(0, 1000), single.RandomInt(0, 1000));
			float values[std::size(mins)] = {};
			static_cast<IUniformRandomStream &>(batch).RandomFloats(values, mins, maxs, count);
			for (int i = 0; i < count; ++i)
				EXPECT_EQ(values[i], single.RandomFloat(mins[i], maxs[i]))
					<< "seed " << seed << ", " << before << " before, draw " << i;
			EXPECT_EQ(batch.RandomInt(0, 1 << 30), single.RandomInt(0, 1 << 30)) << "seed " << seed;
		}
	}
}

// A run longer than the chunks the call draws in, ending inside one, gives the
// draws one at a time would give; an empty run draws nothing.
TEST(RandomTest, LongAndEmptyRunsMatchDrawsOneAtATime)
{
	constexpr int COUNT = 37;
	float mins[COUNT];
	float maxs[COUNT];
	for (int i = 0; i < COUNT; ++i)
	{
		mins[i] = -1.0f - static_cast<float>(i);
		maxs[i] = 0.5f * static_cast<float>(i);
	}
	CUniformRandomStream single, batch;
	single.SetSeed(77);
	batch.SetSeed(77);
	IUniformRandomStream &stream = batch;
	stream.RandomFloats(nullptr, nullptr, nullptr, 0);
	float values[COUNT] = {};
	stream.RandomFloats(values, mins, maxs, COUNT);
	for (int i = 0; i < COUNT; ++i)
		EXPECT_EQ(values[i], single.RandomFloat(mins[i], maxs[i])) << "draw " << i;
	EXPECT_EQ(batch.RandomInt(0, 1 << 30), single.RandomInt(0, 1 << 30));
}

// Many runs of every length up to past a chunk, one after the other, give the
// draws one at a time would give: the states a run takes each from its first
// are the states the generator steps through. Every other run starts one float
// into its arrays, so the ranges and values need not be aligned beyond a float.
TEST(RandomTest, ManyRunsOfEveryLengthMatchDrawsOneAtATime)
{
	constexpr int LONGEST = 40;
	float mins[LONGEST + 1];
	float maxs[LONGEST + 1];
	for (int i = 0; i <= LONGEST; ++i)
	{
		mins[i] = i % 3 == 2 ? 0.1f : -1.0f;
		maxs[i] = 1.0f;
	}
	CUniformRandomStream single, batch;
	single.SetSeed(-9);
	batch.SetSeed(-9);
	IUniformRandomStream &stream = batch;
	float values[LONGEST + 1] = {};
	for (int run = 0; run < 2000; ++run)
	{
		const int count = 1 + run % LONGEST;
		const int offset = run % 2;
		stream.RandomFloats(values + offset, mins + offset, maxs + offset, count);
		for (int i = offset; i < offset + count; ++i)
			ASSERT_EQ(values[i], single.RandomFloat(mins[i], maxs[i])) << "run " << run << ", draw " << i - offset;
	}
	EXPECT_EQ(batch.RandomInt(0, 1 << 30), single.RandomInt(0, 1 << 30));
}

// The sequence a seed gives is fixed: saved games, replays and seeded effects
// depend on it, including the edge seeds (0 and the lowest int).
TEST(RandomTest, SeedsGiveTheirKnownSequences)
{
	struct Case
	{
		int seed;
		int draws[4];
		float flAcross;
		float flRising;
	};
	const Case cases[] = {
		{0, {893351815, 197493098, 1624379148, 1137522502}, 0.860872984f, 0.445151865f},
		{1, {893351815, 197493098, 1624379148, 1137522502}, 0.860872984f, 0.445151865f},
		{-5, {371215209, 1461168108, 1969410552, 1970338552}, 0.533558369f, 0.683650851f},
		{1234, {1421600653, 289723528, 88122086, 2018921851}, -0.177932814f, 0.536207676f},
		{INT32_MIN, {893351815, 197493098, 1624379148, 1137522502}, 0.860872984f, 0.445151865f},
		// The modulus itself would stop the generator at 0: it starts as 1 does.
		{2147483647, {893351815, 197493098, 1624379148, 1137522502}, 0.860872984f, 0.445151865f},
		{-2147483647, {893351815, 197493098, 1624379148, 1137522502}, 0.860872984f, 0.445151865f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.seed);
		CUniformRandomStream stream;
		stream.SetSeed(c.seed);
		for (int draw : c.draws)
			EXPECT_EQ(stream.RandomInt(0, 2147483645), draw);
		EXPECT_EQ(stream.RandomFloat(-1.0f, 1.0f), c.flAcross);
		EXPECT_EQ(stream.RandomFloat(0.1f, 1.0f), c.flRising);
	}
	CUniformRandomStream stream;
	stream.SetSeed(42);
	long long sum = 0;
	for (int i = 0; i < 1000000; ++i)
		sum += stream.RandomInt(0, 1000);
	EXPECT_EQ(sum, 500367055);
}
} // namespace
