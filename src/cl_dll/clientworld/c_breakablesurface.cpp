// The pane's network class "CBreakableSurface" with its receive table
// "DT_BreakableSurface", its panel states, edge pieces and drawing.
#include "cl_dll/clientworld/c_breakablesurface.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iuniformrandomstream.h"
#include "interfaces/iclientrenderable.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace breakablesurface
{
// Edge-piece materials by [style][kind].
constexpr const char *GLASS_EDGE_MATERIALS[C_BreakableSurface::NUM_EDGE_STYLES][C_BreakableSurface::NUM_EDGE_TYPES] =
	{
		{"models/brokenglass/glassbroken_03a", "models/brokenglass/glassbroken_03b",
		 "models/brokenglass/glassbroken_03c", "models/brokenglass/glassbroken_03d"},
		{"models/brokenglass/glassbroken_02a", "models/brokenglass/glassbroken_02b",
		 "models/brokenglass/glassbroken_02c", "models/brokenglass/glassbroken_02d"},
		{"models/brokenglass/glassbroken_01a", "models/brokenglass/glassbroken_01b",
		 "models/brokenglass/glassbroken_01c", "models/brokenglass/glassbroken_01d"},
};
// Has the same shape as the glass table, so OnDataChanged can refer to either one and index it the
// same way.
constexpr const char *TILE_EDGE_MATERIALS[C_BreakableSurface::NUM_EDGE_STYLES][C_BreakableSurface::NUM_EDGE_TYPES] = {
	{"models/brokentile/tilebroken_03a", "models/brokentile/tilebroken_03b", "models/brokentile/tilebroken_03c",
	 "models/brokentile/tilebroken_03d"},
	{"models/brokentile/tilebroken_02a", "models/brokentile/tilebroken_02b", "models/brokentile/tilebroken_02c",
	 "models/brokentile/tilebroken_02d"},
	{"models/brokentile/tilebroken_01a", "models/brokentile/tilebroken_01b", "models/brokentile/tilebroken_01c",
	 "models/brokentile/tilebroken_01d"},
};
// The texture of this material, not the material itself, is what the intact strips use as their
// piece texture.
constexpr const char *SOLID_PIECE_MATERIAL = "models/brokenglass/glassbroken_solid";
constexpr const char *PLACEHOLDER_PANEL_MATERIAL = "debug/debugempty";
constexpr const char *CRACK_MATERIAL_VARIABLE = "$crackmaterial";
constexpr const char *PIECE_TEXTURE_GROUP = "ClientEffect textures";

// The tinted pass of tile: moved off the surface along its normal, coloured.
constexpr float TINT_OFFSET = 0.3f;
constexpr float TINT_COLOUR[3] = {0.41f, 0.35f, 0.24f};

// Piece texture coordinates of the corners P, P+R, P+R+U, P+U by side.
constexpr float SIDE_TEXCOORDS[4][4][2] = {
	{{1, 1}, {0, 1}, {0, 0}, {1, 0}},
	{{1, 0}, {1, 1}, {0, 1}, {0, 0}},
	{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
	{{0, 1}, {0, 0}, {1, 0}, {1, 1}},
};
// Corners run in the same order as above. The coordinates span 0 to 1 once however many panels a
// strip covers, so the piece texture is stretched along it.
constexpr float STRIP_TEXCOORDS[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};

// The edge kind of a side from whether its two ends are jagged: both 1,
// neither 0, and 2 or 3 for one end as the side's table orders them.
int EdgeKindOf(bool bFirstEnd, bool bSecondEnd, int nFirstOnly, int nSecondOnly)
{
	// The numbers 2 and 3 name the jagged end by piece texture coordinate: 2 for the end at u = 0,
	// 3 for the end at u = 1. Callers swap the last two arguments for sides whose texture runs the
	// other way.
	if (bFirstEnd && bSecondEnd)
		return 1;
	if (bFirstEnd)
		return nFirstOnly;
	if (bSecondEnd)
		return nSecondOnly;
	return 0;
}

// One quad of the pane through the dynamic mesh with the material bound now:
// the corners, their piece coordinates on stage 0 and the surface's own
// texture coordinates on stage 1, the normal and the colour on each.
void DrawPaneQuad(IBrushSurface *pBrushSurface, const Vector (&corners)[4], const float (&pieceCoords)[4][2],
				  const Vector &normal, uint32_t nArgb)
{
	// Each interface is tested before the next is asked for, so a missing material system, context
	// or mesh draws nothing.
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	IQMesh *pMesh = pContext ? pContext->GetDynamicMesh() : nullptr;
	if (!pMesh)
		return;
	pMesh->SetPrimitive(MESH_PRIMITIVE_TRIANGLES);
	MeshLock_t lock;
	pMesh->Lock(4, 6, lock);
	// The lock may give less room than asked. It still has to be closed, here with zero vertices
	// and indices, before leaving.
	if (lock.m_nVertexCount < 4 || lock.m_nIndexCount < 6 || !lock.m_pPosition)
	{
		pMesh->Unlock(0, 0);
		return;
	}
	// Finds a vertex's element in a stream whose stride is in bytes, hence the step through char.
	// With stride 32, vertex 2 starts 64 bytes after the base.
	auto at = [](auto *pBase, int nStride, int nVertex) {
		using Element_t = std::remove_pointer_t<decltype(pBase)>;
		char *pBytes = reinterpret_cast<char *>(pBase) + static_cast<ptrdiff_t>(nStride) * nVertex;
		return reinterpret_cast<Element_t *>(pBytes);
	};
	for (int i = 0; i < 4; ++i)
	{
		float *pPosition = at(lock.m_pPosition, lock.m_nPositionStride, i);
		pPosition[0] = corners[i].x;
		pPosition[1] = corners[i].y;
		pPosition[2] = corners[i].z;
		// Position is the one stream that is required; normals, colours and both coordinate sets
		// are written just when the lock provides them.
		if (lock.m_pNormal)
		{
			float *pNormal = at(lock.m_pNormal, lock.m_nNormalStride, i);
			pNormal[0] = normal.x;
			pNormal[1] = normal.y;
			pNormal[2] = normal.z;
		}
		if (lock.m_pColour)
			*at(lock.m_pColour, lock.m_nColourStride, i) = nArgb;
		if (lock.m_pTexCoord[0])
		{
			float *pTexCoord = at(lock.m_pTexCoord[0], lock.m_nTexCoordStride[0], i);
			pTexCoord[0] = pieceCoords[i][0];
			pTexCoord[1] = pieceCoords[i][1];
		}
		if (lock.m_pTexCoord[1])
		{
			float surfaceCoord[2] = {0.0f, 0.0f};
			// The coordinate is computed from the corner's position rather than per quad, so the
			// surface's own texture runs on from one panel to the next.
			pBrushSurface->ComputeTextureCoordinate(corners[i], surfaceCoord);
			float *pTexCoord = at(lock.m_pTexCoord[1], lock.m_nTexCoordStride[1], i);
			pTexCoord[0] = surfaceCoord[0];
			pTexCoord[1] = surfaceCoord[1];
		}
	}
	// Splits the four corners into two triangles, which is why six indices were locked for a
	// triangle mesh.
	pMesh->GenerateIndices(MESH_PRIMITIVE_QUADS, 0, 4);
	pMesh->Unlock(4, 6);
	pMesh->Draw();
}

// Does nothing for a null material, so whatever was bound before stays bound.
void BindPaneMaterial(IQMaterial *pMaterial, void *pProxyData)
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (pContext && pMaterial)
		pContext->Bind(pMaterial, pProxyData);
}
} // namespace breakablesurface

