#include "engine/services/boxtree.h"

#include <algorithm>

namespace
{
// Half the surface area of the box around both boxes: what a node there costs
// the walks that reach it.
float UnionArea(const Vector &mins1, const Vector &maxs1, const Vector &mins2, const Vector &maxs2)
{
	Vector size = maxs1.Max(maxs2) - mins1.Min(mins2);
	return size.x * size.y + size.y * size.z + size.z * size.x;
}

float Area(const Vector &mins, const Vector &maxs)
{
	return UnionArea(mins, maxs, mins, maxs);
}

bool BoxHolds(const Vector &outerMins, const Vector &outerMaxs, const Vector &mins, const Vector &maxs)
{
	return outerMins.x <= mins.x && outerMins.y <= mins.y && outerMins.z <= mins.z && outerMaxs.x >= maxs.x &&
		   outerMaxs.y >= maxs.y && outerMaxs.z >= maxs.z;
}
} // namespace

void CBoxTree::Insert(int id, const Vector &mins, const Vector &maxs)
{
	if (id >= static_cast<int>(m_Leaves.size()))
		m_Leaves.resize(id + 1, -1);
	int leaf = m_Leaves[id];
	if (leaf >= 0)
	{
		if (BoxHolds(m_Nodes[leaf].m_vecMins, m_Nodes[leaf].m_vecMaxs, mins, maxs))
			return;
		RemoveLeaf(leaf);
	}
	else
	{
		leaf = AllocateNode();
		m_Nodes[leaf].m_nElement = id;
		m_Leaves[id] = leaf;
	}
	const Vector margin(MARGIN, MARGIN, MARGIN);
	m_Nodes[leaf].m_vecMins = mins - margin;
	m_Nodes[leaf].m_vecMaxs = maxs + margin;
	InsertLeaf(leaf);
	++m_nVersion;
}

void CBoxTree::Remove(int id)
{
	if (!Contains(id))
		return;
	int leaf = m_Leaves[id];
	RemoveLeaf(leaf);
	FreeNode(leaf);
	m_Leaves[id] = -1;
	++m_nVersion;
}

bool CBoxTree::Contains(int id) const
{
	return id >= 0 && id < static_cast<int>(m_Leaves.size()) && m_Leaves[id] >= 0;
}

int CBoxTree::AllocateNode()
{
	int index;
	if (m_FreeNodes.empty())
	{
		index = static_cast<int>(m_Nodes.size());
		m_Nodes.emplace_back();
	}
	else
	{
		index = m_FreeNodes.back();
		m_FreeNodes.pop_back();
	}
	Node &node = m_Nodes[index];
	node.m_nParent = -1;
	node.m_nChildren[0] = node.m_nChildren[1] = -1;
	node.m_nHeight = 0;
	node.m_nElement = -1;
	return index;
}

void CBoxTree::FreeNode(int node)
{
	m_FreeNodes.push_back(node);
}

// Puts the leaf beside the node where the tree's boxes grow least, then refits
// and rebalances the nodes above it.
void CBoxTree::InsertLeaf(int leaf)
{
	if (m_nRoot < 0)
	{
		m_nRoot = leaf;
		m_Nodes[leaf].m_nParent = -1;
		return;
	}

	const Vector mins = m_Nodes[leaf].m_vecMins;
	const Vector maxs = m_Nodes[leaf].m_vecMaxs;
	int sibling = m_nRoot;
	while (!m_Nodes[sibling].IsLeaf())
	{
		const Node &node = m_Nodes[sibling];
		float area = Area(node.m_vecMins, node.m_vecMaxs);
		float combined = UnionArea(node.m_vecMins, node.m_vecMaxs, mins, maxs);
		// Making a new parent here costs the combined box; going down costs each
		// node passed its growth.
		float here = 2.0f * combined;
		float inherited = 2.0f * (combined - area);
		float down[2];
		for (int child = 0; child < 2; ++child)
		{
			const Node &childNode = m_Nodes[node.m_nChildren[child]];
			float grown = UnionArea(childNode.m_vecMins, childNode.m_vecMaxs, mins, maxs);
			down[child] = inherited + (childNode.IsLeaf() ? grown : grown - Area(childNode.m_vecMins, childNode.m_vecMaxs));
		}
		if (here < down[0] && here < down[1])
			break;
		sibling = node.m_nChildren[down[0] <= down[1] ? 0 : 1];
	}

	int oldParent = m_Nodes[sibling].m_nParent;
	int parent = AllocateNode();
	m_Nodes[parent].m_nParent = oldParent;
	m_Nodes[parent].m_nChildren[0] = sibling;
	m_Nodes[parent].m_nChildren[1] = leaf;
	m_Nodes[sibling].m_nParent = parent;
	m_Nodes[leaf].m_nParent = parent;
	if (oldParent >= 0)
		ReplaceChild(oldParent, sibling, parent);
	else
		m_nRoot = parent;

	for (int walk = parent; walk >= 0; walk = m_Nodes[walk].m_nParent)
	{
		Refit(walk);
		walk = Balance(walk);
	}
}

