// CBreakableSurface ("func_breakable_surf"): a thin glass or tile brush with
// one drawn quad. Intact it is a plain breakable; its first damaging hit turns
// it into a grid of at most 16 x 16 panels, which bullets, blasts, bodies and
// the "Shatter" input break one by one, each shown as a "Surface Shatter".
// Glass panels that lose their neighbours sag and fall out, some as whole
// falling panes. The client draws the panels left from "DT_BreakableSurface".
#pragma once

#include "dlls/entities/network/serverclasslist.h"
#include "dlls/world/breakables/breakable.h"

class IQMaterial;

class CBreakableSurface : public CBreakable
{
public:
	CLASS_ALIASES(CBreakableSurface, CBreakable);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int MAX_NUM_PANELS = 16;
	static constexpr int PANEL_SLOTS = MAX_NUM_PANELS * MAX_NUM_PANELS;
	// One panel per this many units of a side.
	static constexpr float PANEL_SIZE = 12.0f;

	enum SurfaceType_t
	{
		SHATTERSURFACE_GLASS = 0,
		SHATTERSURFACE_TILE = 1,
	};
	// What the level build tools found wrong with the drawn face ("error").
	enum QuadError_t
	{
		QUADERROR_NONE = 0,
		QUADERROR_MULTIPLE_FACES = 1,
		QUADERROR_NOT_QUAD = 2,
	};

	void Spawn() override;
	// A grid outside 0..MAX_NUM_PANELS a side (only a damaged save gives one)
	// is cut to it.
	void OnRestore() override;
	void Precache() override;
	void TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace) override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	void PhysicsCollision(int index, const gamephyscontact_t *pEvent) override;

	// The first break: the grid is laid over the drawn quad and the brush stops
	// being solid. Nothing once broken.
	void ConvertToPanels(CBaseEntity *pActivator, const Vector &force);
	void SetSupport(int w, int h, float support);
	float GetSupport(int w, int h) const;
	bool IsPanelBroken(int w, int h) const;
	bool IsPanelInGrid(int w, int h) const { return w >= 0 && h >= 0 && w < m_nNumWide && h < m_nNumHigh; }
	// A world point in panel units: panel (w, h) covers u in [w, w+1), v in [h, h+1).
	void PanelCoordinates(const Vector &point, float &u, float &v) const;
	// The world position of the panel's lower corner.
	Vector PanelPosition(int w, int h) const;
	void BreakPane(int w, int h);
	// Breaks an intact panel with a shatter; false outside the grid or when broken.
	bool ShatterPane(int w, int h, const Vector &force, const Vector &forcePosition);
	// Breaks an intact panel and lets it fall out whole.
	void DropPane(int w, int h);
	void BreakAllPanes();
	void SendShatter(const Vector &position, const QAngle &angles, const Vector &force, const Vector &forcePosition,
					 float width, float height, float shardSize);
	// What holds the panel up from its neighbours.
	float NeighbourSupport(int w, int h) const;

	void BreakThink();
	void SurfaceTouch(CBaseEntity *pOther);
	void InputShatter(inputparams_t &params);

	int m_nNumWide = 0;
	int m_nNumHigh = 0;
	float m_flPanelWidth = 0.0f;
	float m_flPanelHeight = 0.0f;
	Vector m_vNormal;
	Vector m_vCorner;
	bool m_bIsBroken = false;
	int m_nSurfaceType = SHATTERSURFACE_GLASS;
	int m_nNumBrokenPanes = 0;
	float m_flSupport[PANEL_SLOTS] = {};
	int m_nFragility = 0;
	Vector m_vLLVertex;
	Vector m_vULVertex;
	Vector m_vLRVertex;
	Vector m_vURVertex;
	int m_nQuadError = QUADERROR_NONE;
	bool m_RawPanelBitVec[PANEL_SLOTS] = {};

private:
	// The material the brush is drawn with, or null (with a warning) when it is
	// drawn with none or with more than one.
	IQMaterial *SingleDrawnMaterial() const;
	// The side and up directions of the face, seen from its front.
	void FaceAxes(Vector &right, Vector &up) const;
	QAngle FaceAngles() const;
	// Bullets and clubs: the panel hit, its near neighbours, and perhaps a crack upwards.
	void ShatterFromHit(const Vector &direction, const Vector &point, const Vector &hitNormal);
	// Blasts: tiles around the attacker, or all glass at once.
	void ShatterFromBlast(const CTakeDamageInfo &info, const Vector &direction, const Vector &point);
};

// The grid over a side of the length: at least one panel, at most 16.
int BreakableSurfacePanelCount(float length);
