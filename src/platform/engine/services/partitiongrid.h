// CPartitionGrid: the elements of the spatial partition filed in a flat grid of
// square columns over the world's x and y (levels spread out more than up).
// Each column keeps the boxes of the elements that reach into it side by side,
// grouped by the lists the elements are in, so that a walk tests in a row only
// the boxes of the lists it asks for; an element wider than a few columns, or
// reaching outside the grid, is kept in one list that every walk tests first.
// Each element remembers where its boxes sit, so that a move or removal finds
// them at once. A segment walks only the columns its swept box passes, nearest
// first, and stops at the fraction the caller's visits leave it.
#pragma once

#include "engine/level/segmentbox.h"
#include "ostrum1/mathlib/vector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

class CPartitionGrid
{
public:
	// The grid covers -HALF_WORLD..HALF_WORLD on x and y in columns this wide.
	static constexpr float HALF_WORLD = 32768.0f;
	static constexpr float COLUMN_SIZE = 256.0f;
	static constexpr int COLUMNS = 256;
	// Elements reaching into more columns than this along x or y are kept in the
	// list of wide elements.
	static constexpr int MAX_COLUMNS_PER_AXIS = 4;
	// A walk of these lists passes every element, those in no list too.
	static constexpr int EVERY_LIST = -1;

	// What a visit asks of the walk, and how a walk ended.
	enum class Walk
	{
		CONTINUE,
		STOP,
		// The visit added or removed elements: the walk ends and the caller starts
		// it again.
		CHANGED,
	};

	CPartitionGrid();

	// Files element id (0 or more) with the box; an element filed already moves.
	void Insert(int id, const Vector &mins, const Vector &maxs);
	// The lists (a mask) the element is filed under, kept until it is removed;
	// a filed element keeps its box.
	void SetLists(int id, int lists);
	// Takes the element out, forgetting its lists.
	void Remove(int id);
	bool Contains(int id) const;
	// Changes whenever an element is added to or taken from a column or the list.
	uint32_t Version() const { return m_nVersion; }

	// Calls visit(id) for each filed element of one of the lists whose box
	// passes touches(mins, maxs) in the columns the box mins..maxs reaches (an
	// element may be offered more than once). A visit that adds, moves or
	// removes elements must return CHANGED: the walk then ends at once.
	// touches may offer MayTouch(mins, maxs), a test without branches that
	// lets by every box touches passes: the walk then runs it over a bucket's
	// boxes side by side and asks touches only of those it lets by, so which
	// of a row of boxes a query meets decides no branch before its answer.
	template <typename Touches, typename Visit>
	Walk WalkBox(int lists, const Vector &mins, const Vector &maxs, const Touches &touches, const Visit &visit) const;
	// The same for the columns the segment start..start+delta passes, grown by
	// grow, before maxFraction() (asked again before each column), nearer
	// columns first.
	template <typename MaxFraction, typename Touches, typename Visit>
	Walk WalkSegment(int lists, const Vector &start, const Vector &delta, const Vector &grow,
					 const MaxFraction &maxFraction, const Touches &touches, const Visit &visit) const;

private:
	// An element's box as the slab test reads it.
	struct Entry
	{
		SlabVector m_vecMins;
		SlabVector m_vecMaxs;
		int m_nElement;
	};

	// The entries of one column (or of the wide elements) in the same lists.
	struct Bucket
	{
		int m_nLists = 0;
		std::vector<Entry> m_Entries;
	};
	// A column's buckets, one per set of lists; a bucket once made stays.
	using Cell = std::vector<Bucket>;

	static constexpr int MAX_CELLS_PER_ELEMENT = MAX_COLUMNS_PER_AXIS * MAX_COLUMNS_PER_AXIS;

	// The columns a box reaches (row by row), or that it is a wide element.
	struct Span
	{
		bool m_bWide = false;
		int m_nX0 = 0, m_nY0 = 0, m_nX1 = -1, m_nY1 = -1;

