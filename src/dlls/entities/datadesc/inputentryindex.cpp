#include "dlls/entities/datadesc/inputentryindex.h"

#include "game_shared/stringpool/foldedtext.h"

#include <memory>
#include <string_view>
#include <unordered_map>

namespace
{
using InputIndex_t = std::unordered_map<std::string_view, const fielddesc_t *, FoldedTextHash, FoldedTextEqual>;

// Files the chain's inputs in walk order; a name already filed keeps its entry.
std::unique_ptr<InputIndex_t> BuildInputIndex(const datadescmap_t *pMap)
{
	auto pIndex = std::make_unique<InputIndex_t>();
	for (; pMap; pMap = pMap->m_pBaseMap)
	{
		for (int i = 0; i < pMap->m_nEntries; ++i)
		{
			const fielddesc_t &entry = pMap->m_pEntries[i];
			if ((entry.m_nFlags & FIELDFLAG_PREDICTION) || !(entry.m_nFlags & FIELDFLAG_INPUT) ||
				!entry.m_pszExternalName)
				continue;
			pIndex->emplace(entry.m_pszExternalName, &entry);
		}
	}
	return pIndex;
}

// The index of a map, built on first use; maps are static, so indexes live for
// the library's life. Inputs mostly come in runs to one class, so the last
// index found is kept at hand. The server runs its entities on one thread.
const InputIndex_t &InputIndexOf(const datadescmap_t *pMap)
{
	static std::unordered_map<const datadescmap_t *, std::unique_ptr<InputIndex_t>> s_Indexes;
	static const datadescmap_t *s_pLastMap = nullptr;
	static const InputIndex_t *s_pLastIndex = nullptr;
	if (pMap == s_pLastMap)
		return *s_pLastIndex;
	std::unique_ptr<InputIndex_t> &pIndex = s_Indexes[pMap];
	if (!pIndex)
		pIndex = BuildInputIndex(pMap);
	s_pLastMap = pMap;
	s_pLastIndex = pIndex.get();
	return *pIndex;
}
} // namespace

const fielddesc_t *FindIndexedInputEntry(const datadescmap_t *pMap, const char *pszInputName)
{
	if (!pMap || !pszInputName)
		return nullptr;
	const InputIndex_t &index = InputIndexOf(pMap);
	const auto it = index.find(std::string_view(pszInputName));
	return it == index.end() ? nullptr : it->second;
}
