// CTexture: one texture of the material system: its picture with the mip-maps
// the renderer samples, the error texture's checkerboard, or a render target
// sampled by its name.
#pragma once

#include "engine/render/drawlist.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

#include <memory>
#include <string>

class CTexture final : public IQTexture
{
public:
	CTexture(std::string name, std::shared_ptr<const CTextureImage> pImage, bool bError);
	// The render target of the name, of the size the render context gives it
	// at each ask (0 x 0 while it has none).
	CTexture(std::string name, const IQMatRenderContext &targets);

	// The error texture: magenta and black squares of 4 x 4 texels, 16 x 16 in all.
	static std::shared_ptr<const CTextureImage> CheckerboardImage();

	const char *GetName() const override { return m_strName.c_str(); }
	int GetActualWidth() const override;
	int GetActualHeight() const override;
	int GetNumAnimationFrames() const override { return 1; }
	void IncrementReferenceCount() override { ++m_nReferences; }
	int DecrementReferenceCount() override;
	int GetReferenceCount() const override { return m_nReferences; }
	bool IsError() const override { return m_bError; }

	// What a draw sampling this texture carries.
	const DrawTexture_t &Sampled() const { return m_Sampled; }

private:
	// The picture's size, or the target's now.
	void Size(int &nWidth, int &nHeight) const;

	std::string m_strName;
	DrawTexture_t m_Sampled;
	int m_nWidth;
	int m_nHeight;
	// The render context whose target this is; null for a picture.
	const IQMatRenderContext *m_pTargets = nullptr;
	bool m_bError;
	int m_nReferences = 0;
};
