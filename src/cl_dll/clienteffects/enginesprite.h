// CSpriteMaterial: the record kept for one sprite model: its material from
// the "ClientEffect textures" group, the frame size and count (its base
// texture's), a colour, and the frame's extents around the sprite's origin
// point ("$spriteorigin", the centre by default). Every sprite draw sets the
// sprite variables "$frame" and "$spriteRenderMode" through it; it also draws
// a frame as a screen-space quad, clipped to the screen clip rectangle.
#pragma once

#include "ostrum1/mathlib/vector.h"

class IQMaterial;

// A rectangle of a frame in texels; empty or inverted means the whole frame.
struct SpriteSubRect_t
{
	int m_nLeft = 0;
	int m_nRight = 0;
	int m_nTop = 0;
	int m_nBottom = 0;
};

class CSpriteMaterial
{
public:
	CSpriteMaterial() = default;
	CSpriteMaterial(const CSpriteMaterial &) = delete;
	CSpriteMaterial &operator=(const CSpriteMaterial &) = delete;
	~CSpriteMaterial();

	// Takes the named material (holding one reference) and its frame layout;
	// false without a material system or name, and for a name that has no material.
	bool Load(const char *pszMaterialName);
	void Unload();
	// Drops the material without releasing it: its material system is gone.
	void Abandon() { m_pMaterial = nullptr; }

	// "$frame" (when the material has it).
	void SelectFrame(float flFrame);
	// "$spriteRenderMode" when it exists and differs.
	void ApplyRenderMode(int nRenderMode);
	// "$spriteRenderMode" 5 (additive) or 2 (texture blend).
	void UseAdditiveBlend(bool bAdditive);
	// "$spriteorientation", 0 when the material does not set it.
	int QueryOrientation();

	void StoreColour(float r, float g, float b) { m_vecColour.Init(r, g, b); }
	const Vector &ReadColour() const { return m_vecColour; }

	// The frame as a screen quad at (x, y) of the frame's own size, or w x h;
	// pSubRect (or null) picks part of it. False when nothing was drawn.
	bool DrawScreenFrame(float flFrame, int x, int y, const SpriteSubRect_t *pSubRect);
	bool DrawScreenFrameSized(float flFrame, int x, int y, int w, int h, const SpriteSubRect_t *pSubRect);

	IQMaterial *GetMaterial() const { return m_pMaterial; }
	int GetWidth() const { return m_nWidth; }
	int GetHeight() const { return m_nHeight; }
	int GetFrameCount() const { return m_nFrames; }
	// The frame's extents from the origin point: up and right positive.
	float GetUp() const { return m_flUp; }
	float GetDown() const { return m_flDown; }
	float GetLeft() const { return m_flLeft; }
	float GetRight() const { return m_flRight; }

private:
	void ReadFrameLayout();

	int m_nWidth = 0;
	int m_nHeight = 0;
	int m_nFrames = 0;
	IQMaterial *m_pMaterial = nullptr;
	Vector m_vecColour{1.0f, 1.0f, 1.0f};
	float m_flUp = 0.0f;
	float m_flDown = 0.0f;
	float m_flLeft = 0.0f;
	float m_flRight = 0.0f;
};

// The material of a sprite by name, as Load finds it (a missing one is
// reported); null without a material system or name.
IQMaterial *FindSpriteMaterial(const char *pszMaterialName);
