// CBoxTree: the elements of the spatial partition filed in a balanced tree of
// bounding boxes. Each leaf holds one element's box grown by MARGIN, so that an
// element that moves a little stays in its leaf and the tree does not change;
// inner nodes hold the box around their two children, and rotations keep the
// tree's height logarithmic. Walks take the caller's stack and stop, finish or
// hand back control when the caller's visit says so (the caller may change the
// tree during a visit and then walks again).
#pragma once

#include "engine/level/segmentbox.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <vector>

class CBoxTree
{
public:
	// How much larger than its element a leaf's box is on every side.
	static constexpr float MARGIN = 4.0f;

	// What a visit asks of the walk, and how a walk ended.
	enum class Walk
	{
		CONTINUE,
		STOP,
		// The visit changed the tree: the walk ends and the caller starts it again.
		CHANGED,
	};

	// One entry of a walk's stack: a node and where the segment enters its box.
	struct StackEntry
	{
		int m_nNode;
		float m_flEnter;
	};

	// Files element id (0 or more) with the box; an element filed already moves.
	void Insert(int id, const Vector &mins, const Vector &maxs);
	void Remove(int id);
	bool Contains(int id) const;
	// Changes whenever nodes are added, removed or rearranged.
	uint32_t Version() const { return m_nVersion; }

	// Calls visit(id) for every element whose leaf box passes touches(mins, maxs),
	// which must also accept every box around a leaf that passes.
	template <typename Touches, typename Visit>
	Walk WalkBoxes(const Touches &touches, std::vector<StackEntry> &stack, const Visit &visit) const;
	// Calls visit(id) for every element whose leaf box the segment meets before
	// maxFraction(), nearer nodes first; maxFraction() is asked again before each
	// node, so that a visit may cut the segment short.
	template <typename MaxFraction, typename Visit>
	Walk WalkSegment(const CSegmentSlabs &slabs, const MaxFraction &maxFraction, std::vector<StackEntry> &stack,
					 const Visit &visit) const;

private:
	struct Node
	{
		Vector m_vecMins;
		Vector m_vecMaxs;
		int m_nParent;
		// Both -1 for a leaf.
		int m_nChildren[2];
		// 0 for a leaf.
		int m_nHeight;
		// The element of a leaf, -1 for inner nodes.
		int m_nElement;

		bool IsLeaf() const { return m_nChildren[0] < 0; }
	};

	int AllocateNode();
	void FreeNode(int node);
	void InsertLeaf(int leaf);
	void RemoveLeaf(int leaf);
	void Refit(int node);
	int Balance(int node);
	void ReplaceChild(int parent, int oldChild, int newChild);

	std::vector<Node> m_Nodes;
	std::vector<int> m_FreeNodes;
	// The leaf of each element id, -1 when it is not filed.
	std::vector<int> m_Leaves;
	int m_nRoot = -1;
	uint32_t m_nVersion = 0;
};

template <typename Touches, typename Visit>
CBoxTree::Walk CBoxTree::WalkBoxes(const Touches &touches, std::vector<StackEntry> &stack, const Visit &visit) const
{
	stack.clear();
	if (m_nRoot >= 0)
		stack.push_back({m_nRoot, 0.0f});
	while (!stack.empty())
	{
		int index = stack.back().m_nNode;
		stack.pop_back();
		const Node &node = m_Nodes[index];
		if (!touches(node.m_vecMins, node.m_vecMaxs))
			continue;
		if (node.IsLeaf())
		{
			Walk result = visit(node.m_nElement);
			if (result != Walk::CONTINUE)
				return result;
			continue;
		}
		stack.push_back({node.m_nChildren[1], 0.0f});
		stack.push_back({node.m_nChildren[0], 0.0f});
	}
	return Walk::CONTINUE;
}

template <typename MaxFraction, typename Visit>
CBoxTree::Walk CBoxTree::WalkSegment(const CSegmentSlabs &slabs, const MaxFraction &maxFraction,
									 std::vector<StackEntry> &stack, const Visit &visit) const
{
	stack.clear();
	float enter;
	if (m_nRoot >= 0 && slabs.Touches(m_Nodes[m_nRoot].m_vecMins, m_Nodes[m_nRoot].m_vecMaxs, maxFraction(), enter))
		stack.push_back({m_nRoot, enter});
	while (!stack.empty())
	{
		StackEntry entry = stack.back();
		stack.pop_back();
		float limit = maxFraction();
		if (entry.m_flEnter > limit)
			continue;
		const Node &node = m_Nodes[entry.m_nNode];
		if (node.IsLeaf())
		{
			Walk result = visit(node.m_nElement);
			if (result != Walk::CONTINUE)
				return result;
			continue;
		}
		StackEntry children[2];
		bool touches[2];
		for (int child = 0; child < 2; ++child)
		{
			const Node &childNode = m_Nodes[node.m_nChildren[child]];
			children[child].m_nNode = node.m_nChildren[child];
			touches[child] = slabs.Touches(childNode.m_vecMins, childNode.m_vecMaxs, limit, children[child].m_flEnter);
		}
		// The farther child goes on the stack first, so that the nearer is walked first.
		int nearer = touches[1] && (!touches[0] || children[1].m_flEnter < children[0].m_flEnter) ? 1 : 0;
		if (touches[1 - nearer])
			stack.push_back(children[1 - nearer]);
		if (touches[nearer])
			stack.push_back(children[nearer]);
	}
	return Walk::CONTINUE;
}
