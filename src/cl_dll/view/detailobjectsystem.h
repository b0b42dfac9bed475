// CDetailObjectSystem: the grass, pebbles and other small props a level
// scatters over its ground. At level start it reads them from the level's
// 'dprp' and 'dplt' game lumps and hands each leaf of the level its range of
// them; each frame it fades them with distance from the view (detail models
// are then listed by the render lists of the leaves it marked) and draws the
// detail sprites itself, back to front among the translucent renderables.
// A record whose dictionary index, light-style range or leaf lies outside what
// the level has is skipped with a developer warning.
#pragma once

#include "cl_dll/view/detailfade.h"
#include "cl_dll/view/detaillumps.h"
#include "cl_dll/view/detailmodel.h"
#include "cl_dll/view/detailspritedraw.h"
#include "cl_dll/view/materialreference.h"
#include "game_shared/gamesystem.h"
#include "ostrum1/mathlib/vector.h"

#include <string>
#include <vector>

class IClientRenderable;
class IQMaterial;
struct modeldata_t;

class CDetailObjectSystem final : public CBaseGameSystem
{
public:
	// The leaf system keeps a leaf's first object and count in 16 bits: objects
	// past this many are ignored.
	static constexpr int MAX_DETAIL_OBJECTS = 65535;

	CDetailObjectSystem();

	// Takes the fade distance and band of the console as the defaults.
	bool Init() override;
	// Loads the level's detail objects from its game lumps.
	void LevelInitPreEntity() override;
	// The level's detail controller lowers the fade distance and band.
	void LevelInitPostEntity() override;
	void LevelShutdownPreEntity() override;
	void LevelShutdownPostEntity() override;

	// The renderable of a detail model; null for a sprite or an index outside.
	IClientRenderable *GetDetailModel(int nIndex);

	// The per-frame fade of the objects within the fade distance of the view,
	// whose leaves are marked for the world list being built.
	void BuildDetailObjectRenderLists();
	// Fades the objects of one leaf for a view at viewOrigin.
	void FadeDetailObjectsInLeaf(int nLeaf, const DetailFadeParams_t &fade, int nStamp, const Vector &viewOrigin);

	// Starts a translucent pass: the per-leaf sprite cache is forgotten.
	void BeginTranslucentDetailRendering();
	// The sprites of the leaves, each leaf's far to near, in the leaves' order.
	void RenderTranslucentDetailObjects(const Vector &viewOrigin, const Vector &viewForward, int nLeafCount,
										const int *pLeaves);
	// The leaf's sprites not nearer than the closest point (all that are left
	// without one); the rest wait for a later call for the same leaf.
	void RenderTranslucentDetailObjectsInLeaf(const Vector &viewOrigin, const Vector &viewForward, int nLeaf,
											  const Vector *pClosestPoint);

	// The light of a detail object, red, green and blue.
	void GetDetailObjectLighting(const CDetailModel &object, float *pColor) const;

	const std::vector<CDetailModel> &DetailObjects() const { return m_DetailObjects; }
	const std::vector<const modeldata_t *> &DetailModels() const { return m_DetailModels; }
	const std::vector<DetailSpriteEntry_t> &DetailSprites() const { return m_DetailSprites; }

private:
	// Replaces the detail objects by the lumps' (leaves 0 .. nLeafCount - 1),
	// telling the leaf system each leaf's range.
	void LoadDetailObjects(const DetailPropLump_t &lump, const std::vector<DetailLightStyleRecord_t> &styles,
						   int nLeafCount);
	// Forgets every detail object.
	void ClearDetailObjects();
	void LoadDetailModelDictionary(const std::vector<std::string> &names);
	bool IsRecordUsable(const DetailObjectRecord_t &record, int nRecord, int nSpriteCount, int nLeafCount) const;
	void AddDetailObject(const DetailObjectRecord_t &record);
	int CountSpritesInLeafList(int nLeafCount, const int *pLeaves) const;
	void SortLeafSprites(int nLeaf, const Vector &viewOrigin, std::vector<DetailSpriteSortEntry_t> &sorted) const;
	IQMaterial *SpriteMaterial() const;
	void WriteSprite(const DetailSpriteSortEntry_t &entry, CDetailSpriteBatch &batch) const;

	std::vector<const modeldata_t *> m_DetailModels;
	std::vector<int> m_DetailModelIndices;
	std::vector<CDetailModel> m_DetailObjects;
	std::vector<DetailSpriteEntry_t> m_DetailSprites;
	std::vector<DetailLightStyleRecord_t> m_DetailLighting;
	CMaterialReference m_DetailSpriteMaterial;
	CMaterialReference m_DetailWireframeMaterial;
	// The per-leaf sprite cache of a translucent pass: the leaf sorted last
	// (-1 none), its sprites far to near and the next one to draw. It grows
	// past its reserved room for a leaf with more sprites.
	int m_nSortedLeaf = -1;
	int m_nNextSortedEntry = 0;
	std::vector<DetailSpriteSortEntry_t> m_SortedSprites;
	// Scratch of the leaf-list pass and of the fade pass, kept for their room.
	std::vector<DetailSpriteSortEntry_t> m_LeafSprites;
	std::vector<int> m_FadeLeaves;
	std::vector<unsigned char> m_LumpBuffer;
	float m_flDefaultDetailFade = 400.0f;
	float m_flDefaultDetailDist = 1200.0f;
};

CDetailObjectSystem &DetailObjectSystem();