// The macro below applies offsetof to a class with virtual functions, which GCC warns about. The
// warning is silenced for this table alone and restored after it.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define BREAKABLE_SURFACE_OFFSET(member) static_cast<int>(offsetof(C_BreakableSurface, member))

RECEIVE_TABLE_BEGIN_DERIVED(DT_BreakableSurface, DT_BaseEntity)
	MakeRecvPropInt("m_nNumWide", BREAKABLE_SURFACE_OFFSET(m_nNumWide)),
	MakeRecvPropInt("m_nNumHigh", BREAKABLE_SURFACE_OFFSET(m_nNumHigh)),
	MakeRecvPropFloat("m_flPanelWidth", BREAKABLE_SURFACE_OFFSET(m_flPanelWidth)),
	MakeRecvPropFloat("m_flPanelHeight", BREAKABLE_SURFACE_OFFSET(m_flPanelHeight)),
	MakeRecvPropVector("m_vNormal", BREAKABLE_SURFACE_OFFSET(m_vNormal)),
	MakeRecvPropVector("m_vCorner", BREAKABLE_SURFACE_OFFSET(m_vCorner)),
	MakeRecvPropBool("m_bIsBroken", BREAKABLE_SURFACE_OFFSET(m_bIsBroken)),
	MakeRecvPropInt("m_nSurfaceType", BREAKABLE_SURFACE_OFFSET(m_nSurfaceType)),
	MakeRecvPropArrayAsTable("m_RawPanelBitVec", BREAKABLE_SURFACE_OFFSET(m_RawPanelBitVec), 1,
							 C_BreakableSurface::PANEL_SLOTS, MakeRecvPropInt("m_RawPanelBitVec[ 0 ]", 0, 1)),