		// The four columns are compared side by side.
		bool operator==(const Span &other) const
		{
			using Int4 = int __attribute__((vector_size(16)));
			const Int4 columns = {m_nX0, m_nY0, m_nX1, m_nY1};
			const Int4 otherColumns = {other.m_nX0, other.m_nY0, other.m_nX1, other.m_nY1};
			Int4 same = columns == otherColumns;
			same &= __builtin_shufflevector(same, same, 2, 3, 0, 1);
			same &= __builtin_shufflevector(same, same, 1, 0, 3, 2);
			return m_bWide == other.m_bWide && same[0];
		}
	};

	// Where an element's entry sits in one of its cells: the bucket, and the
	// place in the bucket's entries.
	struct Place
	{
		int m_nBucket = 0;
		int m_nSlot = 0;
	};

	// Where an element is filed: its span, its lists, and the place of its entry
	// in each of its cells (its columns row by row, or the one list of wide
	// elements); a move reads a cell's bucket and slot side by side. A cell's
	// buckets stay where they are.
	struct Placement
	{
		bool m_bFiled = false;
		Span m_Span;
		int m_nLists = 0;
		Place m_Places[MAX_CELLS_PER_ELEMENT] = {};

		// The number of the column's cell among the element's.
		int CellNumber(int x, int y) const
		{
			return m_Span.m_bWide ? 0 : (y - m_Span.m_nY0) * (m_Span.m_nX1 - m_Span.m_nX0 + 1) + x - m_Span.m_nX0;
		}
	};

	// The column holding the coordinate, the nearest one for coordinates outside the grid.
	// (Truncation is the floor here: what is below 0, or no number, was taken first.)
	static int ColumnOf(float coordinate)
	{
		float column = (coordinate + HALF_WORLD) * (1.0f / COLUMN_SIZE);
		if (!(column >= 0.0f))
			return 0;
		return column >= COLUMNS - 1 ? COLUMNS - 1 : static_cast<int>(column);
	}
	static float ColumnStart(int column) { return column * COLUMN_SIZE - HALF_WORLD; }
	static bool WalksBucket(int lists, const Bucket &bucket) { return lists == EVERY_LIST || (bucket.m_nLists & lists); }
	// The place of the cell's bucket of those lists, made when missing.
	static int BucketIndexOf(Cell &cell, int lists);
	Cell &Column(int x, int y) { return m_Columns[y * COLUMNS + x]; }
	const Cell &Column(int x, int y) const { return m_Columns[y * COLUMNS + x]; }
	// The four corner coordinates go through ColumnOf's steps side by side.
	static Span SpanOf(const Vector &mins, const Vector &maxs)
	{
		using Int4 = int __attribute__((vector_size(16)));
		const SlabVector corners = {mins.x, mins.y, maxs.x, maxs.y};
		const SlabVector zero = {0.0f, 0.0f, 0.0f, 0.0f};
		const SlabVector last = {COLUMNS - 1, COLUMNS - 1, COLUMNS - 1, COLUMNS - 1};
		SlabVector column = (corners + HALF_WORLD) * (1.0f / COLUMN_SIZE);
		column = column >= zero ? column : zero;
		column = column >= last ? last : column;
		const Int4 index = __builtin_convertvector(column, Int4);
		// Whether the mins are from the grid's low edge and the maxs below its
		// high edge, and the columns reached across x and y (lanes 0 and 1) few
		// enough; the lanes are then folded into lane 0.
		const SlabVector edges = {-HALF_WORLD, -HALF_WORLD, HALF_WORLD, HALF_WORLD};
		const Int4 inside = __builtin_shufflevector(corners >= edges, corners < edges, 0, 1, 6, 7);
		const Int4 reach = __builtin_shufflevector(index, index, 2, 3, 2, 3) - index;
		Int4 narrow = inside & (reach < MAX_COLUMNS_PER_AXIS);
		narrow &= __builtin_shufflevector(narrow, narrow, 2, 3, 0, 1);
		narrow &= __builtin_shufflevector(narrow, narrow, 1, 0, 3, 2);
		Span span;
		span.m_nX0 = index[0];
		span.m_nY0 = index[1];
		span.m_nX1 = index[2];
		span.m_nY1 = index[3];
		span.m_bWide = !narrow[0];
		return span;
	}
	// Writes the box into each of the filed element's entries where they sit.
	void Rewrite(const Placement &placement, SlabVector mins, SlabVector maxs);
	// Calls apply(cell, x, y, number) with each cell the placement names, its
	// column and its number among the element's: its columns, row by row, or
	// the list of wide elements (x, y and number then 0).
	template <typename Apply> void ForEachCell(const Placement &placement, const Apply &apply);
	// The element's entry in the cell of that number.
	Entry &EntryIn(Cell &cell, const Placement &placement, int number)
	{
		const Place &place = placement.m_Places[number];
		return cell[place.m_nBucket].m_Entries[place.m_nSlot];
	}
	// Files the element anew in the columns of span (making its placement when missing).
	[[gnu::noinline]] void Refile(int id, const Span &span, const SlabVector &mins, const SlabVector &maxs);
	// Adds the element's entries, with the box, to the cells of its placement.
	void File(int id, const SlabVector &mins, const SlabVector &maxs);
	// Takes the element's entries out of its cells.
	void Unfile(int id);
	// The columns the box mins..maxs reaches, without the wide elements.
	template <typename Touches, typename Visit>
	Walk WalkColumns(int lists, const Vector &mins, const Vector &maxs, const Touches &touches,
					 const Visit &visit) const;
	template <typename Touches, typename Visit>
	Walk WalkCell(int lists, const Cell &cell, const Touches &touches, const Visit &visit) const;
	// The visits of a bucket's entries whose boxes pass touches, in order.
	template <typename Touches, typename Visit>
	static Walk WalkEntries(const std::vector<Entry> &entries, const Touches &touches, const Visit &visit);

