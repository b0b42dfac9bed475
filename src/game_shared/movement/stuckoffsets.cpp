// The nudges the stuck check tries: 27 fine ones of at most 1/8 unit, then 27
// coarse ones of up to 2 units sideways and 6 up.
#include "game_shared/movement/gamemovement.h"

#include <array>

namespace
{
using OffsetTable = std::array<Vector, movement::STUCK_OFFSET_COUNT>;

OffsetTable BuildStuckOffsets()
{
	OffsetTable table{};
	int next = 0;
	auto add = [&](float x, float y, float z) { table[next++].Init(x, y, z); };

	const float fine[] = {-0.125f, 0.0f, 0.125f};
	for (float z : fine)
		add(0.0f, 0.0f, z);
	for (float y : fine)
		add(0.0f, y, 0.0f);
	for (float x : fine)
		add(x, 0.0f, 0.0f);
	const float fineCorners[] = {-0.125f, 0.125f};
	for (float x : fineCorners)
		for (float y : fineCorners)
			for (float z : fineCorners)
				add(x, y, z);

	const float lifts[] = {0.0f, 1.0f, 6.0f};
	const float coarse[] = {-2.0f, 0.0f, 2.0f};
	for (float z : lifts)
		add(0.0f, 0.0f, z);
	for (float y : coarse)
		add(0.0f, y, 0.0f);
	for (float x : coarse)
		add(x, 0.0f, 0.0f);
	for (float z : lifts)
		for (float x : coarse)
			for (float y : coarse)
				add(x, y, z);
	// The last entry stays (0, 0, 0).
	return table;
}
} // namespace

const Vector &movement::StuckOffset(int index)
{
	static const OffsetTable s_Offsets = BuildStuckOffsets();
	return s_Offsets[static_cast<size_t>(index) % s_Offsets.size()];
}
