// CGlowOverlaySystem: the one list of glow overlays, in the order they were
// first activated (entries reused through a free list), and the materials
// every overlay shares. At level end the overlays still listed - those the
// effects made, the entities' own having gone with them - are deleted.
#pragma once

#include "cl_dll/view/materialreference.h"
#include "game_shared/gamesystem.h"

#include <cstdint>
#include <vector>

class CClientEffect;
class CGlowOverlay;
class IQMaterial;

class CGlowOverlaySystem final : public CAutoGameSystem
{
public:
	static constexpr uint16_t NO_ENTRY = 0xFFFF;

	void LevelShutdownPostEntity() override;

	// The overlay's new entry at the end of the list; NO_ENTRY when the list
	// holds as many as entry handles can name.
	uint16_t Add(CGlowOverlay *pOverlay);
	void Remove(uint16_t hEntry);
	uint16_t Head() const { return m_hHead; }
	uint16_t Next(uint16_t hEntry) const { return m_Entries[hEntry].m_hNext; }
	CGlowOverlay *Get(uint16_t hEntry) const { return m_Entries[hEntry].m_pOverlay; }
	int Count() const { return m_nCount; }

	// "sprites/light_glow02_add_noz", for sprites drawn without a material;
	// looked up at the first need and kept for the level.
	IQMaterial *DefaultMaterial();
	// What the outline pass draws the sprites with while mat_wireframe is set.
	IQMaterial *WireframeMaterial();

private:
	struct Entry_t
	{
		CGlowOverlay *m_pOverlay = nullptr;
		uint16_t m_hPrev = NO_ENTRY;
		uint16_t m_hNext = NO_ENTRY;
	};

	std::vector<Entry_t> m_Entries;
	std::vector<uint16_t> m_FreeEntries;
	uint16_t m_hHead = NO_ENTRY;
	uint16_t m_hTail = NO_ENTRY;
	int m_nCount = 0;
	CMaterialReference m_DefaultMaterial;
	CMaterialReference m_WireframeMaterial;
};

extern CGlowOverlaySystem g_GlowOverlaySystem;

// The glow materials "sun/overlay" and "sprites/light_glow02_add_noz", held
// from level start to level end.
CClientEffect &PrecacheEffectGlow();
