// The operations shaders call by their place sit at those places of the
// interfaces' tables, as a shader built against them finds them.
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/ishader.h"
#include "interfaces/ishaderstate.h"

#include "vtableslot.h"

#include <gtest/gtest.h>

namespace shadersidetest
{
namespace
{
// Reaches the shader's own protected operations by their names.
struct CShaderSlots : IShader
{
	// The three On operations are protected in IShader, so &IShader::OnDraw would not compile in a
	// test. Naming them through a derived struct is allowed, and the slot is still the one IShader
	// gave them.
	static int OnInitParamsSlot() { return SlotOf(&CShaderSlots::OnInitParams); }
	static int OnInitInstanceSlot() { return SlotOf(&CShaderSlots::OnInitInstance); }
	static int OnDrawSlot() { return SlotOf(&CShaderSlots::OnDraw); }
};

struct InterfaceSlot_t
{
	// Used only in the failure message, to say which operation moved.
	const char *m_pszName;
	int m_nActual;
	// Written out as a number on purpose. A value worked out from the interface would move along
	// with it and hide a change.
	int m_nExpected;
};

void ExpectSlots(std::initializer_list<InterfaceSlot_t> slots)
{
	// EXPECT keeps the loop going, so one run names every operation that moved. A virtual inserted
	// near the top shows up as a whole run of failures.
	for (const InterfaceSlot_t &slot : slots)
		EXPECT_EQ(slot.m_nActual, slot.m_nExpected) << slot.m_pszName;
}

TEST(ShaderSlotsTest, ShaderOperationsKeepTheirOrder)
{
	// All places from 0 to 16 are listed without a gap, the protected three last. A plug-in calls
	// by place and not by name, so swapping two declarations would make it call the wrong
	// operation without any error at load time.
	ExpectSlots({
		{"ShaderName", SlotOf(&IShader::ShaderName), 0},
		{"FallbackName", SlotOf(&IShader::FallbackName), 1},
		{"ParamCount", SlotOf(&IShader::ParamCount), 2},
		{"InitParams", SlotOf(&IShader::InitParams), 3},
		{"InitInstance", SlotOf(&IShader::InitInstance), 4},
		{"Draw", SlotOf(&IShader::Draw), 5},
		{"ParamName", SlotOf(&IShader::ParamName), 6},
		{"ParamHelp", SlotOf(&IShader::ParamHelp), 7},
		{"ParamType", SlotOf(&IShader::ParamType), 8},
		{"ParamDefault", SlotOf(&IShader::ParamDefault), 9},
		{"ShaderFlags", SlotOf(&IShader::ShaderFlags), 10},
		{"ModulationFlags", SlotOf(&IShader::ModulationFlags), 11},
		{"NeedsTangentSpace", SlotOf(&IShader::NeedsTangentSpace), 12},
		{"NeedsFrameCopy", SlotOf(&IShader::NeedsFrameCopy), 13},
		{"OnInitParams", CShaderSlots::OnInitParamsSlot(), 14},
		{"OnInitInstance", CShaderSlots::OnInitInstanceSlot(), 15},
		{"OnDraw", CShaderSlots::OnDrawSlot(), 16},
	});
}

TEST(ShaderSlotsTest, ShadowStateOperationsSitWhereShadersCallThem)
{
	// Only some places are pinned here: the list jumps from 4 to 15, for example. The operations
	// between still matter, because removing one would move EnableBlending from 15 to 14 and fail
	// its row.
	ExpectSlots({
		{"ResetToDefaults", SlotOf(&IShaderShadowState::ResetToDefaults), 0},
		{"SetDepthCompare", SlotOf(&IShaderShadowState::SetDepthCompare), 1},
		{"EnableDepthWrite", SlotOf(&IShaderShadowState::EnableDepthWrite), 2},
		{"EnableDepthTest", SlotOf(&IShaderShadowState::EnableDepthTest), 3},
		{"EnableDepthBias", SlotOf(&IShaderShadowState::EnableDepthBias), 4},
		{"EnableBlending", SlotOf(&IShaderShadowState::EnableBlending), 15},
		{"SetBlendFactors", SlotOf(&IShaderShadowState::SetBlendFactors), 16},
		{"SetFillMode", SlotOf(&IShaderShadowState::SetFillMode), 19},
		{"EnableBackFaceCulling", SlotOf(&IShaderShadowState::EnableBackFaceCulling), 20},
		{"SetVertexLayout", SlotOf(&IShaderShadowState::SetVertexLayout), 23},
		{"SetVertexProgram", SlotOf(&IShaderShadowState::SetVertexProgram), 24},
		{"SetPixelProgram", SlotOf(&IShaderShadowState::SetPixelProgram), 25},
		{"EnableAlphaTest", SlotOf(&IShaderShadowState::EnableAlphaTest), 30},
		{"EnableSampler", SlotOf(&IShaderShadowState::EnableSampler), 32},
		{"SetFogMode", SlotOf(&IShaderShadowState::SetFogMode), 45},
	});
}

TEST(ShaderSlotsTest, DynamicStateOperationsSitWhereShadersCallThem)
{
	// The recorded numbers in the draw tests are these places: CurrentPass is logged as 58 and
	// SetPixelConstant as 40.
	ExpectSlots({
		{"BindLightmap", SlotOf(&IShaderDynamicState::BindLightmap), 1},
		{"SetVertexVariant", SlotOf(&IShaderDynamicState::SetVertexVariant), 8},
		{"SceneFogMode", SlotOf(&IShaderDynamicState::SceneFogMode), 13},
		{"SetVertexConstant", SlotOf(&IShaderDynamicState::SetVertexConstant), 39},
		{"SetPixelConstant", SlotOf(&IShaderDynamicState::SetPixelConstant), 40},
		{"SetPixelVariant", SlotOf(&IShaderDynamicState::SetPixelVariant), 49},
		{"GetScreenSize", SlotOf(&IShaderDynamicState::GetScreenSize), 51},
		{"CurrentPass", SlotOf(&IShaderDynamicState::CurrentPass), 58},
	});
}

TEST(ShaderSlotsTest, ShaderSystemAndHardwareQueriesSitWhereShadersCallThem)
{
	// Two interfaces share this list. Each has its own table counted from 0, so their numbers are
	// unrelated.
	ExpectSlots({
		{"FinishSnapshotPass", SlotOf(&IShaderSystem::FinishSnapshotPass), 1},
		{"DrawPass", SlotOf(&IShaderSystem::DrawPass), 2},
		{"SupportsPixelPrograms", SlotOf(&IMaterialSystemHardwareConfig::SupportsPixelPrograms), 6},
		{"SamplerCount", SlotOf(&IMaterialSystemHardwareConfig::SamplerCount), 23},
	});
}
} // namespace
} // namespace shadersidetest
