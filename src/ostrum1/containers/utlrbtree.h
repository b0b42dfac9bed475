// CUtlRBTree: an ordered container kept as a red-black tree whose nodes live in
// one growable array and link to each other by index (16-bit unless given).
#pragma once

#include "ostrum0/dbg.h"
#include "ostrum1/containers/utlmemory.h"

#include <new>
#include <type_traits>

// The invalid index is the index type's all-ones value; its links read as one
// shared black node with every link invalid. A free node's left link is its own
// index, and free nodes chain through their right links. Equal elements are not
// merged: callers look up before inserting when they want one of each.
template <class T, class I = unsigned short, class L = bool (*)(const T &, const T &)> class CUtlRBTree
{
public:
	using IndexType_t = I;
	using LessFunc_t = L;

	enum NodeColor_t
	{
		RED = 0,
		BLACK
	};

	explicit CUtlRBTree(int growSize = 0, int initSize = 0, L lessfunc = L());
	explicit CUtlRBTree(L lessfunc) : CUtlRBTree(0, 0, lessfunc) {}
	~CUtlRBTree();

	CUtlRBTree(const CUtlRBTree &) = delete;
	CUtlRBTree &operator=(const CUtlRBTree &) = delete;

	static constexpr I InvalidIndex() { return static_cast<I>(-1); }

	T &operator[](I i) { return m_Elements[i].m_Data; }
	const T &operator[](I i) const { return m_Elements[i].m_Data; }
	T &Element(I i) { return m_Elements[i].m_Data; }
	const T &Element(I i) const { return m_Elements[i].m_Data; }

	int Count() const { return static_cast<int>(m_ElementCount); }
	// The number of node slots ever used; every valid index is below it.
	int MaxElement() const { return static_cast<int>(m_NumAllocated); }
	int NumAllocated() const { return m_Elements.NumAllocated(); }

	I Root() const { return m_Root; }
	I Parent(I i) const { return Links(i).m_Parent; }
	I LeftChild(I i) const { return Links(i).m_Left; }
	I RightChild(I i) const { return Links(i).m_Right; }
	bool IsRoot(I i) const { return i == m_Root; }
	bool IsLeftChild(I i) const { return LeftChild(Parent(i)) == i; }
	bool IsRightChild(I i) const { return RightChild(Parent(i)) == i; }
	bool IsRed(I i) const { return Links(i).m_Tag == RED; }
	bool IsBlack(I i) const { return Links(i).m_Tag == BLACK; }
	bool IsValidIndex(I i) const;

	// In-order traversal; each returns the invalid index past the end.
	I FirstInorder() const;
	I NextInorder(I i) const;
	I PrevInorder(I i) const;
	I LastInorder() const;

	// The index of an element neither less nor greater than search, or the invalid index.
	I Find(const T &search) const;
	// Adds a copy of the element (after any equal ones) and returns its node index.
	I Insert(const T &insert);
	// Destroys the element and frees its node; the other nodes keep their indices.
	void RemoveAt(I i);
	bool Remove(const T &search);
	// Destroys every element; every slot used so far becomes free, chained from slot 0.
	void RemoveAll();
	// Destroys every element and frees the node memory.
	void Purge();

private:
	struct Links_t
	{
		I m_Left;
		I m_Right;
		I m_Parent;
		I m_Tag;
	};

	struct Node_t : Links_t
	{
		T m_Data;
	};

	static constexpr Links_t s_Sentinel = {static_cast<I>(-1), static_cast<I>(-1), static_cast<I>(-1), BLACK};

	const Links_t &Links(I i) const { return i != InvalidIndex() ? m_Elements[i] : s_Sentinel; }
	Links_t &Links(I i) { return m_Elements[i]; }

	// The two sides of a node; what is done on one side is mirrored on the other.
	enum Side_t
	{
		LEFT,
		RIGHT
	};
	static Side_t Opposite(Side_t side) { return side == LEFT ? RIGHT : LEFT; }
	I Child(I i, Side_t side) const { return side == LEFT ? LeftChild(i) : RightChild(i); }
	bool IsChild(I i, Side_t side) const { return Child(Parent(i), side) == i; }

	void SetParent(I i, I parent) { Links(i).m_Parent = parent; }
	void SetLeftChild(I i, I child) { Links(i).m_Left = child; }
	void SetRightChild(I i, I child) { Links(i).m_Right = child; }
	void SetChild(I i, Side_t side, I child) { side == LEFT ? SetLeftChild(i, child) : SetRightChild(i, child); }
	void SetColor(I i, NodeColor_t color) { Links(i).m_Tag = color; }
	// Points the parent's link (or the root) that held oldChild at newChild.
	void ReplaceChild(I parent, I oldChild, I newChild);

	// The last node on the side (LEFT: the first in order), or the invalid index.
	I OutermostInorder(Side_t side) const;
	// The in-order neighbour on the side (RIGHT: the next), or the invalid index.
	I NeighbourInorder(I i, Side_t side) const;
	I NewNode();
	void FreeNode(I i);
	// Lowers elem to the side: its child on the other side takes its place
	// (LEFT is a left rotation).
	void Rotate(I elem, Side_t side);
	void InsertRebalance(I elem);
	void Unlink(I elem);
	void RemoveRebalance(I elem, I parent);

	L m_LessFunc;
	CUtlMemory<Node_t> m_Elements;
	I m_Root;
	I m_ElementCount;
	I m_FirstFree;
	I m_NumAllocated;
};

