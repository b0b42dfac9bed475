/*
 * Sorts boxes, known by integer ids, into a tree of cubes so that queries can skip regions they do
 * not touch. Insert places an id in the node NodeFor picks and Remove takes it out; both keep
 * m_Locations (node and slot of each id) and the subtree counts up to the root in step. A cube
 * below the root accepts boxes reaching twice its half size from its centre, so queries test that
 * enlarged cube. Results are candidates: the ids' own boxes are not tested.
 */
#include "engine/services/looseoctree.h"

#include "engine/level/segmentbox.h"

#include <cmath>

namespace
{
// One bit per axis, set on the upper side, which includes the dividing plane: around the origin,
// (5, -3, 0) gives 1 + 4 = 5.
int Octant(const Vector &center, const Vector &point)
{
	return (point.x >= center.x ? 1 : 0) | (point.y >= center.y ? 2 : 0) | (point.z >= center.z ? 4 : 0);
}

// The reverse of Octant: around the origin with childHalf 512, octant 5 gives (512, -512, 512).
Vector ChildCenter(const Vector &parentCenter, float childHalf, int octant)
{
	return Vector(parentCenter.x + ((octant & 1) ? childHalf : -childHalf),
				  parentCenter.y + ((octant & 2) ? childHalf : -childHalf),
				  parentCenter.z + ((octant & 4) ? childHalf : -childHalf));
}

bool LooseBoundsContain(const Vector &center, float halfSize, const Vector &mins, const Vector &maxs)
{
	float loose = 2.0f * halfSize;
	for (int axis = 0; axis < 3; ++axis)
	{
		if (mins[axis] < center[axis] - loose || maxs[axis] > center[axis] + loose)
			return false;
	}
	return true;
}

// The cube around center with half size halfSize against the box mins..maxs,
// touching included; kept here, inline, for the octree's hottest test.
bool BoxesTouch(const Vector &center, float halfSize, const Vector &mins, const Vector &maxs)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		if (mins[axis] > center[axis] + halfSize || maxs[axis] < center[axis] - halfSize)
			return false;
	}
	return true;
}
} // namespace

CLooseOctree::CLooseOctree()
{
	// The root is node 0 and is never released; its parent of -1 ends the walks up the tree.
	Node root;
	root.m_vecCenter = Vector(0.0f, 0.0f, 0.0f);
	root.m_flHalfSize = HALF_WORLD;
	root.m_nParent = -1;
	for (int &child : root.m_nChildren)
		child = -1;
	root.m_nSubtreeCount = 0;
	m_Nodes.push_back(root);
}

void CLooseOctree::Insert(int id, const Vector &mins, const Vector &maxs)
{
	if (id >= static_cast<int>(m_Locations.size()))
		m_Locations.resize(id + 1);
	// Takes out an earlier entry first, so inserting a held id moves it and no id sits in two
	// nodes.
	Remove(id);

	// Kept as an index because NodeFor may add nodes and so move the whole node array.
	int node = NodeFor(mins, maxs);
	Location &location = m_Locations[id];
	location.m_nNode = node;
	location.m_nSlot = static_cast<int>(m_Nodes[node].m_Elements.size());
	m_Nodes[node].m_Elements.push_back(id);
	for (int walk = node; walk >= 0; walk = m_Nodes[walk].m_nParent)
		++m_Nodes[walk].m_nSubtreeCount;
}

void CLooseOctree::Remove(int id)
{
	if (!Contains(id))
		return;
	Location &location = m_Locations[id];
	Node &node = m_Nodes[location.m_nNode];
	// The last element fills the gap, so nothing shifts: removing 7 from 7, 9, 4 leaves 4, 9 and
	// gives 4 slot 0. When the id is itself the last, it just overwrites itself.
	int moved = node.m_Elements.back();
	node.m_Elements[location.m_nSlot] = moved;
	m_Locations[moved].m_nSlot = location.m_nSlot;
	node.m_Elements.pop_back();
	// The counts must drop before ReleaseEmptyBranch, which reads them to find what is empty.
	for (int walk = location.m_nNode; walk >= 0; walk = m_Nodes[walk].m_nParent)
		--m_Nodes[walk].m_nSubtreeCount;
	ReleaseEmptyBranch(location.m_nNode);
	// Reset last, because the steps above still read the node from it.
	location = Location();
}

bool CLooseOctree::Contains(int id) const
{
	return id >= 0 && id < static_cast<int>(m_Locations.size()) && m_Locations[id].m_nNode >= 0;
}

// The deepest node whose cell is at least as wide as the box and holds its centre;
// the root when the box does not fit inside that node's loose bounds.
int CLooseOctree::NodeFor(const Vector &mins, const Vector &maxs)
{
	Vector center = (mins + maxs) * 0.5f;
	Vector size = maxs - mins;
	float halfExtent = 0.5f * std::fmax(size.x, std::fmax(size.y, size.z));
	int node = 0;
	for (int depth = 0; depth < MAX_DEPTH; ++depth)
	{
		float childHalf = m_Nodes[node].m_flHalfSize * 0.5f;
		// A box 100 wide has a half extent of 50, so it goes from a cube of half size 128 into one
		// of 64 but no further, as 32 is too small.
		if (halfExtent > childHalf)
			break;
		int octant = Octant(m_Nodes[node].m_vecCenter, center);
		// A box centred in the cell passes, rounding aside: its centre lies within childHalf of
		// the child's centre and its sides add at most childHalf more. So this stops boxes centred
		// outside the world cube, which stay in the node reached so far.
		if (!LooseBoundsContain(ChildCenter(m_Nodes[node].m_vecCenter, childHalf, octant), childHalf, mins, maxs))
			break;
		node = ChildFor(node, octant);
	}
	return node;
}