RECEIVE_TABLE_END(DT_BreakableSurface);

#undef BREAKABLE_SURFACE_OFFSET
_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_BreakableSurface, DT_BreakableSurface, CBreakableSurface)

DATADESC_BEGIN(C_BreakableSurface)
	DATADESC_ARRAY(m_nPanelBits, FIELD_CHARACTER, C_BreakableSurface::PANEL_SLOTS),
DATADESC_END(C_BreakableSurface)

C_BreakableSurface::C_BreakableSurface()
{
	// Neither 0 nor 1 equals 0xFF, so the first OnDataChanged sees a change at the first panel of
	// the grid.
	std::memset(m_LastRawPanelBits, 0xFF, sizeof(m_LastRawPanelBits));
}

C_BreakableSurface::~C_BreakableSurface()
{
	ReleaseMaterials();
}

// Drops the material and texture references. The current piece texture is cleared last because it
// may point at one of the textures just let go.
void C_BreakableSurface::ReleaseMaterials()
{
	m_SolidPieceMaterial.Shutdown();
	m_SolidPieceTexture.Shutdown();
	for (auto &kind : m_EdgePieces)
	{
		for (EdgePieceMaterial_t &piece : kind)
		{
			piece.m_Material.Shutdown();
			piece.m_Texture.Shutdown();
		}
	}
	m_PanelMaterial.Shutdown();
	m_pPieceTexture = nullptr;
}

// The count comes from the network, so it is held to the arrays' size. A negative count gives an
// empty grid and the loops over it do nothing.
int C_BreakableSurface::GridWide() const
{
	return std::clamp(m_nNumWide, 0, MAX_NUM_PANELS);
}

int C_BreakableSurface::GridHigh() const
{
	return std::clamp(m_nNumHigh, 0, MAX_NUM_PANELS);
}

bool C_BreakableSurface::IsPanelInGrid(int nColumn, int nRow) const
{
	return nColumn >= 0 && nRow >= 0 && nColumn < GridWide() && nRow < GridHigh();
}

// Positions outside the grid count as intact. A broken panel in row 0 therefore finds an intact
// neighbour below it and gets an edge piece along the frame, as it would next to a whole panel.
bool C_BreakableSurface::IsPanelIntact(int nColumn, int nRow) const
{
	return !IsPanelInGrid(nColumn, nRow) || (PanelBits(nColumn, nRow) & PANEL_INTACT) != 0;
}

void C_BreakableSurface::SetPanelIntact(int nColumn, int nRow, bool bIntact)
{
	SetPanelFlag(nColumn, nRow, PANEL_INTACT, bIntact);
}

// Outside the grid the answer is false, the opposite of IsPanelIntact: there is no panel there to
// recompute.
bool C_BreakableSurface::PanelNeedsUpdate(int nColumn, int nRow) const
{
	return IsPanelInGrid(nColumn, nRow) && (PanelBits(nColumn, nRow) & PANEL_NEEDS_UPDATE) != 0;
}

void C_BreakableSurface::SetPanelNeedsUpdate(int nColumn, int nRow, bool bNeedsUpdate)
{
	SetPanelFlag(nColumn, nRow, PANEL_NEEDS_UPDATE, bNeedsUpdate);
}

