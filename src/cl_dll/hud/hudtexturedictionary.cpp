/*
 * Builds records in pool blocks with placement new and maps each interned name symbol to its
 * record. The destructor ends each record by hand before freeing its block, since the pool deals
 * in raw memory.
 */
#include "cl_dll/hud/hudtexturedictionary.h"

#include "cl_dll/hud/hudtexture.h"

#include <new>

CHudTextureDictionary::CHudTextureDictionary()
	: m_Pool(static_cast<int>(sizeof(CHudTexture)), RECORDS_PER_BLOCK, PoolGrowEqual, "CHudTextureDictionary"),
	  m_Names(0, 32, true)
{
}

CHudTextureDictionary::~CHudTextureDictionary()
{
	for (int i = m_Records.FirstInorder(); i != m_Records.InvalidIndex(); i = m_Records.NextInorder(i))
	{
		m_Records[i]->~CHudTexture();
		m_Pool.Free(m_Records[i]);
	}
}

CHudTexture *CHudTextureDictionary::Find(const char *pszName) const
{
	// This only looks the name up, so a miss adds no symbol; a null name gives the default symbol,
	// which the check below rejects.
	const CUtlSymbol name = pszName ? m_Names.Find(pszName) : CUtlSymbol();
	if (!name.IsValid())
		return nullptr;
	const int i = m_Records.Find(name);
	return i == m_Records.InvalidIndex() ? nullptr : m_Records[i];
}

CHudTexture *CHudTextureDictionary::Insert(const char *pszName, const CHudTexture &texture)
{
	const CUtlSymbol name = m_Names.AddString(pszName ? pszName : "");
	void *pBlock = name.IsValid() ? m_Pool.Alloc() : nullptr;
	if (!pBlock)
		return nullptr;
	auto *pRecord = new (pBlock) CHudTexture(texture);
	m_Records.Insert(name, pRecord);
	return pRecord;
}
