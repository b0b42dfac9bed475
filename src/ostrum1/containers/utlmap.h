// CUtlMap: key-value pairs ordered by key in a CUtlRBTree with 32-bit node
// indices (-1 invalid). Equal keys may coexist; Find returns one of them.
#pragma once

#include "ostrum1/containers/utlrbtree.h"

template <class K, class V, class I = int> class CUtlMap
{
public:
	using KeyType_t = K;
	using ElemType_t = V;
	using IndexType_t = I;
	using LessFunc_t = bool (*)(const K &, const K &);

	explicit CUtlMap(int growSize = 0, int initSize = 0, LessFunc_t lessfunc = DefaultLess)
		: m_pfnLess(lessfunc), m_Tree(growSize, initSize, CKeyLess{lessfunc})
	{
	}
	explicit CUtlMap(LessFunc_t lessfunc) : CUtlMap(0, 0, lessfunc) {}

	static constexpr I InvalidIndex() { return static_cast<I>(-1); }

	V &operator[](I i) { return m_Tree[i].m_Data; }
	const V &operator[](I i) const { return m_Tree[i].m_Data; }
	V &Element(I i) { return m_Tree[i].m_Data; }
	const V &Element(I i) const { return m_Tree[i].m_Data; }
	const K &Key(I i) const { return m_Tree[i].m_Key; }

	int Count() const { return m_Tree.Count(); }
	int MaxElement() const { return m_Tree.MaxElement(); }
	bool IsValidIndex(I i) const { return m_Tree.IsValidIndex(i); }

	I FirstInorder() const { return m_Tree.FirstInorder(); }
	I NextInorder(I i) const { return m_Tree.NextInorder(i); }
	I PrevInorder(I i) const { return m_Tree.PrevInorder(i); }
	I LastInorder() const { return m_Tree.LastInorder(); }

	// The node of a key neither less nor greater than key, or the invalid index.
	I Find(const K &key) const;
	// A new node for the pair; an equal key already present is kept as well.
	I Insert(const K &key, const V &value) { return m_Tree.Insert(Node_t{key, value}); }
	I Insert(const K &key) { return m_Tree.Insert(Node_t{key, V()}); }

	void RemoveAt(I i) { m_Tree.RemoveAt(i); }
	bool Remove(const K &key);
	void RemoveAll() { m_Tree.RemoveAll(); }
	void Purge() { m_Tree.Purge(); }

	struct Node_t
	{
		K m_Key;
		V m_Data;
	};

private:
	static bool DefaultLess(const K &a, const K &b) { return a < b; }

	// The default order compares inline; a given function is called through its pointer.
	struct CKeyLess
	{
		LessFunc_t m_pfnLess;
		bool operator()(const Node_t &a, const Node_t &b) const
		{
			return m_pfnLess == DefaultLess ? a.m_Key < b.m_Key : m_pfnLess(a.m_Key, b.m_Key);
		}
	};

	template <class Less> I FindWith(const K &key, Less less) const;

	LessFunc_t m_pfnLess;
	CUtlRBTree<Node_t, I, CKeyLess> m_Tree;

public:
	// The tree itself, for walking its structure.
	const CUtlRBTree<Node_t, I, CKeyLess> &AccessTree() const { return m_Tree; }
};

template <class K, class V, class I> I CUtlMap<K, V, I>::Find(const K &key) const
{
	if (m_pfnLess == DefaultLess)
		return FindWith(key, [](const K &a, const K &b) { return a < b; });
	return FindWith(key, m_pfnLess);
}

template <class K, class V, class I>
template <class Less>
I CUtlMap<K, V, I>::FindWith(const K &key, Less less) const
{
	I current = m_Tree.Root();
	while (current != InvalidIndex())
	{
		if (less(key, m_Tree[current].m_Key))
			current = m_Tree.LeftChild(current);
		else if (less(m_Tree[current].m_Key, key))
			current = m_Tree.RightChild(current);
		else
			break;
	}
	return current;
}

template <class K, class V, class I> bool CUtlMap<K, V, I>::Remove(const K &key)
{
	I i = Find(key);
	if (i == InvalidIndex())
		return false;
	m_Tree.RemoveAt(i);
	return true;
}