	std::vector<Cell> m_Columns;
	Cell m_Wide;
	std::vector<Placement> m_Placements;
	uint32_t m_nVersion = 0;
};

// A visit that changes the grid returns CHANGED, so no walk goes on over
// buckets or entries that may have moved: the walk keeps its place in a
// bucket's entries while the visits go on.
template <typename Touches, typename Visit>
CPartitionGrid::Walk CPartitionGrid::WalkCell(int lists, const Cell &cell, const Touches &touches,
											  const Visit &visit) const
{
	for (const Bucket &bucket : cell)
	{
		if (!WalksBucket(lists, bucket))
			continue;
		Walk result = WalkEntries(bucket.m_Entries, touches, visit);
		if (result != Walk::CONTINUE)
			return result;
	}
	return Walk::CONTINUE;
}

// Up to 64 entries at a time: the bits of those MayTouch lets by (all of them
// without it), then touches and visit for each, in order. A visit that changes
// the grid ends the walk, so the bits never outlive the entries they were taken
// from.
template <typename Touches, typename Visit>
CPartitionGrid::Walk CPartitionGrid::WalkEntries(const std::vector<Entry> &entries, const Touches &touches,
												 const Visit &visit)
{
	constexpr size_t BATCH = 64;
	for (size_t first = 0; first < entries.size(); first += BATCH)
	{
		const Entry *pBatch = entries.data() + first;
		const size_t count = std::min(BATCH, entries.size() - first);
		uint64_t letBy = count == BATCH ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
		if constexpr (requires(const SlabVector &box) { touches.MayTouch(box, box); })
		{
			letBy = 0;
			for (size_t i = 0; i < count; ++i)
				letBy |= uint64_t{touches.MayTouch(pBatch[i].m_vecMins, pBatch[i].m_vecMaxs)} << i;
		}
		for (; letBy; letBy &= letBy - 1)
		{
			const Entry &entry = pBatch[std::countr_zero(letBy)];
			if (!touches(entry.m_vecMins, entry.m_vecMaxs))
				continue;
			Walk result = visit(entry.m_nElement);
			if (result != Walk::CONTINUE)
				return result;
		}
	}
	return Walk::CONTINUE;
}

