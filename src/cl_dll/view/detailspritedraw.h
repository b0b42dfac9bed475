// Detail sprite drawing: the sprites of a leaf sorted far to near, one quad a
// sprite written into a dynamic mesh, and CDetailSpriteBatch, which writes
// quads into meshes of at most DETAIL_SPRITE_BATCH_QUADS quads and draws
// each as it fills.
#pragma once

#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/detaillumps.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class CDetailModel;
class IQMatRenderContext;
class IQMaterial;

// One dynamic mesh holds at most this many sprite quads.
constexpr int DETAIL_SPRITE_BATCH_QUADS = 4096;

// A sprite to draw: its detail object's index and squared distance from the view.
struct DetailSpriteSortEntry_t
{
	int m_nIndex;
	float m_flDistSqr;
};

// Appends the sprites of objects nFirst .. nFirst + nCount - 1 that are faded
// in (alpha above 0), sorted by squared distance from the view, farthest first.
void SortDetailSpritesBackToFront(const std::vector<CDetailModel> &objects, int nFirst, int nCount,
								  const Vector &viewOrigin, std::vector<DetailSpriteSortEntry_t> &sorted);

// Writes the four corners of the object's sprite quad lit by pLighting (red,
// green and blue, 1 full), with the object's alpha.
void WriteDetailSpriteQuad(const CDetailModel &object, const DetailSpriteEntry_t &sprite, const float *pLighting,
						   CMeshBuilder &mesh);

// Quads written through it land in meshes of the material; Begin takes the
// count of quads to come (more than a mesh holds is split), Finish draws what
// is left. The model matrix is the identity meanwhile.
class CDetailSpriteBatch
{
public:
	CDetailSpriteBatch(IQMatRenderContext *pContext, IQMaterial *pMaterial, int nTotalQuads);
	~CDetailSpriteBatch();
	CDetailSpriteBatch(const CDetailSpriteBatch &) = delete;
	CDetailSpriteBatch &operator=(const CDetailSpriteBatch &) = delete;

	// The builder for the next quad; a full mesh is drawn and a new one begun first.
	CMeshBuilder &NextQuad();
	// Draws the mesh being written.
	void Finish();

private:
	void BeginMesh();

	IQMatRenderContext *m_pContext;
	IQMaterial *m_pMaterial;
	CMeshBuilder m_Mesh;
	// Quads still to come after the mesh being written, and its room and fill.
	int m_nRemaining;
	int m_nBatch = 0;
	int m_nWritten = 0;
	bool m_bOpen = false;
};
