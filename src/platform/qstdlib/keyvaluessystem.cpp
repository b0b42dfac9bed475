#include "qstdlib/keyvaluessystem.h"

#include "ostrum0/memalloc.h"

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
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
	using is_transparent = void;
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
	using is_transparent = void;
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
// use after free is still caught.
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
		size_t m_nPad;
	};
	struct FreeBlock
	{
		FreeBlock *m_pNext;
	};
	static constexpr bool POOL_NODES = KV_POOL_NODES != 0;
	static constexpr size_t ALIGN = 16;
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

class CKeyValuesSystem final : public IKeyValuesSystem
{
public:
	void *AllocKeyValuesMemory(int size) override { return m_Nodes.Alloc(size); }
	void FreeKeyValuesMemory(void *pMem) override { m_Nodes.Free(pMem); }

	HKeySymbol GetSymbolForString(const char *pszName, bool bCreate) override
	{
		if (!pszName)
			pszName = "";
		std::string_view name(pszName);
		auto it = m_Symbols.find(name);
		if (it != m_Symbols.end())
			return it->second;
		if (!bCreate)
			return INVALID_KEY_SYMBOL;
		const std::string &stored = m_Texts.emplace_back(name);
		HKeySymbol symbol = static_cast<HKeySymbol>(m_Texts.size() - 1);
		m_Symbols.emplace(std::string_view(stored), symbol);
		return symbol;
	}

	const char *GetStringForSymbol(HKeySymbol symbol) override
	{
		if (symbol < 0 || static_cast<size_t>(symbol) >= m_Texts.size())
			return "";
		return m_Texts[static_cast<size_t>(symbol)].c_str();
	}

private:
	CNodeAllocator m_Nodes;
	std::deque<std::string> m_Texts;
	std::unordered_map<std::string_view, HKeySymbol, CaseInsensitiveHash, CaseInsensitiveEqual> m_Symbols;
};
} // namespace

IKeyValuesSystem *KeyValuesSystem()
{
	// Never destroyed: libraries may free nodes while the process exits.
	static CKeyValuesSystem *s_pSystem = new CKeyValuesSystem;
	return s_pSystem;
}

#undef KV_POOL_NODES