template <typename Touches, typename Visit>
CPartitionGrid::Walk CPartitionGrid::WalkBox(int lists, const Vector &mins, const Vector &maxs, const Touches &touches,
											 const Visit &visit) const
{
	Walk result = WalkCell(lists, m_Wide, touches, visit);
	return result == Walk::CONTINUE ? WalkColumns(lists, mins, maxs, touches, visit) : result;
}

template <typename Touches, typename Visit>
CPartitionGrid::Walk CPartitionGrid::WalkColumns(int lists, const Vector &mins, const Vector &maxs,
												 const Touches &touches, const Visit &visit) const
{
	Walk result = Walk::CONTINUE;
	int x0 = ColumnOf(mins.x), x1 = ColumnOf(maxs.x), y0 = ColumnOf(mins.y), y1 = ColumnOf(maxs.y);
	for (int y = y0; y <= y1 && result == Walk::CONTINUE; ++y)
	{
		for (int x = x0; x <= x1 && result == Walk::CONTINUE; ++x)
			result = WalkCell(lists, Column(x, y), touches, visit);
	}
	return result;
}

// The segment is walked one row of columns at a time along the axis (x or y)
// it moves most along; in each row it covers the columns across that its swept
// box reaches while it is in the row.
template <typename MaxFraction, typename Touches, typename Visit>
CPartitionGrid::Walk CPartitionGrid::WalkSegment(int lists, const Vector &start, const Vector &delta,
												 const Vector &grow, const MaxFraction &maxFraction,
												 const Touches &touches, const Visit &visit) const
{
	Walk result = WalkCell(lists, m_Wide, touches, visit);
	if (result != Walk::CONTINUE)
		return result;
	int along = std::fabs(delta.x) >= std::fabs(delta.y) ? 0 : 1;
	int across = 1 - along;
	if (!(std::fabs(delta[along]) > 0.0f))
		return WalkColumns(lists, start - grow, start + grow, touches, visit);

	float inverse = 1.0f / delta[along];
	int step = delta[along] > 0.0f ? 1 : -1;
	float reach = step * grow[along];
	int first = ColumnOf(start[along] - reach);
	int last = ColumnOf(start[along] + delta[along] * maxFraction() + reach);
	int stepAcross = delta[across] >= 0.0f ? 1 : -1;
	// Counted walks: a row or column past the last is never reached, whatever
	// the numbers (a fraction or coordinate that is not a number included).
	int rows = (last - first) * step;
	for (int passed = 0; passed <= rows; ++passed)
	{
		int row = first + passed * step;
		// The fractions during which the swept box reaches into the row.
		float nearEdge = ColumnStart(step > 0 ? row : row + 1) - reach;
		float farEdge = ColumnStart(step > 0 ? row + 1 : row) + reach;
		float enter = std::fmax((nearEdge - start[along]) * inverse, 0.0f);
		float limit = maxFraction();
		if (enter > limit)
			break;
		float leave = std::fmin((farEdge - start[along]) * inverse, limit);
		if (!(enter <= leave))
			continue;
		float a = start[across] + delta[across] * enter;
		float b = start[across] + delta[across] * leave;
		int from = ColumnOf((stepAcross > 0 ? std::fmin(a, b) : std::fmax(a, b)) - stepAcross * grow[across]);
		int to = ColumnOf((stepAcross > 0 ? std::fmax(a, b) : std::fmin(a, b)) + stepAcross * grow[across]);
		int columns = (to - from) * stepAcross;
		for (int crossed = 0; crossed <= columns; ++crossed)
		{
			int column = from + crossed * stepAcross;
			result = along == 0 ? WalkCell(lists, Column(row, column), touches, visit)
								: WalkCell(lists, Column(column, row), touches, visit);
			if (result != Walk::CONTINUE)
				return result;
		}
	}
	return Walk::CONTINUE;
}