// Takes the leaf out of the tree (the leaf itself stays allocated); its sibling
// takes its parent's place.
void CBoxTree::RemoveLeaf(int leaf)
{
	if (leaf == m_nRoot)
	{
		m_nRoot = -1;
		return;
	}
	int parent = m_Nodes[leaf].m_nParent;
	int grandParent = m_Nodes[parent].m_nParent;
	int sibling = m_Nodes[parent].m_nChildren[0] == leaf ? m_Nodes[parent].m_nChildren[1] : m_Nodes[parent].m_nChildren[0];
	FreeNode(parent);
	m_Nodes[sibling].m_nParent = grandParent;
	m_Nodes[leaf].m_nParent = -1;
	if (grandParent < 0)
	{
		m_nRoot = sibling;
		return;
	}
	ReplaceChild(grandParent, parent, sibling);
	for (int walk = grandParent; walk >= 0; walk = m_Nodes[walk].m_nParent)
	{
		Refit(walk);
		walk = Balance(walk);
	}
}

void CBoxTree::Refit(int index)
{
	Node &node = m_Nodes[index];
	const Node &first = m_Nodes[node.m_nChildren[0]];
	const Node &second = m_Nodes[node.m_nChildren[1]];
	node.m_vecMins = first.m_vecMins.Min(second.m_vecMins);
	node.m_vecMaxs = first.m_vecMaxs.Max(second.m_vecMaxs);
	node.m_nHeight = 1 + std::max(first.m_nHeight, second.m_nHeight);
}

void CBoxTree::ReplaceChild(int parent, int oldChild, int newChild)
{
	int *children = m_Nodes[parent].m_nChildren;
	children[children[0] == oldChild ? 0 : 1] = newChild;
}

// When one child of the node is more than one level taller than the other, the
// taller child takes the node's place and the node takes the shorter of the
// taller child's children. Returns the node now in the node's place.
int CBoxTree::Balance(int a)
{
	if (m_Nodes[a].IsLeaf() || m_Nodes[a].m_nHeight < 2)
		return a;
	int tall = -1;
	for (int side = 0; side < 2; ++side)
	{
		int child = m_Nodes[a].m_nChildren[side];
		int other = m_Nodes[a].m_nChildren[1 - side];
		if (m_Nodes[child].m_nHeight - m_Nodes[other].m_nHeight > 1)
			tall = side;
	}
	if (tall < 0)
		return a;

	int up = m_Nodes[a].m_nChildren[tall];
	int upFirst = m_Nodes[up].m_nChildren[0];
	int upSecond = m_Nodes[up].m_nChildren[1];
	// The taller grandchild stays with the rising node; the other moves under a.
	int keep = m_Nodes[upFirst].m_nHeight > m_Nodes[upSecond].m_nHeight ? upFirst : upSecond;
	int move = keep == upFirst ? upSecond : upFirst;

	int parent = m_Nodes[a].m_nParent;
	m_Nodes[up].m_nParent = parent;
	if (parent >= 0)
		ReplaceChild(parent, a, up);
	else
		m_nRoot = up;

	m_Nodes[up].m_nChildren[0] = a;
	m_Nodes[up].m_nChildren[1] = keep;
	m_Nodes[a].m_nParent = up;
	m_Nodes[a].m_nChildren[tall] = move;
	m_Nodes[move].m_nParent = a;
	Refit(a);
	Refit(up);
	return up;
}
