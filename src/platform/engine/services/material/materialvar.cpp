/*
 * Keeps a variable's typed value, its text and its held texture in step. The numeric setters drop
 * the old texture, rebuild the value from its defaults and rewrite the text, so the getters only
 * convert what is stored. Text goes through ParseMaterialValue, which picks the type. A texture
 * set by name is looked up at the first GetTextureValue, and its reference counting runs through
 * HoldTexture.
 */
#include "engine/services/material/materialvar.h"

#include <algorithm>
#include <cstdio>

namespace
{
std::string NumberText(float flValue)
{
	char text[32];
	// "%g" keeps six significant digits, so the text can be coarser than the value: 1234567
	// becomes "1.23457e+06".
	std::snprintf(text, sizeof(text), "%g", static_cast<double>(flValue));
	return text;
}

std::string VectorText(const float *pflValue, int nComponents)
{
	std::string text = "[";
	for (int i = 0; i < nComponents; ++i)
		text += (i ? " " : "") + NumberText(pflValue[i]);
	return text + "]";
}
} // namespace

CMaterialVar::CMaterialVar(std::string name, IQMaterialSystem *pTextures)
	: m_strName(std::move(name)), m_pTextures(pTextures)
{
}

CMaterialVar::~CMaterialVar()
{
	HoldTexture(nullptr);
}

// The new texture is counted before the old one is let go, so setting the texture already held
// never takes its count through zero. Const so that GetTextureValue can fill the mutable pointer.
void CMaterialVar::HoldTexture(IQTexture *pTexture) const
{
	if (pTexture)
		pTexture->IncrementReferenceCount();
	if (m_pTexture)
		m_pTexture->DecrementReferenceCount();
	m_pTexture = pTexture;
}

bool CMaterialVar::SetFromText(const char *pszText, std::string &error)
{
	HoldTexture(nullptr);
	m_strText = pszText ? pszText : "";
	return ParseMaterialValue(m_strName, m_strText, m_Value, error);
}

float CMaterialVar::GetFloatValue() const
{
	switch (m_Value.m_eType)
	{
	case MATERIAL_VAR_TYPE_INT:
		return static_cast<float>(m_Value.m_nInt);
	case MATERIAL_VAR_TYPE_FLOAT:
	case MATERIAL_VAR_TYPE_VECTOR:
		return m_Value.m_flVec[0];
	default:
		return 0.0f;
	}
}

int CMaterialVar::GetIntValue() const
{
	switch (m_Value.m_eType)
	{
	case MATERIAL_VAR_TYPE_INT:
	case MATERIAL_VAR_TYPE_FLOAT:
		// SetFloatValue stored this int already saturated: 3e9 reads as 2147483647.
		return m_Value.m_nInt;
	case MATERIAL_VAR_TYPE_VECTOR:
		return SaturatedInt(m_Value.m_flVec[0]);
	default:
		return 0;
	}
}

void CMaterialVar::GetVecValue(float *pflDest, int nComponents) const
{
	if (!pflDest)
		return;
	// Destination components past the fourth are left as they were.
	for (int i = 0; i < std::min(nComponents, 4); ++i)
		pflDest[i] = m_Value.m_flVec[i];
}

IQTexture *CMaterialVar::GetTextureValue() const
{
	if (m_Value.m_eType != MATERIAL_VAR_TYPE_TEXTURE)
		return nullptr;
	// The result is held, so later calls return it without another search until a setter drops it.
	if (!m_pTexture && m_pTextures && !m_strText.empty())
		HoldTexture(m_pTextures->FindTexture(m_strText.c_str(), nullptr, true));
	return m_pTexture;
}

void CMaterialVar::SetFloatValue(float flValue)
{
	HoldTexture(nullptr);
	m_Value = MaterialValue_t();
	m_Value.m_eType = MATERIAL_VAR_TYPE_FLOAT;
	m_Value.m_nInt = SaturatedInt(flValue);
	std::fill(std::begin(m_Value.m_flVec), std::end(m_Value.m_flVec), flValue);
	m_strText = NumberText(flValue);
}

void CMaterialVar::SetIntValue(int nValue)
{
	HoldTexture(nullptr);
	m_Value = MaterialValue_t();
	m_Value.m_eType = MATERIAL_VAR_TYPE_INT;
	m_Value.m_nInt = nValue;
	std::fill(std::begin(m_Value.m_flVec), std::end(m_Value.m_flVec), static_cast<float>(nValue));
	m_strText = std::to_string(nValue);
}

void CMaterialVar::SetStringValue(const char *pszValue)
{
	std::string ignored;
	SetFromText(pszValue, ignored);
}

void CMaterialVar::SetVecValue(const float *pflValue, int nComponents)
{
	if (!pflValue || nComponents < 1)
		return;
	HoldTexture(nullptr);
	const int nSize = std::min(nComponents, 4);
	m_Value = MaterialValue_t();
	m_Value.m_eType = MATERIAL_VAR_TYPE_VECTOR;
	m_Value.m_nVecSize = nSize;
	// Unused components become 0, unlike a scalar's, which repeat it: (1, 2) gives 1 2 0 0, size 2
	// and the text "[1 2]".
	for (int i = 0; i < 4; ++i)
		m_Value.m_flVec[i] = i < nSize ? pflValue[i] : 0.0f;
	m_Value.m_nInt = SaturatedInt(m_Value.m_flVec[0]);
	m_strText = VectorText(m_Value.m_flVec, nSize);
}

void CMaterialVar::SetVecValue(float x, float y, float z)
{
	const float value[3] = {x, y, z};
	SetVecValue(value, 3);
}

void CMaterialVar::SetMatrixValue(const float *pflMatrix)
{
	if (!pflMatrix)
		return;
	HoldTexture(nullptr);
	m_Value = MaterialValue_t();
	m_Value.m_eType = MATERIAL_VAR_TYPE_MATRIX;
	std::copy(pflMatrix, pflMatrix + 16, m_Value.m_flMatrix);
	float rows[16];
	// Transposes for the text, which lists rows as a material file does: column-major element 12
	// (column 3, row 0) goes to place 3.
	for (int row = 0; row < 4; ++row)
		for (int col = 0; col < 4; ++col)
			rows[row * 4 + col] = pflMatrix[col * 4 + row];
	m_strText = VectorText(rows, 16);
}

void CMaterialVar::SetTextureValue(IQTexture *pTexture)
{
	// With the texture held here, GetTextureValue returns it without searching by name.
	HoldTexture(pTexture);
	m_Value = MaterialValue_t();
	m_Value.m_eType = pTexture ? MATERIAL_VAR_TYPE_TEXTURE : MATERIAL_VAR_TYPE_UNDEFINED;
	m_strText = pTexture ? pTexture->GetName() : "";
}