// Changes one flag and leaves the others. Positions outside the grid are ignored, which lets
// OnDataChanged mark a whole 3 x 3 block around a border panel without checking bounds.
void C_BreakableSurface::SetPanelFlag(int nColumn, int nRow, uint8_t flag, bool bOn)
{
	if (!IsPanelInGrid(nColumn, nRow))
		return;
	uint8_t &bits = PanelBits(nColumn, nRow);
	bits = static_cast<uint8_t>(bOn ? (bits | flag) : (bits & ~flag));
}

int C_BreakableSurface::PanelStyle(int nColumn, int nRow) const
{
	if (!IsPanelInGrid(nColumn, nRow))
		return 0;
	return (PanelBits(nColumn, nRow) & PANEL_STYLE_MASK) >> PANEL_STYLE_SHIFT;
}

// Once broken, the pane counts as transparent whatever its model says.
bool C_BreakableSurface::IsTransparent()
{
	return m_bIsBroken || BaseClass::IsTransparent();
}

bool C_BreakableSurface::ShouldReceiveProjectedTextures(int)
{
	return false;
}

int C_BreakableSurface::DrawModel(int flags)
{
	if (!IsDrawReady())
		return 0;
	// A whole pane, or one without a render view, is drawn as an ordinary brush model.
	if (!m_bIsBroken || !g_pRenderView)
	{
		BaseClass::DrawModel(flags);
		return 0;
	}
	// While installed, this object receives the model's surfaces through RenderSurface. The
	// renderer has to be removed straight after the draw, or brush models drawn later would be
	// sent here as well.
	g_pRenderView->InstallBrushSurfaceRenderer(this);
	BaseClass::DrawModel(flags | BRUSH_MODEL_DRAW_SORTED);
	g_pRenderView->InstallBrushSurfaceRenderer(nullptr);
	return 0;
}

void C_BreakableSurface::OnPreDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnPreDataChanged(updateType);
	if (updateType != DATA_UPDATE_CREATED)
		return;
	// A new pane starts as a full grid with every panel intact. Style bits are kept; the raw
	// vector gets 1 in each byte, its value for an intact panel.
	m_nNumWide = MAX_NUM_PANELS;
	m_nNumHigh = MAX_NUM_PANELS;
	for (uint8_t &bits : m_nPanelBits)
		bits = static_cast<uint8_t>((bits | PANEL_INTACT) & ~PANEL_NEEDS_UPDATE);
	std::memset(m_RawPanelBitVec, 1, sizeof(m_RawPanelBitVec));
}

// Loads materials once on creation, then turns the raw vector into panel flags and edge pieces.
// The first pass sets flags and marks neighbourhoods, the second rebuilds the marked panels, and
// the copy at the end is what the next update is compared with.
void C_BreakableSurface::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
	{
		SelectPanelMaterial();
		m_SolidPieceMaterial.Shutdown();
		m_SolidPieceMaterial.Init(breakablesurface::SOLID_PIECE_MATERIAL, "Model textures");
		// The material may fail to load or have no base texture; the texture reference is then
		// initialised with null.
		IQMaterialVar *pSolidTexture =
			m_SolidPieceMaterial.IsValid() ? FindMaterialVar(m_SolidPieceMaterial, "$basetexture", false) : nullptr;
		m_SolidPieceTexture.Init(pSolidTexture ? pSolidTexture->GetTextureValue() : nullptr);
		// Chosen on creation alone, so a later change of surface type would not reload the edge
		// pieces.
		const auto &table = m_nSurfaceType == SURFACE_TYPE_TILE ? breakablesurface::TILE_EDGE_MATERIALS
																: breakablesurface::GLASS_EDGE_MATERIALS;
		for (int nStyle = 0; nStyle < NUM_EDGE_STYLES; ++nStyle)
		{
			for (int nKind = 0; nKind < NUM_EDGE_TYPES; ++nKind)
				SetEdgePiece(nKind, nStyle, table[nStyle][nKind]);
		}
	}

	// The network's counts index a 16 x 16 grid and a 256-byte vector: a wider
	// or taller pane is held to them, so no scan leaves either.
	const int nWide = GridWide();
	const int nHigh = GridHigh();
	bool bChanged = false;
	for (int nRow = 0; nRow < nHigh; ++nRow)
	{
		for (int nColumn = 0; nColumn < nWide; ++nColumn)
		{
			// Rows are packed by the pane's own width, not by 16: in a pane 10 wide, column 3 of
			// row 2 is byte 23.
			const int nRaw = nRow * nWide + nColumn;
			const uint8_t raw = m_RawPanelBitVec[nRaw];
			if (raw != m_LastRawPanelBits[nRaw])
				bChanged = true;
			SetPanelIntact(nColumn, nRow, raw != 0);
			// bChanged stays set for the rest of the scan, so broken panels after the first
			// difference mark their surroundings even if they did not change themselves. With no
			// difference yet, nothing is marked.
			if (raw != 0 || !bChanged)
				continue;
			// RecomputePanelEdges looks at all eight neighbours, so a broken panel affects the
			// pieces of every panel around it as well as its own.
			for (int dx = -1; dx <= 1; ++dx)
			{
				for (int dy = -1; dy <= 1; ++dy)
					SetPanelNeedsUpdate(nColumn + dx, nRow + dy, true);
			}
		}
	}
	if (bChanged)
	{
		// This needs a second pass: the shape of an edge depends on neighbours on both sides, and
		// those later in the scan have their flags set only once the first pass is done.
		for (int nColumn = 0; nColumn < nWide; ++nColumn)
		{
			for (int nRow = 0; nRow < nHigh; ++nRow)
			{
				// Style -1 lets existing pieces keep their look and gives new ones a random style.
				if (PanelNeedsUpdate(nColumn, nRow))
					RecomputePanelEdges(nColumn, nRow, -1);
			}
		}
	}
	std::memcpy(m_LastRawPanelBits, m_RawPanelBitVec, sizeof(m_LastRawPanelBits));
}

