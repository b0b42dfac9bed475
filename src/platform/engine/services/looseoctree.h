// CLooseOctree: boxes filed in a loose octree over the world, so that the
// elements near a box, sphere or ray are found without looking at the far ones.
// A box goes to the deepest node whose cell is at least as large as the box and
// that holds its centre; each node's loose bounds (its cell grown by half a cell
// on every side) therefore contain everything filed in it. Empty branches are
// given back as elements leave.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <vector>

class CLooseOctree
{
public:
	// Half the width of the cube the tree covers; boxes outside it live in the root.
	static constexpr float HALF_WORLD = 32768.0f;
	// Cells of the deepest level are 64 units wide.
	static constexpr int MAX_DEPTH = 10;

	CLooseOctree();

	// Files element id (0 or more) with the box; an element filed already moves.
	void Insert(int id, const Vector &mins, const Vector &maxs);
	void Remove(int id);
	bool Contains(int id) const;

	// Append every element filed in a node whose loose bounds meet the query; the
	// caller tests the elements themselves.
	void CandidatesInBox(const Vector &mins, const Vector &maxs, std::vector<int> &out) const;
	void CandidatesInSphere(const Vector &center, float radius, std::vector<int> &out) const;
	// The segment start..start+delta grown by extents on every side.
	void CandidatesAlongRay(const Vector &start, const Vector &delta, const Vector &extents,
							std::vector<int> &out) const;

private:
	struct Node
	{
		Vector m_vecCenter;
		float m_flHalfSize;
		int m_nParent;
		int m_nChildren[8];
		// Elements filed in this node and in all its descendants.
		int m_nSubtreeCount;
		std::vector<int> m_Elements;
	};

	// Where an element is filed: its node and its place in the node's list.
	struct Location
	{
		int m_nNode = -1;
		int m_nSlot = -1;
	};

	int NodeFor(const Vector &mins, const Vector &maxs);
	int ChildFor(int node, int octant);
	void ReleaseEmptyBranch(int node);
	void FreeNode(int node);
	template <typename Test> void Collect(int node, const Test &touches, std::vector<int> &out) const;

	std::vector<Node> m_Nodes;
	std::vector<int> m_FreeNodes;
	std::vector<Location> m_Locations;
};
