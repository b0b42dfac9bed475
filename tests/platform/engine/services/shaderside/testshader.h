// CTestShader: a shader as the plug-in's are built: its draw wraps its own
// with the common state taken from "$flags" and ends each pass through the
// shader system; its own draw is a full-screen pass reading the frame at
// sampler 0 and, when "$TONETEXTURE" holds a texture, that texture at sampler
// 1 with two pixel constants. CFakeTexture: a texture of a name.
#pragma once

#include "engine/services/materialsystem.h"
#include "engine/services/shaderside/materialsystemconfig.h"
#include "engine/services/shaderside/shadersystemservice.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/ishader.h"
#include "interfaces/ishaderstate.h"
#include "interfaces/iqmaterialsystem.h"

#include <string>

namespace shadersidetest
{
// Parameters of the test shader, as the plug-in's standard ones start.
enum TestParam_t
{
	PARAM_FLAGS = 0,
	PARAM_BASETEXTURE = 1,
	PARAM_TONETEXTURE = 2,
	PARAM_TONELERP = 3,
	PARAM_TONEEXP = 4,
	TEST_PARAM_COUNT,
};

// Reference counts are ignored here: both counting calls do nothing, so the object lives exactly
// as long as its creator keeps it, and the pointer GetName returns lives no longer than that.
class CFakeTexture final : public IQTexture
{
public:
	explicit CFakeTexture(std::string name) : m_strName(std::move(name)) {}
	const char *GetName() const override { return m_strName.c_str(); }
	int GetActualWidth() const override { return 1; }
	int GetActualHeight() const override { return 1; }
	int GetNumAnimationFrames() const override { return 1; }
	void IncrementReferenceCount() override {}
	int DecrementReferenceCount() override { return 0; }
	int GetReferenceCount() const override { return 0; }
	bool IsError() const override { return false; }

private:
	std::string m_strName;
};

// One Draw serves two uses, told apart by which state pointer is set: with pShadow it records each
// pass's fixed state, and without it each pass ends in a real draw. OnDraw ends the passes
// between, and Draw ends the last one.
class CTestShader final : public IShader
{
public:
	// With nPasses at 3, OnDraw ends the first two passes and Draw the third. At 0, OnDraw does
	// nothing, yet Draw still ends one pass.
	CTestShader(std::string vertex, std::string pixel, int nPasses = 1)
		: m_strVertex(std::move(vertex)), m_strPixel(std::move(pixel)), m_nPasses(nPasses)
	{
	}

	const char *ShaderName() const override { return "Test_Blend"; }
	const char *FallbackName(IQMaterialVar **) const override { return nullptr; }
	int ParamCount() const override { return TEST_PARAM_COUNT; }
	void InitParams(IQMaterialVar **ppParams, const char *pszMaterialName) override
	{
		OnInitParams(ppParams, pszMaterialName);
	}
	void InitInstance(IQMaterialVar **ppParams, IShaderInitService *pInit, const char *pszMaterialName,
					  const char *) override
	{
		OnInitInstance(ppParams, pInit, pszMaterialName);
	}
	void Draw(IQMaterialVar **ppParams, int, IShaderShadowState *pShadow, IShaderDynamicState *pDynamic) override
	{
		if (pDynamic)
			pDynamic->CurrentPass();
		const int nFlags = ppParams[PARAM_FLAGS]->GetIntValue();
		// Runs once per Draw, ahead of every pass, so SnapshotPass can override what it sets.
		if (pShadow)
			CommonState(nFlags, pShadow);
		OnDraw(ppParams, pShadow, pDynamic);
		EndPass(nFlags, pShadow);
	}
	// There is no range check: nParam must be from 0 to TEST_PARAM_COUNT - 1.
	const char *ParamName(int nParam) const override { return PARAM_NAMES[nParam]; }
	const char *ParamHelp(int) const override { return ""; }
	int ParamType(int) const override { return SHADER_PARAM_TYPE_FLOAT; }
	const char *ParamDefault(int) const override { return ""; }
	int ShaderFlags() const override { return 0; }
	int ModulationFlags(IQMaterialVar **, bool) const override { return 0; }
	bool NeedsTangentSpace() const override { return false; }
	bool NeedsFrameCopy() const override { return false; }

protected:
	void OnInitParams(IQMaterialVar **, const char *) override {}
	void OnInitInstance(IQMaterialVar **ppParams, IShaderInitService *pInit, const char *) override
	{
		// Only the base texture is loaded here; the tone parameter may hold no texture, which is
		// why DynamicPass checks its type.
		pInit->LoadTexture(ppParams[PARAM_BASETEXTURE], "Other textures");
	}
	void OnDraw(IQMaterialVar **ppParams, IShaderShadowState *pShadow, IShaderDynamicState *pDynamic) override
	{
		const int nFlags = ppParams[PARAM_FLAGS]->GetIntValue();
		for (int nPass = 0; nPass < m_nPasses; ++nPass)
		{
			// Closes the previous pass before the next one sets its state. The last pass is left
			// open for Draw to end.
			if (nPass > 0)
				EndPass(nFlags, pShadow);
			if (pShadow)
				SnapshotPass(nFlags, pShadow);
			if (pDynamic)
				DynamicPass(nPass, ppParams, pDynamic);
		}
	}

private:
	// Indexed by TestParam_t, so the order here must follow the enum.
	static constexpr const char *PARAM_NAMES[TEST_PARAM_COUNT] = {"$flags", "$basetexture", "$TONETEXTURE",
																	"$TONELERP", "$TONEEXP"};

