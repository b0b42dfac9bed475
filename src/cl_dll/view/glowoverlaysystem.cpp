/*
 * Keeps the glow overlays in a doubly linked list whose links are indices into one vector, so
 * handles stay good when the vector grows. Freed slots go on a stack and are reused first, while
 * the links alone hold the drawing order. The shared materials are looked up on demand and
 * released at level end, together with the overlays still listed.
 */
#include "cl_dll/view/glowoverlaysystem.h"

#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/view/glowoverlay.h"

CGlowOverlaySystem g_GlowOverlaySystem;

namespace
{
constexpr const char *GLOW_DEFAULT_MATERIAL = "sprites/light_glow02_add_noz";
constexpr const char *GLOW_WIREFRAME_MATERIAL = "debug/debugwireframevertexcolor";

// Names the same default material that DefaultMaterial looks up.
CClientEffectMaterials g_GlowMaterials{"sun/overlay", GLOW_DEFAULT_MATERIAL};
} // namespace

void CGlowOverlaySystem::LevelShutdownPostEntity()
{
	// The head is read afresh each round, since deleting an overlay unlinks it and moves the head
	// on.
	while (m_hHead != NO_ENTRY)
	{
		const uint16_t hEntry = m_hHead;
		// Its destructor takes it off the list; the entry goes in any case.
		delete m_Entries[hEntry].m_pOverlay;
		if (m_hHead == hEntry)
			Remove(hEntry);
	}
	m_Entries.clear();
	m_FreeEntries.clear();
	m_DefaultMaterial.Shutdown();
	m_WireframeMaterial.Shutdown();
}

// Handles run from 0 to 65534, so 0xFFFF never names an entry. A reused slot still joins at the
// tail.
uint16_t CGlowOverlaySystem::Add(CGlowOverlay *pOverlay)
{
	uint16_t hEntry = NO_ENTRY;
	if (!m_FreeEntries.empty())
	{
		hEntry = m_FreeEntries.back();
		m_FreeEntries.pop_back();
	}
	else if (m_Entries.size() < NO_ENTRY)
	{
		hEntry = static_cast<uint16_t>(m_Entries.size());
		m_Entries.emplace_back();
	}
	else
	{
		return NO_ENTRY;
	}
	m_Entries[hEntry] = {pOverlay, m_hTail, NO_ENTRY};
	if (m_hTail != NO_ENTRY)
		m_Entries[m_hTail].m_hNext = hEntry;
	else
		m_hHead = hEntry;
	m_hTail = hEntry;
	++m_nCount;
	return hEntry;
}

// With entries 0, 1, 2 in order, removing 1 links 0 to 2 and frees slot 1; the next Add reuses it
// and the order becomes 0, 2, 1. A handle out of range or already removed is ignored, which keeps
// a slot from entering the free list twice.
void CGlowOverlaySystem::Remove(uint16_t hEntry)
{
	if (hEntry >= m_Entries.size() || !m_Entries[hEntry].m_pOverlay)
		return;
	const Entry_t entry = m_Entries[hEntry];
	if (entry.m_hPrev != NO_ENTRY)
		m_Entries[entry.m_hPrev].m_hNext = entry.m_hNext;
	else
		m_hHead = entry.m_hNext;
	if (entry.m_hNext != NO_ENTRY)
		m_Entries[entry.m_hNext].m_hPrev = entry.m_hPrev;
	else
		m_hTail = entry.m_hPrev;
	m_Entries[hEntry] = Entry_t();
	m_FreeEntries.push_back(hEntry);
	--m_nCount;
}

IQMaterial *CGlowOverlaySystem::DefaultMaterial()
{
	if (!m_DefaultMaterial.IsValid())
		m_DefaultMaterial.Init(GLOW_DEFAULT_MATERIAL, "ClientEffect textures");
	return m_DefaultMaterial;
}

IQMaterial *CGlowOverlaySystem::WireframeMaterial()
{
	if (!m_WireframeMaterial.IsValid())
		m_WireframeMaterial.Init(GLOW_WIREFRAME_MATERIAL, "Other textures");
	return m_WireframeMaterial;
}

CClientEffect &PrecacheEffectGlow()
{
	return g_GlowMaterials;
}
