#include "engine/services/partitiongrid.h"

CPartitionGrid::CPartitionGrid() : m_Columns(COLUMNS * COLUMNS) {}

CPartitionGrid::Bucket &CPartitionGrid::BucketOf(Cell &cell, int lists)
{
	for (Bucket &bucket : cell)
	{
		if (bucket.m_nLists == lists)
			return bucket;
	}
	cell.push_back({lists, {}});
	return cell.back();
}

template <typename Apply> void CPartitionGrid::ForEachCell(const Placement &placement, const Apply &apply)
{
	if (placement.m_bWide)
	{
		apply(m_Wide, 0, 0);
		return;
	}
	for (int y = placement.m_nY0; y <= placement.m_nY1; ++y)
	{
		for (int x = placement.m_nX0; x <= placement.m_nX1; ++x)
			apply(Column(x, y), x, y);
	}
}

void CPartitionGrid::Insert(int id, const Vector &mins, const Vector &maxs)
{
	if (id >= static_cast<int>(m_Placements.size()))
		m_Placements.resize(id + 1);
	Placement placement = PlacementOf(mins, maxs);
	Placement &filed = m_Placements[id];
	const SlabVector slabMins = ToSlabVector(mins);
	const SlabVector slabMaxs = ToSlabVector(maxs);
	if (filed.m_bFiled && filed.SameCells(placement))
	{
		ForEachCell(filed, [&](Cell &cell, int x, int y) {
			Entry &entry = BucketOf(cell, filed.m_nLists).m_Entries[filed.m_nSlots[filed.CellNumber(x, y)]];
			entry.m_vecMins = slabMins;
			entry.m_vecMaxs = slabMaxs;
		});
		return;
	}
	Unfile(id);
	placement.m_nLists = filed.m_nLists;
	filed = placement;
	File(id, slabMins, slabMaxs);
	++m_nVersion;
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
	Entry box;
	ForEachCell(placement, [&](Cell &cell, int x, int y) {
		if (placement.CellNumber(x, y) == 0)
			box = BucketOf(cell, placement.m_nLists).m_Entries[placement.m_nSlots[0]];
	});
	Unfile(id);
	placement.m_nLists = lists;
	File(id, box.m_vecMins, box.m_vecMaxs);
	++m_nVersion;
}

void CPartitionGrid::Remove(int id)
{
	if (id < 0 || id >= static_cast<int>(m_Placements.size()))
		return;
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

CPartitionGrid::Placement CPartitionGrid::PlacementOf(const Vector &mins, const Vector &maxs) const
{
	Placement placement;
	placement.m_nX0 = ColumnOf(mins.x);
	placement.m_nY0 = ColumnOf(mins.y);
	placement.m_nX1 = ColumnOf(maxs.x);
	placement.m_nY1 = ColumnOf(maxs.y);
	bool inside = mins.x >= -HALF_WORLD && mins.y >= -HALF_WORLD && maxs.x < HALF_WORLD && maxs.y < HALF_WORLD;
	placement.m_bWide = !inside || placement.m_nX1 - placement.m_nX0 >= MAX_COLUMNS_PER_AXIS ||
						placement.m_nY1 - placement.m_nY0 >= MAX_COLUMNS_PER_AXIS;
	return placement;
}

void CPartitionGrid::File(int id, const SlabVector &mins, const SlabVector &maxs)
{
	Placement &placement = m_Placements[id];
	ForEachCell(placement, [&](Cell &cell, int x, int y) {
		std::vector<Entry> &entries = BucketOf(cell, placement.m_nLists).m_Entries;
		placement.m_nSlots[placement.CellNumber(x, y)] = static_cast<int>(entries.size());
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
	ForEachCell(placement, [&](Cell &cell, int x, int y) {
		std::vector<Entry> &entries = BucketOf(cell, placement.m_nLists).m_Entries;
		const int slot = placement.m_nSlots[placement.CellNumber(x, y)];
		const int last = static_cast<int>(entries.size()) - 1;
		if (slot != last)
		{
			entries[slot] = entries[last];
			Placement &moved = m_Placements[entries[slot].m_nElement];
			moved.m_nSlots[moved.CellNumber(x, y)] = slot;
		}
		entries.pop_back();
	});
	placement.m_bFiled = false;
}