// Rebuilds the pieces of all broken panels. Passing the panel's stored style instead of -1 avoids
// a new random look, and gives the four sides of a panel the same style.
void C_BreakableSurface::UpdatePartitionListEntry()
{
	BaseClass::UpdatePartitionListEntry();
	for (int nColumn = 0; nColumn < GridWide(); ++nColumn)
	{
		for (int nRow = 0; nRow < GridHigh(); ++nRow)
		{
			SetPanelNeedsUpdate(nColumn, nRow, true);
			RecomputePanelEdges(nColumn, nRow, PanelStyle(nColumn, nRow));
		}
	}
}

// Decides the four edge pieces of one broken panel. A side gets a piece where the neighbour beyond
// it is intact; where that neighbour is broken, -1 removes any piece there. Intact panels are left
// alone and keep their update mark.
void C_BreakableSurface::RecomputePanelEdges(int nColumn, int nRow, int nStyle)
{
	if (!IsPanelInGrid(nColumn, nRow) || IsPanelIntact(nColumn, nRow))
		return;
	SetPanelNeedsUpdate(nColumn, nRow, false);

	// North is the next row up and east the next column to the right.
	const bool bN = IsPanelIntact(nColumn, nRow + 1);
	const bool bS = IsPanelIntact(nColumn, nRow - 1);
	const bool bW = IsPanelIntact(nColumn - 1, nRow);
	const bool bE = IsPanelIntact(nColumn + 1, nRow);
	const bool bNW = IsPanelIntact(nColumn - 1, nRow + 1);
	const bool bNE = IsPanelIntact(nColumn + 1, nRow + 1);
	const bool bSW = IsPanelIntact(nColumn - 1, nRow - 1);
	const bool bSE = IsPanelIntact(nColumn + 1, nRow - 1);

	using breakablesurface::EdgeKindOf;
	// An end is jagged when the neighbour past it is broken but the diagonal one is intact, so the
	// edge carries on there. A lone hole gets kind 0 on all sides. If just its west neighbour is
	// broken too, the north side gets 2, the south side 3, the east side 0 and the west side none.
	// The argument order follows the direction in which each side's texture runs.
	AddToPieceList(nColumn, nRow, 2, bN ? EdgeKindOf(!bW && bNW, !bE && bNE, 2, 3) : -1, nStyle);
	AddToPieceList(nColumn, nRow, 0, bS ? EdgeKindOf(!bW && bSW, !bE && bSE, 3, 2) : -1, nStyle);
	AddToPieceList(nColumn, nRow, 3, bW ? EdgeKindOf(!bN && bNW, !bS && bSW, 3, 2) : -1, nStyle);
	AddToPieceList(nColumn, nRow, 1, bE ? EdgeKindOf(!bN && bNE, !bS && bSE, 2, 3) : -1, nStyle);
}

