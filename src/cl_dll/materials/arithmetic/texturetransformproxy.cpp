// CTextureTransformProxy ("TextureTransform"): a texture-coordinate matrix
// that scales by "scaleVar", rotates by "rotateVar" degrees (both about the
// centre "centerVar", 0.5 0.5 unless given) and then moves by
// "translateVar". Each of the four variables is optional.
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/framework/proxymatrix.h"
#include "cl_dll/materials/framework/resultproxy.h"
#include "ostrum1/keyvalues/keyvalues.h"

namespace
{
class CTextureTransformProxy final : public CResultProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		m_pCenter = FindOptionalVar(pMaterial, pKeyValues, "centerVar");
		m_pScale = FindOptionalVar(pMaterial, pKeyValues, "scaleVar");
		m_pRotate = FindOptionalVar(pMaterial, pKeyValues, "rotateVar");
		m_pTranslate = FindOptionalVar(pMaterial, pKeyValues, "translateVar");
		return CResultProxy::Init(pMaterial, pKeyValues);
	}
	void OnBind(void *) override
	{
		float center[2] = {0.5f, 0.5f};
		if (m_pCenter)
			m_pCenter->GetVecValue(center, 2);
		Matrix4x4 matrix = TextureTranslationMatrix(-center[0], -center[1], 0.0f);
		if (m_pScale)
		{
			float scale[2] = {1.0f, 1.0f};
			m_pScale->GetVecValue(scale, 2);
			matrix = TextureScaleMatrix(scale[0], scale[1], 1.0f) * matrix;
		}
		if (m_pRotate)
			matrix = TextureRotationMatrix(m_pRotate->GetFloatValue()) * matrix;
		matrix = TextureTranslationMatrix(center[0], center[1], 0.0f) * matrix;
		if (m_pTranslate)
		{
			float translate[2] = {0.0f, 0.0f};
			m_pTranslate->GetVecValue(translate, 2);
			matrix = TextureTranslationMatrix(translate[0], translate[1], 0.0f) * matrix;
		}
		StoreMatrix(m_pResult, matrix);
	}

private:
	// The variable the key names, without complaint; null for an empty key.
	static IQMaterialVar *FindOptionalVar(IQMaterial *pMaterial, KeyValues *pKeyValues, const char *pszKey)
	{
		return FindMaterialVar(pMaterial, pKeyValues->GetString(pszKey, ""), false);
	}

	IQMaterialVar *m_pCenter = nullptr;
	IQMaterialVar *m_pScale = nullptr;
	IQMaterialVar *m_pRotate = nullptr;
	IQMaterialVar *m_pTranslate = nullptr;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CTextureTransformProxy, "TextureTransform");