template <class T, class I, class L>
CUtlRBTree<T, I, L>::CUtlRBTree(int growSize, int initSize, L lessfunc)
	: m_LessFunc(lessfunc), m_Elements(growSize, initSize), m_Root(InvalidIndex()), m_ElementCount(0),
	  m_FirstFree(InvalidIndex()), m_NumAllocated(0)
{
}

template <class T, class I, class L> CUtlRBTree<T, I, L>::~CUtlRBTree()
{
	Purge();
}

template <class T, class I, class L> bool CUtlRBTree<T, I, L>::IsValidIndex(I i) const
{
	if constexpr (std::is_signed_v<I>)
	{
		if (i < 0)
			return false;
	}
	if (i == InvalidIndex() || i >= m_NumAllocated)
		return false;
	return m_Elements[i].m_Left != i;
}

template <class T, class I, class L> I CUtlRBTree<T, I, L>::OutermostInorder(Side_t side) const
{
	I i = m_Root;
	if (i == InvalidIndex())
		return i;
	while (Child(i, side) != InvalidIndex())
		i = Child(i, side);
	return i;
}

template <class T, class I, class L> I CUtlRBTree<T, I, L>::NeighbourInorder(I i, Side_t side) const
{
	if (Child(i, side) != InvalidIndex())
	{
		i = Child(i, side);
		while (Child(i, Opposite(side)) != InvalidIndex())
			i = Child(i, Opposite(side));
		return i;
	}
	while (IsChild(i, side))
		i = Parent(i);
	return Parent(i);
}

template <class T, class I, class L> I CUtlRBTree<T, I, L>::FirstInorder() const
{
	return OutermostInorder(LEFT);
}

template <class T, class I, class L> I CUtlRBTree<T, I, L>::LastInorder() const
{
	return OutermostInorder(RIGHT);
}

template <class T, class I, class L> I CUtlRBTree<T, I, L>::NextInorder(I i) const
{
	return NeighbourInorder(i, RIGHT);
}

template <class T, class I, class L> I CUtlRBTree<T, I, L>::PrevInorder(I i) const
{
	return NeighbourInorder(i, LEFT);
}

template <class T, class I, class L> I CUtlRBTree<T, I, L>::Find(const T &search) const
{
	I current = m_Root;
	while (current != InvalidIndex())
	{
		if (m_LessFunc(search, Element(current)))
			current = LeftChild(current);
		else if (m_LessFunc(Element(current), search))
			current = RightChild(current);
		else
			break;
	}
	return current;
}

