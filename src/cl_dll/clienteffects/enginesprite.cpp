/*
 * Looks up a sprite's material, derives its frame layout from the base texture and the origin
 * variable, and draws single frames as screen quads. A draw runs through DrawScreenFrameSized: the
 * quad is cut to the requested part of the frame, then to the screen clip rectangle, the frame
 * number is written into the material, and four vertices go out through the dynamic mesh. A
 * successful Load has to come first, since drawing without a material only returns false.
 */
#include "cl_dll/clienteffects/enginesprite.h"

#include "cl_dll/clienteffects/sprites/spritescreenclip.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

#include <algorithm>

namespace
{
constexpr const char *SPRITE_TEXTURE_GROUP = "ClientEffect textures";
constexpr int SPRITE_RENDER_MODE_TEXTURE = 2;
constexpr int SPRITE_RENDER_MODE_ADDITIVE = 5;

// A defined variable of the material, or null.
IQMaterialVar *DefinedSpriteVar(IQMaterial *pMaterial, const char *pszName)
{
	if (!pMaterial)
		return nullptr;
	bool bFound = false;
	IQMaterialVar *pVar = pMaterial->FindVar(pszName, &bFound, false);
	return bFound && pVar && pVar->IsDefined() ? pVar : nullptr;
}

// Texture coordinates and placement of a screen quad.
struct SpriteScreenQuad
{
	float m_flX, m_flY, m_flW, m_flH;
	float m_flS0 = 0.0f, m_flT0 = 0.0f, m_flS1 = 1.0f, m_flT1 = 1.0f;
};

void ApplySpriteSubRect(SpriteScreenQuad &quad, const SpriteSubRect_t &rect, int nWidth, int nHeight)
{
	if (rect.m_nRight <= rect.m_nLeft || rect.m_nBottom <= rect.m_nTop)
		return;
	const int left = std::max(rect.m_nLeft, 0);
	const int top = std::max(rect.m_nTop, 0);
	const int right = std::min(rect.m_nRight, static_cast<int>(quad.m_flW));
	const int bottom = std::min(rect.m_nBottom, static_cast<int>(quad.m_flH));
	if (right <= left || bottom <= top || nWidth <= 0 || nHeight <= 0)
		return;
	// Only the size changes here: the chosen part is drawn at the quad's own corner, not shifted
	// by its left and top.
	quad.m_flW = static_cast<float>(right - left);
	quad.m_flH = static_cast<float>(bottom - top);
	// Half a texel is taken in at each edge so that filtering does not blend in neighbours from
	// outside the part. For left 16 and right 32 in a 64 texel wide frame, S runs from 16.5/64 to
	// 31.5/64.
	quad.m_flS0 = (left + 0.5f) / nWidth;
	quad.m_flS1 = (right - 0.5f) / nWidth;
	quad.m_flT0 = (top + 0.5f) / nHeight;
	quad.m_flT1 = (bottom - 0.5f) / nHeight;
}

// Clips one axis of the quad to [clip, clip + size): position, length and
// the two texture coordinates along it.
void ClipSpriteQuadAxis(float &pos, float &length, float &t0, float &t1, float clip, float size)
{
	// Texture change per pixel, taken before either cut so that both use the same rate. With
	// position 10, length 100, coordinates 0 to 1 and a clip of 50 from 30, the rate is 0.01: the
	// near cut gives t0 0.2 and length 80, the far cut t1 0.7 and length 50.
	const float dt = (t1 - t0) / length;
	if (pos < clip)
	{
		t0 += dt * (clip - pos);
		length -= clip - pos;
		pos = clip;
	}
	if (pos + length > clip + size)
	{
		t1 -= dt * (pos + length - clip - size);
		length = clip + size - pos;
	}
}

// False when the clip rectangle leaves nothing of the quad.
bool ClipToSpriteClipRect(SpriteScreenQuad &quad)
{
	const SpriteClipRect_t &clip = SpriteScreenClipRect();
	if (!clip.m_bEnabled)
		return true;
	const float cx = static_cast<float>(clip.m_nX), cy = static_cast<float>(clip.m_nY);
	const float cw = static_cast<float>(clip.m_nWidth), ch = static_cast<float>(clip.m_nHeight);
	// Refusing empty quads here also keeps a zero length out of the division in
	// ClipSpriteQuadAxis. Quads that merely touch the clip edge count as outside.
	if (quad.m_flW == 0.0f || quad.m_flH == 0.0f || cx >= quad.m_flX + quad.m_flW || quad.m_flX >= cx + cw ||
		cy >= quad.m_flY + quad.m_flH || quad.m_flY >= cy + ch)
		return false;
	ClipSpriteQuadAxis(quad.m_flX, quad.m_flW, quad.m_flS0, quad.m_flS1, cx, cw);
	ClipSpriteQuadAxis(quad.m_flY, quad.m_flH, quad.m_flT0, quad.m_flT1, cy, ch);
	return true;
}

// Builds an opaque value: full alpha in the top byte, then red, green and blue. Channels are
// clamped and their fraction is cut, so 0.5 becomes 127.
uint32_t PackSpriteColour(const Vector &colour)
{
	auto byte = [](float c) { return static_cast<uint32_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
	return 0xFF000000u | byte(colour.x) << 16 | byte(colour.y) << 8 | byte(colour.z);
}

bool DrawSpriteScreenQuad(IQMaterial *pMaterial, const SpriteScreenQuad &quad, const Vector &colour)
{
	if (!g_pMaterialSystem)
		return false;
	IQMatRenderContext *pContext = g_pMaterialSystem->GetRenderContext();
	pContext->Bind(pMaterial);
	IQMesh *pMesh = pContext->GetDynamicMesh(true, pMaterial);
	if (!pMesh)
		return false;
	pMesh->SetPrimitive(MESH_PRIMITIVE_TRIANGLES);
	MeshLock_t lock;
	pMesh->Lock(4, 6, lock);
	if (lock.m_nVertexCount < 4 || lock.m_nIndexCount < 6)
	{
		// The lock is closed even when there is too little room, declaring nothing written.
		pMesh->Unlock(0, 0);
		return false;
	}
	// Corners run top left, top right, bottom right, bottom left; the indices below split them
	// into two triangles along the diagonal from 0 to 2.
	const float corners[4][4] = {
		{quad.m_flX, quad.m_flY, quad.m_flS0, quad.m_flT0},
		{quad.m_flX + quad.m_flW, quad.m_flY, quad.m_flS1, quad.m_flT0},
		{quad.m_flX + quad.m_flW, quad.m_flY + quad.m_flH, quad.m_flS1, quad.m_flT1},
		{quad.m_flX, quad.m_flY + quad.m_flH, quad.m_flS0, quad.m_flT1},
	};
	const uint32_t packed = PackSpriteColour(colour);
	// Strides are added to byte pointers, as each stream may be interleaved with others. Colour
	// and texture coordinates are skipped when the mesh offers no such stream.
	auto *pPosition = reinterpret_cast<unsigned char *>(lock.m_pPosition);
	auto *pColour = reinterpret_cast<unsigned char *>(lock.m_pColour);
	auto *pTexCoord = reinterpret_cast<unsigned char *>(lock.m_pTexCoord[0]);
	for (int i = 0; i < 4; ++i)
	{
		float *pPos = reinterpret_cast<float *>(pPosition + i * lock.m_nPositionStride);
		pPos[0] = corners[i][0];
		pPos[1] = corners[i][1];
		pPos[2] = 0.0f;
		if (pColour)
			*reinterpret_cast<uint32_t *>(pColour + i * lock.m_nColourStride) = packed;
		if (pTexCoord)
		{
			float *pTex = reinterpret_cast<float *>(pTexCoord + i * lock.m_nTexCoordStride[0]);
			pTex[0] = corners[i][2];
			pTex[1] = corners[i][3];
		}
	}
	const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
	std::copy(indices, indices + 6, lock.m_pIndices);
	pMesh->Unlock(4, 6);
	pMesh->Draw();
	return true;
}
} // namespace

IQMaterial *FindSpriteMaterial(const char *pszMaterialName)
{
	if (!g_pMaterialSystem || !pszMaterialName || !pszMaterialName[0])
		return nullptr;
	return g_pMaterialSystem->FindMaterial(pszMaterialName, SPRITE_TEXTURE_GROUP, true);
}

CSpriteMaterial::~CSpriteMaterial()
{
	Unload();
}

bool CSpriteMaterial::Load(const char *pszMaterialName)
{
	// The old material is let go first, so a failed load leaves no material rather than the
	// previous sprite's.
	Unload();
	IQMaterial *pMaterial = FindSpriteMaterial(pszMaterialName);
	if (!pMaterial || pMaterial->IsErrorMaterial())
		return false;
	m_pMaterial = pMaterial;
	// Balanced by the decrement in Unload, which the destructor also runs.
	m_pMaterial->IncrementReferenceCount();
	ReadFrameLayout();
	return true;
}

void CSpriteMaterial::ReadFrameLayout()
{
	// A material with no usable base texture counts as one frame of 1 by 1.
	m_nWidth = m_nHeight = m_nFrames = 1;
	if (IQMaterialVar *pBase = DefinedSpriteVar(m_pMaterial, "$basetexture"))
	{
		if (IQTexture *pTexture = pBase->GetTextureValue())
		{
			m_nWidth = pTexture->GetActualWidth();
			m_nHeight = pTexture->GetActualHeight();
			m_nFrames = std::max(pTexture->GetNumAnimationFrames(), 1);
		}
	}
	float ox = 0.5f, oy = 0.5f;
	IQMaterialVar *pOrigin = DefinedSpriteVar(m_pMaterial, "$spriteorigin");
	if (pOrigin && pOrigin->GetType() == MATERIAL_VAR_TYPE_VECTOR)
	{
		float components[2] = {0.5f, 0.5f};
		pOrigin->GetVecValue(components, 2);
		ox = components[0];
		oy = components[1];
	}
	// A 64 by 32 frame with the default origin has up 16, down -16, left -32 and right 32. An
	// origin y of 0 gives up 0 and down -32, so the frame hangs below its point.
	m_flUp = oy * static_cast<float>(m_nHeight);
	m_flDown = m_flUp - static_cast<float>(m_nHeight);
	m_flLeft = -static_cast<float>(m_nWidth) * ox;
	m_flRight = m_flLeft + static_cast<float>(m_nWidth);
}

void CSpriteMaterial::Unload()
{
	if (m_pMaterial)
		m_pMaterial->DecrementReferenceCount();
	// Cleared so that a second Unload does not drop the reference again.
	m_pMaterial = nullptr;
}

void CSpriteMaterial::SelectFrame(float flFrame)
{
	if (IQMaterialVar *pFrame = DefinedSpriteVar(m_pMaterial, "$frame"))
		pFrame->SetFloatValue(flFrame);
}

void CSpriteMaterial::ApplyRenderMode(int nRenderMode)
{
	IQMaterialVar *pMode = DefinedSpriteVar(m_pMaterial, "$spriteRenderMode");
	if (pMode && pMode->GetIntValue() != nRenderMode)
		pMode->SetIntValue(nRenderMode);
}

void CSpriteMaterial::UseAdditiveBlend(bool bAdditive)
{
	if (!m_pMaterial)
		return;
	// Unlike ApplyRenderMode, this also sets a variable that exists but has no defined value yet.
	IQMaterialVar *pMode = m_pMaterial->FindVar("$spriteRenderMode", nullptr, false);
	const int nMode = bAdditive ? SPRITE_RENDER_MODE_ADDITIVE : SPRITE_RENDER_MODE_TEXTURE;
	if (pMode && (!pMode->IsDefined() || pMode->GetIntValue() != nMode))
		pMode->SetIntValue(nMode);
}

int CSpriteMaterial::QueryOrientation()
{
	IQMaterialVar *pOrientation = DefinedSpriteVar(m_pMaterial, "$spriteorientation");
	return pOrientation ? pOrientation->GetIntValue() : 0;
}

bool CSpriteMaterial::DrawScreenFrame(float flFrame, int x, int y, const SpriteSubRect_t *pSubRect)
{
	return DrawScreenFrameSized(flFrame, x, y, m_nWidth, m_nHeight, pSubRect);
}

bool CSpriteMaterial::DrawScreenFrameSized(float flFrame, int x, int y, int w, int h, const SpriteSubRect_t *pSubRect)
{
	if (!m_pMaterial)
		return false;
	SpriteScreenQuad quad{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
	if (pSubRect)
		ApplySpriteSubRect(quad, *pSubRect, m_nWidth, m_nHeight);
	// A quad clipped away entirely returns before the material's frame variable is touched.
	if (!ClipToSpriteClipRect(quad))
		return false;
	SelectFrame(flFrame);
	return DrawSpriteScreenQuad(m_pMaterial, quad, m_vecColour);
}
