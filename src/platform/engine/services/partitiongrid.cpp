/*
 * Files boxes by element id into the grid columns of their span, or into one shared cell when the
 * span is wide. A cell groups its entries in buckets by their lists value, and a placement
 * remembers the bucket and slot of its entry in each cell, so rewriting or taking out needs no
 * search. Entries and placements must therefore change together, which File and Unfile see to.
 */
#include "engine/services/partitiongrid.h"

CPartitionGrid::CPartitionGrid() : m_Columns(COLUMNS * COLUMNS) {}

int CPartitionGrid::BucketIndexOf(Cell &cell, int lists)
{
	for (size_t i = 0; i < cell.size(); ++i)
	{
		if (cell[i].m_nLists == lists)
			return static_cast<int>(i);
	}
	// Buckets are added at the end and stay when emptied, so the bucket numbers held in placements
	// remain right.
	cell.push_back({lists, {}});
	return static_cast<int>(cell.size()) - 1;
}

template <typename Apply> void CPartitionGrid::ForEachCell(const Placement &placement, const Apply &apply)
{
	const Span &span = placement.m_Span;
	if (span.m_bWide)
	{
		apply(m_Wide, 0, 0, 0);
		return;
	}
	// Cells are numbered row by row: for x 2 to 3 and y 5 to 6, (3, 5) is 1 and (2, 6) is 2. The
	// numbers index m_Places, so Rewrite must walk in the same order.
	int number = 0;
	for (int y = span.m_nY0; y <= span.m_nY1; ++y)
	{
		for (int x = span.m_nX0; x <= span.m_nX1; ++x)
			apply(Column(x, y), x, y, number++);
	}
}

// A move within the same columns only rewrites the element's boxes where they
// sit; any other insertion is refiled, apart, so that the rewrite needs no frame.
void CPartitionGrid::Insert(int id, const Vector &mins, const Vector &maxs)
{
	const Span span = SpanOf(mins, maxs);
	if (id < static_cast<int>(m_Placements.size()))
	{
		const Placement &filed = m_Placements[id];
		if (filed.m_bFiled && filed.m_Span == span)
		{
			// The version stays as it is, since no entry changes place.
			Rewrite(filed, ToSlabVector(mins), ToSlabVector(maxs));
			return;
		}
	}
	Refile(id, span, ToSlabVector(mins), ToSlabVector(maxs));
}

void CPartitionGrid::Refile(int id, const Span &span, const SlabVector &mins, const SlabVector &maxs)
{
	if (id >= static_cast<int>(m_Placements.size()))
		m_Placements.resize(id + 1);
	// Must come before the new span is stored, as the old one tells Unfile which cells to visit.
	Unfile(id);
	m_Placements[id].m_Span = span;
	File(id, mins, maxs);
	++m_nVersion;
}

// The box is taken by value and the span read into locals: the entries it
// writes could otherwise be where they are read from.
void CPartitionGrid::Rewrite(const Placement &placement, SlabVector mins, SlabVector maxs)
{
	if (placement.m_Span.m_bWide)
	{
		Entry &entry = EntryIn(m_Wide, placement, 0);
		entry.m_vecMins = mins;
		entry.m_vecMaxs = maxs;
		return;
	}
	const int x0 = placement.m_Span.m_nX0, x1 = placement.m_Span.m_nX1;
	const int y0 = placement.m_Span.m_nY0, y1 = placement.m_Span.m_nY1;
	const Place *pPlace = placement.m_Places;
	for (int y = y0; y <= y1; ++y)
	{
		Cell *pCell = &m_Columns[y * COLUMNS + x0];
		for (int x = x0; x <= x1; ++x, ++pCell, ++pPlace)
		{
			Entry &entry = (*pCell)[pPlace->m_nBucket].m_Entries[pPlace->m_nSlot];
			entry.m_vecMins = mins;
			entry.m_vecMaxs = maxs;
		}
	}
}

void CPartitionGrid::SetLists(int id, int lists)
{
	if (id < 0)
		return;
	if (id >= static_cast<int>(m_Placements.size()))
		m_Placements.resize(id + 1);
	Placement &placement = m_Placements[id];
	if (placement.m_nLists == lists)
		return;
	if (!placement.m_bFiled)
	{
		placement.m_nLists = lists;
		return;
	}
	// Each cell holds the same box, so the first one's copy is enough to file the element again.
	Entry box;
	ForEachCell(placement, [&](Cell &cell, int, int, int number) {
		if (number == 0)
			box = EntryIn(cell, placement, number);
	});
	Unfile(id);
	// File picks the bucket by this value, so it has to be set first.
	placement.m_nLists = lists;
	File(id, box.m_vecMins, box.m_vecMaxs);
	++m_nVersion;
}

void CPartitionGrid::Remove(int id)
{
	if (id < 0 || id >= static_cast<int>(m_Placements.size()))
		return;
	// Read before Unfile clears it; removing an element that was not filed leaves the version
	// alone.
	const bool bFiled = m_Placements[id].m_bFiled;
	Unfile(id);
	m_Placements[id] = Placement();
	if (bFiled)
		++m_nVersion;
}

bool CPartitionGrid::Contains(int id) const
{
	return id >= 0 && id < static_cast<int>(m_Placements.size()) && m_Placements[id].m_bFiled;
}

void CPartitionGrid::File(int id, const SlabVector &mins, const SlabVector &maxs)
{
	Placement &placement = m_Placements[id];
	ForEachCell(placement, [&](Cell &cell, int, int, int number) {
		const int bucket = BucketIndexOf(cell, placement.m_nLists);
		std::vector<Entry> &entries = cell[bucket].m_Entries;
		placement.m_Places[number] = {bucket, static_cast<int>(entries.size())};
		entries.push_back({mins, maxs, id});
	});
	placement.m_bFiled = true;
}

// The last entry of each bucket takes the place of the one taken out, and its
// element learns its new place.
void CPartitionGrid::Unfile(int id)
{
	Placement &placement = m_Placements[id];
	if (!placement.m_bFiled)
		return;
	ForEachCell(placement, [&](Cell &cell, int x, int y, int number) {
		std::vector<Entry> &entries = cell[placement.m_Places[number].m_nBucket].m_Entries;
		const int slot = placement.m_Places[number].m_nSlot;
		const int last = static_cast<int>(entries.size()) - 1;
		// With five entries and slot 1 to go, entry 4 is copied into slot 1 and the last one is
		// popped.
		if (slot != last)
		{
			entries[slot] = entries[last];
			Placement &moved = m_Placements[entries[slot].m_nElement];
			// The moved element's span may start elsewhere, so its own number for this cell is
			// looked up.
			moved.m_Places[moved.CellNumber(x, y)].m_nSlot = slot;
		}
		entries.pop_back();
	});
	placement.m_bFiled = false;
}