template <class T, class I, class L> I CUtlRBTree<T, I, L>::NewNode()
{
	I i;
	if (m_FirstFree != InvalidIndex())
	{
		i = m_FirstFree;
		m_FirstFree = m_Elements[i].m_Right;
		return i;
	}
	if (m_NumAllocated == InvalidIndex())
		Error("CUtlRBTree overflow!\n");
	if (static_cast<int>(m_NumAllocated) >= m_Elements.NumAllocated())
		m_Elements.Grow();
	i = m_NumAllocated++;
	return i;
}

template <class T, class I, class L> void CUtlRBTree<T, I, L>::FreeNode(I i)
{
	m_Elements[i].m_Data.~T();
	m_Elements[i].m_Left = i;
	m_Elements[i].m_Right = m_FirstFree;
	m_FirstFree = i;
}

template <class T, class I, class L> I CUtlRBTree<T, I, L>::Insert(const T &insert)
{
	// insert may live in this tree, whose memory a new node can move.
	const Node_t *pBase = m_Elements.Base();
	if (pBase && reinterpret_cast<const char *>(&insert) >= reinterpret_cast<const char *>(pBase) &&
		reinterpret_cast<const char *>(&insert) < reinterpret_cast<const char *>(pBase + m_Elements.NumAllocated()))
	{
		T copy(insert);
		return Insert(copy);
	}

	I parent = InvalidIndex();
	bool bLeftChild = false;
	for (I current = m_Root; current != InvalidIndex();)
	{
		parent = current;
		bLeftChild = m_LessFunc(insert, Element(current));
		current = bLeftChild ? LeftChild(current) : RightChild(current);
	}

	I elem = NewNode();
	Links_t &links = Links(elem);
	links.m_Parent = parent;
	links.m_Left = InvalidIndex();
	links.m_Right = InvalidIndex();
	links.m_Tag = RED;
	if (parent == InvalidIndex())
		m_Root = elem;
	else if (bLeftChild)
		SetLeftChild(parent, elem);
	else
		SetRightChild(parent, elem);

	InsertRebalance(elem);
	new (&m_Elements[elem].m_Data) T(insert);
	++m_ElementCount;
	return elem;
}

template <class T, class I, class L> void CUtlRBTree<T, I, L>::ReplaceChild(I parent, I oldChild, I newChild)
{
	if (parent == InvalidIndex())
		m_Root = newChild;
	else if (LeftChild(parent) == oldChild)
		SetLeftChild(parent, newChild);
	else
		SetRightChild(parent, newChild);
}

template <class T, class I, class L> void CUtlRBTree<T, I, L>::Rotate(I elem, Side_t side)
{
	const Side_t other = Opposite(side);
	I pivot = Child(elem, other);
	SetChild(elem, other, Child(pivot, side));
	if (Child(pivot, side) != InvalidIndex())
		SetParent(Child(pivot, side), elem);
	SetParent(pivot, Parent(elem));
	ReplaceChild(Parent(elem), elem, pivot);
	SetChild(pivot, side, elem);
	SetParent(elem, pivot);
}

template <class T, class I, class L> void CUtlRBTree<T, I, L>::InsertRebalance(I elem)
{
	while (!IsRoot(elem) && IsRed(Parent(elem)))
	{
		I parent = Parent(elem);
		I grandparent = Parent(parent);
		const Side_t side = IsLeftChild(parent) ? LEFT : RIGHT;
		const Side_t other = Opposite(side);
		I uncle = Child(grandparent, other);
		if (IsRed(uncle))
		{
			SetColor(parent, BLACK);
			SetColor(uncle, BLACK);
			SetColor(grandparent, RED);
			elem = grandparent;
			continue;
		}
		if (IsChild(elem, other))
		{
			elem = parent;
			Rotate(elem, side);
			parent = Parent(elem);
		}
		SetColor(parent, BLACK);
		SetColor(grandparent, RED);
		Rotate(grandparent, other);
	}
	SetColor(m_Root, BLACK);
}