// Replaces the piece on one side of a panel. The old piece is removed first, so a side never holds
// two, and its style is carried over so that a rebuild does not change its look.
void C_BreakableSurface::AddToPieceList(int nColumn, int nRow, int nSide, int nEdgeType, int nStyle)
{
	int nPieceStyle = 0;
	const PieceIndex_t existing = FindPiece(nColumn, nRow, nSide);
	if (existing != PieceList_t::InvalidIndex())
	{
		nPieceStyle = m_PieceList[existing].m_nStyle;
		m_PieceList.Remove(existing);
	}
	else
		nPieceStyle = g_pEngineRandom ? g_pEngineRandom->RandomInt(0, NUM_EDGE_STYLES - 1) : 0;
	// A given style wins over both the old and the random one.
	if (nStyle != -1)
		nPieceStyle = nStyle;
	// By now any old piece is gone, so -1 amounts to removal.
	if (nEdgeType == -1)
		return;
	// The draw loops index m_EdgePieces with these values unchecked, so they have to be in range
	// before they are stored.
	nPieceStyle = std::clamp(nPieceStyle, 0, NUM_EDGE_STYLES - 1);
	nEdgeType = std::clamp(nEdgeType, 0, NUM_EDGE_TYPES - 1);

	const EdgePiece_t piece = {static_cast<uint8_t>(nColumn), static_cast<uint8_t>(nRow), static_cast<uint8_t>(nSide),
							   static_cast<uint8_t>(nEdgeType), static_cast<uint8_t>(nPieceStyle)};
	// New pieces go next to one of the same kind and style, which keeps the list grouped. The draw
	// loops bind once per group; adding at the tail each time would cost a bind at nearly every
	// piece.
	const PieceIndex_t first = FindFirstPieceOfKind(nEdgeType, nPieceStyle);
	if (first != PieceList_t::InvalidIndex())
		m_PieceList.InsertAfter(first, piece);
	else
		m_PieceList.AddToTail(piece);
	if (IsPanelInGrid(nColumn, nRow))
	{
		uint8_t &bits = PanelBits(nColumn, nRow);
		bits = static_cast<uint8_t>((bits & 0xF0) | (nPieceStyle << PANEL_STYLE_SHIFT));
	}
}

// Searches the list from its head and gives the invalid index when the side has no piece. A full
// grid has at most 16 * 16 * 4 = 1024 sides to look through.
C_BreakableSurface::PieceIndex_t C_BreakableSurface::FindPiece(int nColumn, int nRow, int nSide) const
{
	for (PieceIndex_t i = m_PieceList.Head(); i != PieceList_t::InvalidIndex(); i = m_PieceList.Next(i))
	{
		const EdgePiece_t &piece = m_PieceList[i];
		if (piece.m_nColumn == nColumn && piece.m_nRow == nRow && piece.m_nSide == nSide)
			return i;
	}
	return PieceList_t::InvalidIndex();
}

// Gives the head of a group, after which AddToPieceList inserts. An invalid index means the piece
// starts a new group.
C_BreakableSurface::PieceIndex_t C_BreakableSurface::FindFirstPieceOfKind(int nEdgeType, int nStyle) const
{
	for (PieceIndex_t i = m_PieceList.Head(); i != PieceList_t::InvalidIndex(); i = m_PieceList.Next(i))
	{
		const EdgePiece_t &piece = m_PieceList[i];
		if (piece.m_nEdgeType == nEdgeType && piece.m_nStyle == nStyle)
			return i;
	}
	return PieceList_t::InvalidIndex();
}

// Picks the material that both the strips and the untinted pieces are drawn with: the one named by
// the model material's crack variable, or else the model's own. If the model gives no material,
// the reference stays empty and BindPaneMaterial binds nothing.
void C_BreakableSurface::SelectPanelMaterial()
{
	m_PanelMaterial.Shutdown();
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(GetModelIndex()) : nullptr;
	// The pane is drawn with a single material, so any other count falls back to the placeholder.
	// A missing model takes the same path; a non-null pModel also proves g_pModelInfo set for the
	// calls below.
	if (!pModel || g_pModelInfo->GetDrawnMaterialCount(pModel) != 1)
	{
		Warning("Encountered func_breakablesurf that has a material applied to more than one surface!\n");
		m_PanelMaterial.Init(breakablesurface::PLACEHOLDER_PANEL_MATERIAL, "Other textures");
		return;
	}
	IQMaterial *pMaterial = g_pModelInfo->GetDrawnMaterial(pModel, 0);
	const char *pszCrack = pMaterial ? pMaterial->GetVariableText(breakablesurface::CRACK_MATERIAL_VARIABLE) : nullptr;
	if (pszCrack && pszCrack[0])
		m_PanelMaterial.Init(pszCrack, breakablesurface::PIECE_TEXTURE_GROUP);
	else if (pMaterial)
		m_PanelMaterial.Init(pMaterial);
}

