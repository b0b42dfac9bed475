#include "qstdlib/keyvaluessystem.h"

#include "ostrum0/memalloc.h"

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KV_POOL_NODES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_POOL_NODES 0
#endif
#endif
#ifndef KV_POOL_NODES
#define KV_POOL_NODES 1
#endif

namespace
{
// ASCII letter case folding, as tolower does in the C locale, without a call per character.
inline unsigned char FoldCase(char c)
{
	unsigned char u = static_cast<unsigned char>(c);
	return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

struct CaseInsensitiveHash
{
	size_t operator()(std::string_view text) const
	{
		size_t hash = 14695981039346656037ull;
		for (char c : text)
		{
			hash ^= FoldCase(c);
			hash *= 1099511628211ull;
		}
		return hash;
	}
};

struct CaseInsensitiveEqual
{
	bool operator()(std::string_view a, std::string_view b) const
	{
		if (a.size() != b.size())
			return false;
		for (size_t i = 0; i < a.size(); ++i)
		{
			if (FoldCase(a[i]) != FoldCase(b[i]))
				return false;
		}
		return true;
	}
};

// Nodes are all one size, so freed blocks go on a free list per rounded size
// and are handed out again; sanitizer builds use the allocator directly so that
// use after free is still caught. Blocks are 8-byte aligned (nodes and texts
// hold nothing wider) behind an 8-byte size, so a 64-byte node takes 72 bytes
// and a short text 24: a large tree is less memory to fill and to free.
class CNodeAllocator
{
public:
	void *Alloc(int size)
	{
		size_t rounded = Round(size);
		if (POOL_NODES && rounded <= MAX_POOLED)
		{
			FreeBlock *&head = m_FreeLists[rounded / ALIGN];
			if (!head)
				Refill(rounded, head);
			FreeBlock *block = head;
			head = block->m_pNext;
			// The next block of this size is wanted soon (a tree's nodes and texts
			// come one after another): it is fetched while this one is filled.
			__builtin_prefetch(head, 1);
			Header *header = reinterpret_cast<Header *>(block);
			header->m_nSize = rounded;
			return header + 1;
		}
		Header *header = static_cast<Header *>(MemAlloc_Alloc(sizeof(Header) + rounded));
		header->m_nSize = rounded;
		return header + 1;
	}

	void Free(void *pMem)
	{
		if (!pMem)
			return;
		Header *header = static_cast<Header *>(pMem) - 1;
		if (POOL_NODES && header->m_nSize <= MAX_POOLED)
		{
			FreeBlock *block = reinterpret_cast<FreeBlock *>(header);
			FreeBlock *&head = m_FreeLists[header->m_nSize / ALIGN];
			block->m_pNext = head;
			head = block;
			return;
		}
		MemAlloc_Free(header);
	}

private:
	struct Header
	{
		size_t m_nSize;
	};
	struct FreeBlock
	{
		FreeBlock *m_pNext;
	};
	static constexpr bool POOL_NODES = KV_POOL_NODES != 0;
	static constexpr size_t ALIGN = 8;
	static constexpr size_t MAX_POOLED = 256;
	static constexpr size_t CHUNK_BYTES = 64 * 1024;

	static size_t Round(int size) { return (static_cast<size_t>(size > 0 ? size : 1) + ALIGN - 1) & ~(ALIGN - 1); }

	void Refill(size_t rounded, FreeBlock *&head)
	{
		size_t stride = sizeof(Header) + rounded;
		char *chunk = static_cast<char *>(MemAlloc_Alloc(CHUNK_BYTES));
		m_Chunks.push_back(chunk);
		for (size_t offset = 0; offset + stride <= CHUNK_BYTES; offset += stride)
		{
			FreeBlock *block = reinterpret_cast<FreeBlock *>(chunk + offset);
			block->m_pNext = head;
			head = block;
		}
	}

	FreeBlock *m_FreeLists[MAX_POOLED / ALIGN + 1] = {};
	std::vector<char *> m_Chunks;
};

// The table of names: each text once, in the order first seen (its index is its
// symbol), found through open addressing on the case-folded hash. A slot keeps
// the whole hash beside the symbol, so a probe compares texts only when the
// hashes agree; lookups of large tables touch one slot and one text.
class CSymbolTable
{
public:
	HKeySymbol Find(std::string_view name, bool bCreate)
	{
		const size_t hash = CaseInsensitiveHash()(name);
		size_t index = hash & m_nMask;
		for (; m_Slots[index].m_Symbol != INVALID_KEY_SYMBOL; index = (index + 1) & m_nMask)
		{
			const Slot &slot = m_Slots[index];
			if (slot.m_nHash == hash && CaseInsensitiveEqual()(m_Texts[static_cast<size_t>(slot.m_Symbol)], name))
				return slot.m_Symbol;
		}
		if (!bCreate)
			return INVALID_KEY_SYMBOL;
		const HKeySymbol symbol = static_cast<HKeySymbol>(m_Texts.size());
		m_Texts.emplace_back(name);
		m_Slots[index] = {hash, symbol};
		// At most half full, so that probes stay short.
		if (m_Texts.size() * 2 > m_Slots.size())
			Grow();
		return symbol;
	}

	const char *Text(HKeySymbol symbol) const
	{
		if (symbol < 0 || static_cast<size_t>(symbol) >= m_Texts.size())
			return "";
		return m_Texts[static_cast<size_t>(symbol)].c_str();
	}

private:
	struct Slot
	{
		size_t m_nHash = 0;
		HKeySymbol m_Symbol = INVALID_KEY_SYMBOL;
	};
	static constexpr size_t FIRST_SLOTS = 1024;

	void Grow()
	{
		std::vector<Slot> old(m_Slots.size() * 2);
		old.swap(m_Slots);
		m_nMask = m_Slots.size() - 1;
		for (const Slot &slot : old)
		{
			if (slot.m_Symbol == INVALID_KEY_SYMBOL)
				continue;
			size_t index = slot.m_nHash & m_nMask;
			while (m_Slots[index].m_Symbol != INVALID_KEY_SYMBOL)
				index = (index + 1) & m_nMask;
			m_Slots[index] = slot;
		}
	}

	std::vector<Slot> m_Slots = std::vector<Slot>(FIRST_SLOTS);
	size_t m_nMask = FIRST_SLOTS - 1;
	// Texts never move, so that the pointers handed out stay valid.
	std::deque<std::string> m_Texts;
};

class CKeyValuesSystem final : public IKeyValuesSystem
{
public:
	void *AllocKeyValuesMemory(int size) override { return m_Nodes.Alloc(size); }
	void FreeKeyValuesMemory(void *pMem) override { m_Nodes.Free(pMem); }

	HKeySymbol GetSymbolForString(const char *pszName, bool bCreate) override
	{
		return m_Symbols.Find(pszName ? std::string_view(pszName) : std::string_view(), bCreate);
	}

	const char *GetStringForSymbol(HKeySymbol symbol) override { return m_Symbols.Text(symbol); }

private:
	CNodeAllocator m_Nodes;
	CSymbolTable m_Symbols;
};
} // namespace

IKeyValuesSystem *KeyValuesSystem()
{
	// Never destroyed: libraries may free nodes while the process exits.
	static CKeyValuesSystem *s_pSystem = new CKeyValuesSystem;
	return s_pSystem;
}

#undef KV_POOL_NODES