int CLooseOctree::ChildFor(int node, int octant)
{
	if (m_Nodes[node].m_nChildren[octant] >= 0)
		return m_Nodes[node].m_nChildren[octant];

	// Built apart and linked by index at the end, since push_back may move the nodes and leave a
	// reference to the parent dangling.
	Node child;
	float half = m_Nodes[node].m_flHalfSize * 0.5f;
	child.m_vecCenter = ChildCenter(m_Nodes[node].m_vecCenter, half, octant);
	child.m_flHalfSize = half;
	child.m_nParent = node;
	for (int &grandChild : child.m_nChildren)
		grandChild = -1;
	child.m_nSubtreeCount = 0;

	int index;
	if (m_FreeNodes.empty())
	{
		index = static_cast<int>(m_Nodes.size());
		m_Nodes.push_back(std::move(child));
	}
	else
	{
		index = m_FreeNodes.back();
		m_FreeNodes.pop_back();
		// Overwrites the released node completely, including the child links FreeNode leaves in
		// it.
		m_Nodes[index] = std::move(child);
	}
	m_Nodes[node].m_nChildren[octant] = index;
	return index;
}

// Detaches the highest empty node above (and including) this one, with its branch.
void CLooseOctree::ReleaseEmptyBranch(int node)
{
	if (m_Nodes[node].m_nSubtreeCount != 0)
		return;
	// Climbs while the parent is empty too, but stops below the root: with 8 under 3 under the
	// root and both empty, 3 is detached and takes 8 with it.
	while (m_Nodes[node].m_nParent > 0 && m_Nodes[m_Nodes[node].m_nParent].m_nSubtreeCount == 0)
		node = m_Nodes[node].m_nParent;
	int parent = m_Nodes[node].m_nParent;
	if (parent < 0)
		return;
	for (int &child : m_Nodes[parent].m_nChildren)
		child = child == node ? -1 : child;
	FreeNode(node);
}

void CLooseOctree::FreeNode(int node)
{
	for (int child : m_Nodes[node].m_nChildren)
	{
		if (child >= 0)
			FreeNode(child);
	}
	m_Nodes[node].m_nParent = -1;
	m_FreeNodes.push_back(node);
}

// Visits the nodes whose loose bounds pass the test. The root is always visited:
// it also holds boxes that lie outside the world cube.
template <typename Test> void CLooseOctree::Collect(int index, const Test &touches, std::vector<int> &out) const
{
	const Node &node = m_Nodes[index];
	// The half size is doubled to match LooseBoundsContain; testing the plain cube would miss
	// boxes that stick out of it.
	if (node.m_nSubtreeCount == 0 || (index != 0 && !touches(node.m_vecCenter, 2.0f * node.m_flHalfSize)))
		return;
	// Results are appended, so out keeps what the caller had in it.
	out.insert(out.end(), node.m_Elements.begin(), node.m_Elements.end());
	for (int child : node.m_nChildren)
	{
		if (child >= 0)
			Collect(child, touches, out);
	}
}

void CLooseOctree::CandidatesInBox(const Vector &mins, const Vector &maxs, std::vector<int> &out) const
{
	Collect(0, [&](const Vector &center, float half) { return BoxesTouch(center, half, mins, maxs); }, out);
}

void CLooseOctree::CandidatesInSphere(const Vector &sphereCenter, float radius, std::vector<int> &out) const
{
	Collect(
		0,
		[&](const Vector &center, float half) {
			float distSqr = 0.0f;
			for (int axis = 0; axis < 3; ++axis)
			{
				// The gap is how far the sphere's centre lies outside the cube on this axis,
				// nothing when within it. Gaps of 3, 4 and 0 give 25, which a radius of 5 just
				// touches.
				float gap = std::fabs(sphereCenter[axis] - center[axis]) - half;
				distSqr += gap > 0.0f ? gap * gap : 0.0f;
			}
			return distSqr <= radius * radius;
		},
		out);
}

void CLooseOctree::CandidatesAlongRay(const Vector &start, const Vector &delta, const Vector &extents,
									  std::vector<int> &out) const
{
	// 1 / delta per axis, so that each node's test multiplies instead of dividing.
	Vector inverse(0.0f, 0.0f, 0.0f);
	for (int axis = 0; axis < 3; ++axis)
		inverse[axis] = delta[axis] != 0.0f ? 1.0f / delta[axis] : 0.0f;
	Collect(
		0,
		[&](const Vector &center, float half) {
			const Vector reach(half, half, half);
			// Growing the cube by the extents lets a moving box be tested as a line: half size 64
			// with extents of 16 is tested as 80.
			return SegmentTouchesBox(start, delta, center - reach - extents, center + reach + extents, 1.0f, &inverse);
		},
		out);
}