// Stores by [kind][style], the reverse of the name tables' [style][kind], so the two indexes must
// not be swapped. The old material is released before the new one is loaded.
void C_BreakableSurface::SetEdgePiece(int nEdgeType, int nStyle, const char *pszMaterial)
{
	if (nEdgeType < 0 || nEdgeType >= NUM_EDGE_TYPES || nStyle < 0 || nStyle >= NUM_EDGE_STYLES)
		return;
	EdgePieceMaterial_t &piece = m_EdgePieces[nEdgeType][nStyle];
	piece.m_nUnused = 0xFFFF;
	piece.m_nStyle = static_cast<uint32_t>(nStyle);
	piece.m_Material.Shutdown();
	piece.m_Material.Init(pszMaterial, breakablesurface::PIECE_TEXTURE_GROUP);
	IQMaterialVar *pTexture = piece.m_Material.IsValid() ? FindMaterialVar(piece.m_Material, "$basetexture", false)
														 : nullptr;
	piece.m_Texture.Init(pTexture ? pTexture->GetTextureValue() : nullptr);
}

// Called for a surface while DrawModel has this object installed. Tile gets its tinted pass first,
// then both surface types draw whole panels and edge pieces. The answer is false on every path.
bool C_BreakableSurface::RenderSurface(IClientEntity *, IBrushSurface *pBrushSurface)
{
	if (!pBrushSurface)
		return false;
	if (m_nSurfaceType == SURFACE_TYPE_TILE)
		DrawTintedPieceList(pBrushSurface);
	DrawIntactStrips(pBrushSurface);
	DrawPieceList(pBrushSurface);
	return false;
}

// Draws whole panels column by column, joining vertical neighbours into one quad. In a column 16
// high with row 5 broken, that makes two quads, of 5 and 10 panels, instead of 15.
void C_BreakableSurface::DrawIntactStrips(IBrushSurface *pBrushSurface)
{
	// Set before the bind, which passes this pane as proxy data. The cast to IClientRenderable
	// matters because void * loses the type: the address must be that of this base, which can
	// differ from the object's own.
	m_pPieceTexture = m_SolidPieceTexture;
	breakablesurface::BindPaneMaterial(m_PanelMaterial, static_cast<IClientRenderable *>(this));
	Vector panelRight;
	Vector panelUp;
	PanelSides(panelRight, panelUp);
	const uint32_t nWhite = CMeshBuilder::PackColor(1.0f, 1.0f, 1.0f, 1.0f);
	for (int nColumn = 0; nColumn < GridWide(); ++nColumn)
	{
		int nRow = 0;
		while (nRow < GridHigh())
		{
			if (!IsPanelIntact(nColumn, nRow))
			{
				++nRow;
				continue;
			}
			const int nFirst = nRow;
			// Leaves nRow on the first broken row or at the top, where the outer loop carries on,
			// so no panel is drawn twice.
			while (nRow < GridHigh() && IsPanelIntact(nColumn, nRow))
				++nRow;
			const Vector run = panelUp * static_cast<float>(nRow - nFirst);
			const Vector corner = m_vCorner + panelRight * static_cast<float>(nColumn) +
								  panelUp * static_cast<float>(nFirst);
			const Vector corners[4] = {corner, corner + panelRight, corner + panelRight + run, corner + run};
			breakablesurface::DrawPaneQuad(pBrushSurface, corners, breakablesurface::STRIP_TEXCOORDS, m_vNormal,
										   nWhite);
		}
	}
}

