// CFakeMaterialVar: a material variable holding what a test gives it, and
// CFakeMaterialParams: the variables of one material, indexed by parameter as
// shaders take them.
#pragma once

#include "interfaces/iqmaterialsystem.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace shadersidetest
{
// Stands in for the material system's variables so that shader code can be run on values a test
// sets directly. Each variable remembers the type of its last setter and keeps numbers, text,
// matrix and texture in separate storage, so a getter reads its own storage whatever the current
// type is. The numeric setters share one path that also refreshes the text. The params class owns
// a set of variables and offers them both by index and as the raw pointer array that shaders take.
class CFakeMaterialVar final : public IQMaterialVar
{
public:
	explicit CFakeMaterialVar(std::string name) : m_strName(std::move(name)) {}

	const char *GetName() const override { return m_strName.c_str(); }
	MaterialVarType_t GetType() const override { return m_eType; }
	bool IsDefined() const override { return m_eType != MATERIAL_VAR_TYPE_UNDEFINED; }
	float GetFloatValue() const override { return m_flValue[0]; }
	int GetIntValue() const override { return static_cast<int>(m_flValue[0]); }
	const char *GetStringValue() const override { return m_strText.c_str(); }
	const float *GetVecValue() const override { return m_flValue.data(); }
	void GetVecValue(float *pflDest, int nComponents) const override
	{
		// Writes four components at most; a larger count leaves the rest of the destination
		// untouched.
		for (int i = 0; i < nComponents && i < 4; ++i)
			pflDest[i] = m_flValue[i];
	}
	int GetVecSize() const override { return 4; }
	const float *GetMatrixValue() const override { return m_flMatrix.data(); }
	IQTexture *GetTextureValue() const override { return m_pTexture; }
	void SetFloatValue(float flValue) override { Set(MATERIAL_VAR_TYPE_FLOAT, {flValue, 0, 0, 0}); }
	void SetIntValue(int nValue) override { Set(MATERIAL_VAR_TYPE_INT, {static_cast<float>(nValue), 0, 0, 0}); }
	void SetStringValue(const char *pszValue) override
	{
		// The text isn't parsed, so the numeric getters go on returning the last number set. Null
		// is stored as empty text.
		m_eType = MATERIAL_VAR_TYPE_STRING;
		m_strText = pszValue ? pszValue : "";
	}
	void SetVecValue(const float *pflValue, int nComponents) override
	{
		// Components not given become zero: two values 1 and 0.5 are kept as {1, 0.5, 0, 0}.
		std::array<float, 4> value = {0, 0, 0, 0};
		for (int i = 0; i < nComponents && i < 4; ++i)
			value[i] = pflValue[i];
		Set(MATERIAL_VAR_TYPE_VECTOR, value);
	}
	void SetVecValue(float x, float y, float z) override { Set(MATERIAL_VAR_TYPE_VECTOR, {x, y, z, 0}); }
	void SetMatrixValue(const float *pflMatrix) override
	{
		m_eType = MATERIAL_VAR_TYPE_MATRIX;
		for (int i = 0; i < 16; ++i)
			m_flMatrix[i] = pflMatrix[i];
	}
	void SetTextureValue(IQTexture *pTexture) override
	{
		// A null texture still counts as defined, because only the type is looked at.
		m_eType = MATERIAL_VAR_TYPE_TEXTURE;
		m_pTexture = pTexture;
	}

private:
	void Set(MaterialVarType_t eType, std::array<float, 4> value)
	{
		m_eType = eType;
		m_flValue = value;
		// Only the first component reaches the text, so {1, 0.5, 0, 0} reads as "1.000000".
		m_strText = std::to_string(value[0]);
	}

	std::string m_strName;
	MaterialVarType_t m_eType = MATERIAL_VAR_TYPE_UNDEFINED;
	std::array<float, 4> m_flValue = {0, 0, 0, 0};
	std::array<float, 16> m_flMatrix = {};
	std::string m_strText;
	IQTexture *m_pTexture = nullptr;
};

class CFakeMaterialParams
{
public:
	explicit CFakeMaterialParams(std::initializer_list<const char *> names)
	{
		for (const char *pszName : names)
			m_Vars.push_back(std::make_unique<CFakeMaterialVar>(pszName));
		// Pointers are in the order of the names and stay valid as long as this object, which owns
		// the variables.
		for (const auto &pVar : m_Vars)
			m_Array.push_back(pVar.get());
	}

	CFakeMaterialVar &operator[](size_t nParam) { return *m_Vars[nParam]; }
	IQMaterialVar **Array() { return m_Array.data(); }

private:
	std::vector<std::unique_ptr<CFakeMaterialVar>> m_Vars;
	std::vector<IQMaterialVar *> m_Array;
};
} // namespace shadersidetest
