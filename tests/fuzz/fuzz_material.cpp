// Material files: any bytes read as "materials/fuzz.qmt" must give a material
// (or the error material) whose variables answer, whose proxies are made, set
// up, bound and released, and whose passes are shaded, without crashing,
// reading out of bounds or leaking.
#include "fuzzgame.h"

#include "engine/services/materialshading.h"
#include "engine/services/materialsystem.h"
#include "interfaces/imaterialproxy.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// Sets each variable its block names to the key's text, and reads it back in
// every form, at set-up and at each bind.
class CFuzzProxy final : public IMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		m_pMaterial = pMaterial;
		m_pKeyValues = pKeyValues;
		Apply();
		return pKeyValues->GetInt("refuse", 0) == 0;
	}
	void OnBind(void *) override { Apply(); }
	void Release() override { delete this; }

private:
	void Apply()
	{
		for (KeyValues *pKey = m_pKeyValues->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
		{
			bool bFound = false;
			IQMaterialVar *pVar = m_pMaterial->FindVar(pKey->GetName(), &bFound, true);
			if (!pVar)
				continue;
			float vec[4];
			pVar->GetVecValue(vec, pVar->GetVecSize());
			pVar->GetFloatValue();
			pVar->GetIntValue();
			pVar->GetTextureValue();
			pVar->SetStringValue(pKey->GetString());
			if (pVar->GetType() == MATERIAL_VAR_TYPE_VECTOR)
				pVar->SetVecValue(vec, 4);
		}
	}

	IQMaterial *m_pMaterial = nullptr;
	KeyValues *m_pKeyValues = nullptr;
};

// The client's factory: "Fuzz" proxies, nothing else.
void *ProxyFactory(const char *pszName, int *)
{
	if (std::strcmp(pszName, "Fuzz_IMaterialProxy003") == 0)
		return static_cast<IMaterialProxy *>(new CFuzzProxy);
	return nullptr;
}

// Variables a shader or proxy asks for, and some no file sets.
constexpr const char *NAMES[] = {"$basetexture", "$color", "$alpha", "$translucent",
								 "$additive", "$frame", "$BaseTexture", ""};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	SetDeveloperLevel(2);
	static const CFuzzGame s_Game("fuzz_material");
	static const bool s_bMade = std::filesystem::create_directories(s_Game.GameDir() / "materials");
	(void)s_bMade;
	{
		std::ofstream out(s_Game.GameDir() / "materials" / "fuzz.qmt", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(pData), static_cast<std::streamsize>(size));
	}
	CMaterialSystem materials;
	materials.SetFileSystem(s_Game.FileSystem());
	materials.SetClientFactory(ProxyFactory);
	IQMaterial *pMaterial = materials.FindMaterial("fuzz", "World");
	if (!pMaterial)
		__builtin_trap();
	for (int nDraw = 0; nDraw < 2; ++nDraw)
	{
		for (const DrawShading_t &pass : ShadeMaterial(pMaterial, &materials))
		{
			if (pass.m_PixelConstants.size() % 4 != 0)
				__builtin_trap();
		}
	}
	for (const char *pszName : NAMES)
	{
		if (IQMaterialVar *pVar = pMaterial->FindVar(pszName, nullptr, false))
		{
			pVar->GetStringValue();
			pVar->GetMatrixValue();
			pMaterial->GetVariableText(pszName);
		}
	}
	materials.ReleaseProxies();
	ShadeMaterial(pMaterial, nullptr);
	materials.SetClientFactory(nullptr);
	return 0;
}
