// CMaterialVar: one variable of a material, typed by the text that set it (see
// materialvalue.h) or by the last set. A texture variable finds its texture by
// name when first asked for it and holds a reference on it.
#pragma once

#include "engine/services/material/materialvalue.h"
#include "interfaces/iqmaterialsystem.h"

#include <string>

class CMaterialVar final : public IQMaterialVar
{
public:
	// pTextures finds the textures of texture variables (null: none are found).
	CMaterialVar(std::string name, IQMaterialSystem *pTextures);
	~CMaterialVar();
	CMaterialVar(const CMaterialVar &) = delete;
	CMaterialVar &operator=(const CMaterialVar &) = delete;

	// Sets the value from a material file's text; false, with the reason, for
	// a malformed vector or matrix (the variable is then that text, a string).
	bool SetFromText(const char *pszText, std::string &error);

	const char *GetName() const override { return m_strName.c_str(); }
	MaterialVarType_t GetType() const override { return m_Value.m_eType; }
	bool IsDefined() const override { return m_Value.m_eType != MATERIAL_VAR_TYPE_UNDEFINED; }
	float GetFloatValue() const override;
	int GetIntValue() const override;
	const char *GetStringValue() const override { return m_strText.c_str(); }
	const float *GetVecValue() const override { return m_Value.m_flVec; }
	void GetVecValue(float *pflDest, int nComponents) const override;
	int GetVecSize() const override { return m_Value.m_nVecSize; }
	const float *GetMatrixValue() const override { return m_Value.m_flMatrix; }
	IQTexture *GetTextureValue() const override;
	void SetFloatValue(float flValue) override;
	void SetIntValue(int nValue) override;
	void SetStringValue(const char *pszValue) override;
	void SetVecValue(const float *pflValue, int nComponents) override;
	void SetVecValue(float x, float y, float z) override;
	void SetMatrixValue(const float *pflMatrix) override;
	void SetTextureValue(IQTexture *pTexture) override;

private:
	void HoldTexture(IQTexture *pTexture) const;

	std::string m_strName;
	IQMaterialSystem *m_pTextures;
	MaterialValue_t m_Value;
	std::string m_strText;
	// The texture held (found on first use for a texture variable set by name).
	mutable IQTexture *m_pTexture = nullptr;
};