// Gives the steps from one panel to the next. The angles look along the reversed normal, into the
// pane, so right and up are those of someone facing its front; m_vCorner plus these steps reaches
// any panel's lower left corner.
void C_BreakableSurface::PanelSides(Vector &panelRight, Vector &panelUp) const
{
	QAngle angles;
	VectorToAngles(-m_vNormal, angles);
	Vector right;
	Vector up;
	AnglesToVectors(angles, nullptr, &right, &up);
	panelRight = right * m_flPanelWidth;
	panelUp = up * m_flPanelHeight;
}

// Draws the pieces as panel-sized quads in list order, in plain white. The piece texture, not the
// quad, gives the edge its broken outline.
void C_BreakableSurface::DrawPieceList(IBrushSurface *pBrushSurface)
{
	Vector panelRight;
	Vector panelUp;
	PanelSides(panelRight, panelUp);
	const uint32_t nWhite = CMeshBuilder::PackColor(1.0f, 1.0f, 1.0f, 1.0f);
	// No piece has kind -1, so the first one always sets its texture and binds.
	int nLastKind = -1;
	int nLastStyle = -1;
	for (PieceIndex_t i = m_PieceList.Head(); i != PieceList_t::InvalidIndex(); i = m_PieceList.Next(i))
	{
		const EdgePiece_t &piece = m_PieceList[i];
		if (piece.m_nEdgeType != nLastKind || piece.m_nStyle != nLastStyle)
		{
			nLastKind = piece.m_nEdgeType;
			nLastStyle = piece.m_nStyle;
			m_pPieceTexture = m_EdgePieces[nLastKind][nLastStyle].m_Texture;
			// The material is the same for all groups. It is bound again because the piece texture
			// has changed and the bind is what hands this pane over as proxy data.
			breakablesurface::BindPaneMaterial(m_PanelMaterial, static_cast<IClientRenderable *>(this));
		}
		const Vector corner = m_vCorner + panelRight * static_cast<float>(piece.m_nColumn) +
							  panelUp * static_cast<float>(piece.m_nRow);
		const Vector corners[4] = {corner, corner + panelRight, corner + panelRight + panelUp, corner + panelUp};
		// The side picks the turn of the texture that puts v = 1 along the edge touching the
		// intact neighbour. The mask keeps the index within the four rows.
		breakablesurface::DrawPaneQuad(pBrushSurface, corners, breakablesurface::SIDE_TEXCOORDS[piece.m_nSide & 3],
									   m_vNormal, nWhite);
	}
}

// Walks the list as DrawPieceList does, but binds each group's own edge material with no proxy
// data, so m_pPieceTexture plays no part. Whole panels get no tint.
void C_BreakableSurface::DrawTintedPieceList(IBrushSurface *pBrushSurface)
{
	Vector panelRight;
	Vector panelUp;
	PanelSides(panelRight, panelUp);
	// Added to all four corners alike, so the quad stays parallel to the pane, 0.3 units in front
	// of it when the normal has length 1.
	const Vector lift = m_vNormal * breakablesurface::TINT_OFFSET;
	const uint32_t nTint = CMeshBuilder::PackColor(breakablesurface::TINT_COLOUR[0], breakablesurface::TINT_COLOUR[1],
													breakablesurface::TINT_COLOUR[2], 1.0f);
	int nLastKind = -1;
	int nLastStyle = -1;
	for (PieceIndex_t i = m_PieceList.Head(); i != PieceList_t::InvalidIndex(); i = m_PieceList.Next(i))
	{
		const EdgePiece_t &piece = m_PieceList[i];
		if (piece.m_nEdgeType != nLastKind || piece.m_nStyle != nLastStyle)
		{
			nLastKind = piece.m_nEdgeType;
			nLastStyle = piece.m_nStyle;
			breakablesurface::BindPaneMaterial(m_EdgePieces[nLastKind][nLastStyle].m_Material, nullptr);
		}
		const Vector corner = m_vCorner + panelRight * static_cast<float>(piece.m_nColumn) +
							  panelUp * static_cast<float>(piece.m_nRow) + lift;
		const Vector corners[4] = {corner, corner + panelRight, corner + panelRight + panelUp, corner + panelUp};
		breakablesurface::DrawPaneQuad(pBrushSurface, corners, breakablesurface::SIDE_TEXCOORDS[piece.m_nSide & 3],
									   m_vNormal, nTint);
	}
}
