// C_BreakableSurface: the client's mirror of a breakable pane of glass or tile
// (network class "CBreakableSurface"): a grid of at most 16 x 16 panels the
// server breaks one by one. The client keeps its own panel states, works out
// the jagged edge piece each broken panel shows toward an intact neighbour or
// the frame, and while broken draws the surface itself in place of the engine:
// intact panels as merged strips, edges as textured pieces, tile with a tint.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/view/materialreference.h"
#include "cl_dll/view/texturereference.h"
#include "interfaces/ibrushrenderer.h"
#include "ostrum1/containers/utllinkedlist.h"

#include <cstdint>

class IQMaterial;
class IQMesh;
class IQTexture;

class C_BreakableSurface : public C_BaseEntity, public IBrushRenderer
{
public:
	CLASS_ALIASES(C_BreakableSurface, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();
	DATADESC_DECLARE();

	static constexpr int MAX_NUM_PANELS = 16;
	static constexpr int PANEL_SLOTS = MAX_NUM_PANELS * MAX_NUM_PANELS;
	// Edge kinds: 0 a plain edge, 1 jagged at both ends, 2 and 3 at one end.
	static constexpr int NUM_EDGE_TYPES = 4;
	static constexpr int NUM_EDGE_STYLES = 3;
	// m_nSurfaceType of a tile pane; any other value is glass.
	static constexpr int SURFACE_TYPE_TILE = 1;
	// The bits of a panel's state byte.
	static constexpr uint8_t PANEL_INTACT = 0x01;
	static constexpr uint8_t PANEL_NEEDS_UPDATE = 0x02;
	static constexpr uint8_t PANEL_STYLE_MASK = 0x0C;
	static constexpr int PANEL_STYLE_SHIFT = 2;

	// One edge piece drawn over a broken panel's side (0 south, 1 east, 2
	// north, 3 west); pieces of one kind and style lie next to each other.
	struct EdgePiece_t
	{
		uint8_t m_nColumn;
		uint8_t m_nRow;
		uint8_t m_nSide;
		uint8_t m_nEdgeType;
		uint8_t m_nStyle;
	};
	using PieceList_t = CUtlLinkedList<EdgePiece_t>;
	using PieceIndex_t = PieceList_t::IndexType_t;

	// The material and texture of one edge kind in one style.
	struct EdgePieceMaterial_t
	{
		// Set to 0xFFFF with the piece's material; nothing reads it.
		uint32_t m_nUnused = 0;
		uint32_t m_nStyle = 0;
		CMaterialReference m_Material;
		CTextureReference m_Texture;
	};

	C_BreakableSurface();
	~C_BreakableSurface() override;

	const char *GetClientClassName() override { return "C_BreakableSurface"; }
	bool IsTransparent() override;
	int DrawModel(int flags) override;
	bool ShouldReceiveProjectedTextures(int flags) override;
	void OnPreDataChanged(DataUpdateType_t updateType) override;
	void OnDataChanged(DataUpdateType_t updateType) override;
	// After a restore: the piece list rebuilt from the saved panel states and styles.
	void UpdatePartitionListEntry() override;

	bool RenderSurface(IClientEntity *pBaseEntity, IBrushSurface *pBrushSurface) override;

	// The panel's edges from its neighbours (nStyle -1: each piece keeps its
	// style, or draws a new one).
	void RecomputePanelEdges(int nColumn, int nRow, int nStyle);
	// Replaces the piece of the side (nEdgeType -1 only removes it).
	void AddToPieceList(int nColumn, int nRow, int nSide, int nEdgeType, int nStyle);
	PieceIndex_t FindPiece(int nColumn, int nRow, int nSide) const;
	PieceIndex_t FindFirstPieceOfKind(int nEdgeType, int nStyle) const;
	void SelectPanelMaterial();
	void SetEdgePiece(int nEdgeType, int nStyle, const char *pszMaterial);

	// Panel states, read and written only inside m_nNumWide x m_nNumHigh; a
	// panel outside counts as intact and needs no update.
	bool IsPanelInGrid(int nColumn, int nRow) const;
	bool IsPanelIntact(int nColumn, int nRow) const;
	void SetPanelIntact(int nColumn, int nRow, bool bIntact);
	bool PanelNeedsUpdate(int nColumn, int nRow) const;
	void SetPanelNeedsUpdate(int nColumn, int nRow, bool bNeedsUpdate);
	int PanelStyle(int nColumn, int nRow) const;

	const PieceList_t &Pieces() const { return m_PieceList; }
	IQMaterial *PanelMaterial() const { return m_PanelMaterial; }
	IQTexture *PieceTexture() const { return m_pPieceTexture; }

	int m_nNumWide = 0;
	int m_nNumHigh = 0;
	float m_flPanelWidth = 0.0f;
	float m_flPanelHeight = 0.0f;
	Vector m_vNormal;
	Vector m_vCorner;
	bool m_bIsBroken = false;
	int m_nSurfaceType = 0;

	IQTexture *m_pPieceTexture = nullptr;
	PieceList_t m_PieceList;
	uint8_t m_RawPanelBitVec[PANEL_SLOTS] = {};
	uint8_t m_LastRawPanelBits[PANEL_SLOTS];
	uint8_t m_nPanelBits[PANEL_SLOTS] = {};
	CMaterialReference m_SolidPieceMaterial;
	CTextureReference m_SolidPieceTexture;
	EdgePieceMaterial_t m_EdgePieces[NUM_EDGE_TYPES][NUM_EDGE_STYLES];
	CMaterialReference m_PanelMaterial;

private:
	// The grid as the network gave it, held to the 16 x 16 the panels fill.
	int GridWide() const;
	int GridHigh() const;
	uint8_t &PanelBits(int nColumn, int nRow) { return m_nPanelBits[nColumn * MAX_NUM_PANELS + nRow]; }
	// One panel's sides across and up the pane, facing the way the pane faces.
	void PanelSides(Vector &panelRight, Vector &panelUp) const;
	// Sets or clears one bit of a panel's state inside the grid.
	void SetPanelFlag(int nColumn, int nRow, uint8_t flag, bool bOn);
	uint8_t PanelBits(int nColumn, int nRow) const { return m_nPanelBits[nColumn * MAX_NUM_PANELS + nRow]; }
	// The drawing passes, each quad written with the surface's own coordinates.
	void DrawIntactStrips(IBrushSurface *pBrushSurface);
	void DrawPieceList(IBrushSurface *pBrushSurface);
	void DrawTintedPieceList(IBrushSurface *pBrushSurface);
	void ReleaseMaterials();
};