// Takes the node out of the tree. A node with two children is replaced by its
// in-order successor node (relinked, not copied), so no other index moves.
template <class T, class I, class L> void CUtlRBTree<T, I, L>::Unlink(I elem)
{
	I child;
	I childParent;
	NodeColor_t removedColor;

	if (LeftChild(elem) == InvalidIndex() || RightChild(elem) == InvalidIndex())
	{
		child = LeftChild(elem) != InvalidIndex() ? LeftChild(elem) : RightChild(elem);
		childParent = Parent(elem);
		if (child != InvalidIndex())
			SetParent(child, childParent);
		ReplaceChild(childParent, elem, child);
		removedColor = IsRed(elem) ? RED : BLACK;
	}
	else
	{
		I successor = RightChild(elem);
		while (LeftChild(successor) != InvalidIndex())
			successor = LeftChild(successor);
		child = RightChild(successor);

		if (successor == RightChild(elem))
		{
			childParent = successor;
		}
		else
		{
			childParent = Parent(successor);
			if (child != InvalidIndex())
				SetParent(child, childParent);
			SetLeftChild(childParent, child);
			SetRightChild(successor, RightChild(elem));
			SetParent(RightChild(elem), successor);
		}
		SetLeftChild(successor, LeftChild(elem));
		SetParent(LeftChild(elem), successor);
		ReplaceChild(Parent(elem), elem, successor);
		SetParent(successor, Parent(elem));

		// The successor takes over the removed node's colour, so the colour that
		// leaves the tree is the successor's own.
		removedColor = IsRed(successor) ? RED : BLACK;
		SetColor(successor, IsRed(elem) ? RED : BLACK);
	}

	if (removedColor == BLACK)
		RemoveRebalance(child, childParent);
}

template <class T, class I, class L> void CUtlRBTree<T, I, L>::RemoveRebalance(I elem, I parent)
{
	while (elem != m_Root && IsBlack(elem))
	{
		const Side_t side = elem == LeftChild(parent) ? LEFT : RIGHT;
		const Side_t other = Opposite(side);
		I sibling = Child(parent, other);
		if (IsRed(sibling))
		{
			SetColor(sibling, BLACK);
			SetColor(parent, RED);
			Rotate(parent, side);
			sibling = Child(parent, other);
		}
		if (IsBlack(LeftChild(sibling)) && IsBlack(RightChild(sibling)))
		{
			SetColor(sibling, RED);
			elem = parent;
			parent = Parent(elem);
			continue;
		}
		if (IsBlack(Child(sibling, other)))
		{
			SetColor(Child(sibling, side), BLACK);
			SetColor(sibling, RED);
			Rotate(sibling, other);
			sibling = Child(parent, other);
		}
		SetColor(sibling, IsRed(parent) ? RED : BLACK);
		SetColor(parent, BLACK);
		SetColor(Child(sibling, other), BLACK);
		Rotate(parent, side);
		break;
	}
	if (elem != InvalidIndex())
		SetColor(elem, BLACK);
}

template <class T, class I, class L> void CUtlRBTree<T, I, L>::RemoveAt(I i)
{
	Unlink(i);
	FreeNode(i);
	--m_ElementCount;
}

template <class T, class I, class L> bool CUtlRBTree<T, I, L>::Remove(const T &search)
{
	I i = Find(search);
	if (i == InvalidIndex())
		return false;
	RemoveAt(i);
	return true;
}

template <class T, class I, class L> void CUtlRBTree<T, I, L>::RemoveAll()
{
	for (I i = 0; i < m_NumAllocated; ++i)
	{
		if (IsValidIndex(i))
			m_Elements[i].m_Data.~T();
	}
	for (I i = 0; i < m_NumAllocated; ++i)
	{
		m_Elements[i].m_Left = i;
		m_Elements[i].m_Right = static_cast<I>(i + 1 < m_NumAllocated ? i + 1 : InvalidIndex());
	}
	m_FirstFree = m_NumAllocated ? 0 : InvalidIndex();
	m_Root = InvalidIndex();
	m_ElementCount = 0;
}

template <class T, class I, class L> void CUtlRBTree<T, I, L>::Purge()
{
	RemoveAll();
	m_Elements.Purge();
	m_FirstFree = InvalidIndex();
	m_NumAllocated = 0;
}