	static void CommonState(int nFlags, IShaderShadowState *pShadow)
	{
		auto *pHardware = static_cast<IMaterialSystemHardwareConfig *>(
			MaterialSystem().QueryInterface(MATERIALSYSTEM_HARDWARECONFIG_INTERFACE_VERSION));
		// Must come first, as a reset after the flag checks would wipe what they set.
		pShadow->ResetToDefaults();
		if (nFlags & 0x8000)
		{
			pShadow->EnableDepthTest(false);
			pShadow->EnableDepthWrite(false);
		}
		if (nFlags & 0x10000)
		{
			pShadow->EnableDepthBias(true);
			pShadow->EnableDepthWrite(false);
		}
		// The flag alone is not enough: the hardware must also report more than one sampler.
		if ((nFlags & 0x800) && pHardware->SamplerCount() > 1)
			pShadow->EnableAlphaTest(true);
		if (nFlags & 0x2000)
			pShadow->EnableBackFaceCulling(false);
		if (nFlags & 0x400)
			pShadow->SetDepthCompare(1);
		if (nFlags & 0x10000000)
			pShadow->SetFillMode(2, 1);
	}

	// A null pShadow means drawing, so the pass is drawn and no state is touched; otherwise the
	// recorded pass is finished.
	static void EndPass(int nFlags, IShaderShadowState *pShadow)
	{
		if (!pShadow)
		{
			CShaderSystemService::Get().DrawPass();
			return;
		}
		// Comes after SnapshotPass, which turned depth writes off, so with the setting on the pass
		// ends with depth writes on and blending off. Flag 0x2 exempts a material from this.
		if (MaterialSystemConfig().m_bForceOpaque && !(nFlags & 0x2))
		{
			pShadow->EnableDepthWrite(true);
			pShadow->EnableBlending(false);
		}
		CShaderSystemService::Get().FinishSnapshotPass();
	}

	void SnapshotPass(int nFlags, IShaderShadowState *pShadow) const
	{
		for (int nSampler = 0; nSampler < 3; ++nSampler)
			pShadow->EnableSampler(nSampler, true);
		pShadow->EnableDepthWrite(false);
		pShadow->SetVertexLayout(1, 1, nullptr, 0, 0);
		pShadow->SetVertexProgram(m_strVertex.c_str(), 0);
		pShadow->SetPixelProgram(m_strPixel.c_str(), 0);
		// Flag 0x4000 gives mode 0 whatever 0x80 says: flags 0x4080 give 0, 0x80 alone gives 2,
		// and neither gives 4.
		if (nFlags & 0x80)
			pShadow->SetFogMode((nFlags & 0x4000) ? 0 : 2);
		else
			pShadow->SetFogMode((nFlags & 0x4000) ? 0 : 4);
	}

	// The first pass reads the tone texture with its constants; later ones
	// set nothing.
	static void DynamicPass(int nPass, IQMaterialVar **ppParams, IShaderDynamicState *pDynamic)
	{
		pDynamic->SetVertexVariant(0, 0);
		IQMaterialVar *pTone = ppParams[PARAM_TONETEXTURE];
		// The type is checked before the texture is read, so a parameter of another type leaves
		// sampler 1 and both constants untouched.
		if (nPass == 0 && pTone->GetType() == MATERIAL_VAR_TYPE_TEXTURE)
		{
			CShaderSystemService::Get().BindTexture(1, pTone->GetTextureValue(), 0);
			// A pixel constant is four floats wide, so the value goes in the first and zeros fill
			// the rest: 0.5 becomes {0.5, 0, 0, 0}.
			const float flLerp[4] = {ppParams[PARAM_TONELERP]->GetFloatValue(), 0, 0, 0};
			const float flExp[4] = {ppParams[PARAM_TONEEXP]->GetFloatValue(), 0, 0, 0};
			pDynamic->SetPixelConstant(0, flLerp, 1, 0);
			pDynamic->SetPixelConstant(1, flExp, 1, 0);
		}
		pDynamic->SetPixelVariant(0);
	}

	// Owned copies, since SnapshotPass hands out their c_str pointers.
	std::string m_strVertex;
	std::string m_strPixel;
	int m_nPasses;
};
} // namespace shadersidetest
